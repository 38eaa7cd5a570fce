/*
 * Exercises the help system: the topic list gathered from every registered page resource, lookup
 * of a page by name or title, the links between pages, and the HelpWindow's history and contents
 * list. It also covers the one program-wide window that showHelp() opens and helpWindow() returns.
 * Because several tests share that window, they close it at their end. The hidden-topic test also
 * unhides extra_topic again, so later tests still find it.
 */
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "crv/common/ui/qt/help.h"
#include "crv/testing/qt/snapshot.h"

// A page set of another library, registered the documented way.
CRV_HELP_RESOURCE(help_test_extra)

namespace ui = crv::common::ui;

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    // The list must hold the library's own pages and the page registered above through
    // CRV_HELP_RESOURCE. The extra page's title is read from that page.
    void topicsFromEveryRegisteredResource() {
        const QStringList topics = ui::helpTopics();
        for (const char* t : {"contents", "using_help", "progress", "entering_values", "recent_files", "print_setup",
                              "paths", "extra_topic"})
            QVERIFY2(topics.contains(t), t);
        QCOMPARE(ui::helpTitle("extra_topic"), QString("A page of another library"));
    }

    // Each case pairs what is asked with the topic expected. Lookup ignores case and surrounding
    // spaces and also matches a page title; an unknown or empty name gives an empty URL.
    void lookupByName() {
        struct Case {
            QString asked, topic;
        } cases[] = {
            {"progress", "progress"},    {"Progress", "progress"},
            {"  progress ", "progress"}, {"the progress window", "progress"},  // by title
            {"no_such_page", ""},        {"", ""},
        };
        for (const auto& c : cases) {
            const QUrl url = ui::helpPage(c.asked);
            // chopped(5) drops ".html", so "progress.html" becomes "progress". An empty URL is
            // compared as an empty string, which matches the cases with no topic.
            QCOMPARE(url.isEmpty() ? QString() : url.fileName().chopped(5), c.topic);
        }
    }

    void everyLinkLeadsToAPage() {
        const QStringList topics = ui::helpTopics();
        // Captures relative link targets that end in .html. Excluding '#' and ':' leaves out links
        // with an anchor or a scheme, so href="paths.html" yields "paths" and a link with a scheme
        // is skipped.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)\\.html\""));
        for (const QString& t : topics) {
            // Pages are read from ":/help/", so each listed topic needs a file of the same name
            // there, or the open fails.
            QFile f(":/help/" + t + ".html");
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY2(html.contains("<title>"), qPrintable(t));
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(topics.contains(target), qPrintable(t + " -> " + target));
            }
        }
    }

    // Back is disabled on the first page shown. Back and forward then step through the topics in
    // the order showTopic() displayed them.
    void windowGoesBackAndForth() {
        ui::HelpWindow w;
        w.show();
        QCOMPARE(w.contentsList()->item(0)->text(), QString("Contents"));
        // The list has one row per topic, with "Contents" as its first row.
        QCOMPARE(w.contentsList()->count(), ui::helpTopics().size());
        QVERIFY(w.showTopic("contents"));
        QVERIFY(!w.backAction()->isEnabled());
        crv::testing::saveSnapshot(&w, "common/HelpWindow_contents");
        QVERIFY(w.showTopic("progress"));
        QVERIFY(w.showTopic("entering_values"));
        QCOMPARE(w.currentTopic(), QString("entering_values"));
        // A row's Qt::UserRole data holds the topic name, and the click loop below matches rows by
        // it.
        QCOMPARE(w.contentsList()->currentItem()->data(Qt::UserRole).toString(), QString("entering_values"));
        crv::testing::saveSnapshot(&w, "common/HelpWindow_page");
        QVERIFY(w.backAction()->isEnabled());
        w.backAction()->trigger();
        QCOMPARE(w.currentTopic(), QString("progress"));
        QVERIFY(w.forwardAction()->isEnabled());
        w.forwardAction()->trigger();
        QCOMPARE(w.currentTopic(), QString("entering_values"));
        // A click in the contents list.
        for (int i = 0; i < w.contentsList()->count(); ++i)
            if (w.contentsList()->item(i)->data(Qt::UserRole) == "extra_topic")
                emit w.contentsList()->itemClicked(w.contentsList()->item(i));
        QCOMPARE(w.currentTopic(), QString("extra_topic"));
        QVERIFY(w.windowTitle().endsWith("A page of another library"));
        // An unknown topic shows the contents.
        QVERIFY(!w.showTopic("no_such_page"));
        QCOMPARE(w.currentTopic(), QString("contents"));
    }

    void usableWhileAModalDialogRuns() {
        // Help asked for from a dialog, then the next dialog of the workflow:
        // the help window takes clicks and closes while either is open.
        auto clickTopic = [](const QString& topic) {
            // The click goes through the list's viewport at the centre of the item's rectangle,
            // after scrolling the item into view. It is therefore a real mouse event, which the
            // open modal dialog could block.
            auto* list = ui::helpWindow().contentsList();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == topic) {
                    list->scrollToItem(list->item(i));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(i)).center());
                    return;
                }
            QFAIL("topic not listed");
        };
        bool checkedFirst = false, checkedSecond = false;
        QDialog first;
        first.setWindowTitle("Proponent Data");
        // A zero-delay timer runs once exec() has started the dialog's own event loop, so the help
        // window is driven while the dialog is modal. accept() ends exec().
        QTimer::singleShot(0, &first, [&] {
            ui::showHelp("print_setup");
            QTRY_VERIFY(ui::helpWindow().isVisible());
            clickTopic("progress");
            QTRY_COMPARE(ui::helpWindow().currentTopic(), QString("progress"));
            QTest::mouseClick(ui::helpWindow().contentsList()->viewport(), Qt::LeftButton);  // still alive
            checkedFirst = true;
            first.accept();
        });
        first.exec();
        QVERIFY(checkedFirst);
        QVERIFY(ui::helpWindow().isVisible());  // outlives the dialog it was asked from
        // With no parent widget, the help window does not belong to the dialog and is not closed
        // or destroyed with it.
        QVERIFY(ui::helpWindow().parentWidget() == nullptr);

        QDialog second;
        QTimer::singleShot(0, &second, [&] {
            clickTopic("paths");
            QTRY_COMPARE(ui::helpWindow().currentTopic(), QString("paths"));
            ui::helpWindow().close();
            QVERIFY(!ui::helpWindow().isVisible());
            checkedSecond = true;
            second.accept();
        });
        second.exec();
        QVERIFY(checkedSecond);
        QVERIFY(ui::helpWindow().parentWidget() == nullptr);
    }

    void hiddenTopicsLeaveTheContents() {
        // A hidden topic leaves the topic list, and neither its name nor its title finds it any
        // more. Asking showHelp() for it shows the contents page.
        ui::setHelpTopicHidden("extra_topic", true);
        QVERIFY(!ui::helpTopics().contains("extra_topic"));
        QVERIFY(ui::helpPage("extra_topic").isEmpty());
        QVERIFY(ui::helpPage("A page of another library").isEmpty());
        ui::showHelp("extra_topic");
        QCOMPARE(ui::helpWindow().currentTopic(), QString("contents"));
        for (int i = 0; i < ui::helpWindow().contentsList()->count(); ++i)
            QVERIFY(ui::helpWindow().contentsList()->item(i)->data(Qt::UserRole).toString() != "extra_topic");
        // Unhiding it restores the topic for the tests that follow.
        ui::setHelpTopicHidden("extra_topic", false);
        QVERIFY(ui::helpTopics().contains("extra_topic"));
        ui::helpWindow().close();
    }

    void showHelpOpensTheProgramWindow() {
        ui::showHelp("print_setup");
        QVERIFY(ui::helpWindow().isVisible());
        QCOMPARE(ui::helpWindow().currentTopic(), QString("print_setup"));
        // An empty topic opens the contents page.
        ui::showHelp(QString());
        QCOMPARE(ui::helpWindow().currentTopic(), QString("contents"));
        ui::helpWindow().close();
    }

    void helpAgainBringsBackAMinimizedWindow() {
        // The user minimized the help window and works on in another window;
        // Help there must bring the help window back, not leave it iconic.
        auto& help = ui::helpWindow();
        ui::showHelp("progress");
        QTRY_VERIFY(help.isVisible());
        QWidget other;
        other.setWindowTitle("Case Data");
        other.resize(300, 200);
        other.show();
        other.activateWindow();
        // Only the offscreen and xcb platforms are relied on to follow activateWindow(), so
        // activation is checked only there.
        const bool activates =
            QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "xcb";
        if (activates) QTRY_VERIFY(other.isActiveWindow());
        help.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(help.isMinimized());

        ui::showHelp("paths");
        QTRY_VERIFY(!help.isMinimized());
        QVERIFY(help.isVisible());
        QCOMPARE(help.currentTopic(), QString("paths"));
        if (activates) QTRY_VERIFY(help.isActiveWindow());
        crv::testing::saveSnapshot(&help, "common/HelpWindow_restored");
        help.close();
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
