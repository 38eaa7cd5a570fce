// The wait for the user to come back to a window: a later wait for the same
// window replaces the earlier one and leaves the context's other children
// alone (a main window's layout, its menus), and a wait ends with its context.
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

#include "crv/common/ui/qt/user_return.h"

using crv::common::ui::whenUserIsIn;

class UserReturnTest : public QObject {
    Q_OBJECT
private slots:
    void aLaterWaitReplacesTheEarlierAndLeavesTheRestAlone() {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("results"), &window));
        QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
        QPointer<QLayout> layout = window.layout();
        QPointer<QMenuBar> bar = window.menuBar();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const int childrenBefore = static_cast<int>(window.children().size());

        int first = 0;
        int second = 0;
        whenUserIsIn(&window, &window, [&] { ++first; });
        whenUserIsIn(&window, &window, [&] { ++second; });
        QTRY_COMPARE(second, 1);
        // Another turn of the loop and a click's release: still once.
        QTest::mouseClick(&window, Qt::LeftButton);
        QTest::qWait(0);
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        QVERIFY(layout);
        QVERIFY(bar);
        QVERIFY(file->parent());
        QTRY_COMPARE(static_cast<int>(window.children().size()), childrenBefore);
    }

    void aWaitEndsWithItsContext() {
        QWidget window;  // never shown: the user is not in it
        int ran = 0;
        {
            QObject context;
            whenUserIsIn(&window, &context, [&] { ++ran; });
            QCOMPARE(context.children().size(), 1);
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(&window, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);
    }
};

QTEST_MAIN(UserReturnTest)
#include "user_return_test.moc"
