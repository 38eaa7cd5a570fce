// After a run the main window opens its File menu on Display Results; when
// the run ends while the user types in another program, the menu waits
// until they come back, and then opens once, whichever way they come back:
// a click on the window, on its title, on its menu bar, Alt+Tab, the window
// manager's own activation, or (where the keyboard follows the pointer)
// the pointer. Nothing of what brought them back closes it, and coming back
// a second time opens it no more. Ten returns, the machine under load, under
// the window manager the desktop has: openbox, twm (CRV_WINDOW_MANAGER=twm)
// or none. Keys and clicks go through the X server (xdotool).
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QThread>

#include <memory>
#include <vector>

#include "crv/common/ui/qt/frm_progress.h"
#include "desktop_user.h"
#include "journey_harness.h"

using crv::journeys::BoxAnswers;
using crv::journeys::chooseInBrowser;
using crv::journeys::clickAt;
using crv::journeys::clickMenu;
using crv::journeys::clickOn;
using crv::journeys::Journey;
using crv::journeys::keyboardHolder;
using crv::journeys::OtherProgram;
using crv::journeys::saveScreen;
using crv::journeys::TakenWatch;
using crv::journeys::Typist;
using crv::journeys::xWindowOf;
using crv::resources::Edition;

namespace {

enum class Desktop { Openbox, Twm, None };

Desktop desktop() {
    if (qgetenv("CRV_WINDOW_MANAGER") == "twm") return Desktop::Twm;
    return crv::journeys::windowManagerRuns() ? Desktop::Openbox : Desktop::None;
}

// Every processor kept busy while the journey runs.
class Load {
public:
    Load() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            busy_.push_back(std::move(p));
        }
    }
    ~Load() {
        for (auto& p : busy_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> busy_;
};

struct Return {
    const char* how;
    std::function<void(QMainWindow*)> come;
    // The keyboard follows the pointer: the user leaves by pointing at the
    // other program, and comes back by pointing at the program.
    bool byPointer = false;
};

// The ways back into the main window this desktop offers.
std::vector<Return> waysBack(Desktop d) {
    auto onWindow = [](QMainWindow* m) { clickOn(m->statusBar()); };
    auto onMenuBar = [](QMainWindow* m) {
        QMenuBar* bar = m->menuBar();
        clickOn(bar, QPoint(bar->width() - 20, bar->height() / 2));  // an empty part of the bar
    };
    // The frame's title, just above the window.
    auto onTitle = [](QMainWindow* m) {
        const QRect frame = m->frameGeometry(), inner = m->geometry();
        clickAt(QPoint(inner.center().x(), (frame.top() + inner.top()) / 2));
    };
    std::vector<Return> ways{{"a click on the window", onWindow}, {"a click on its menu bar", onMenuBar}};
    if (d == Desktop::Openbox) {
        ways.push_back({"a click on its title", onTitle});
        ways.push_back(
            {"Alt+Tab", [](QMainWindow*) {
                 QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+Tab")});
             }});
        ways.push_back(
            {"the window manager's activation", [](QMainWindow* m) {
                 QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), xWindowOf(m)});
             }});
    } else if (d == Desktop::Twm) {
        ways.push_back({"a click on its title", onTitle});
    }
    if (d != Desktop::Openbox) {
        ways.push_back({"the pointer on the window",
                        [](QMainWindow* m) {
                            crv::journeys::pointAt(m->statusBar()->mapToGlobal(m->statusBar()->rect().center()));
                        },
                        true});
        ways.push_back({"the pointer on its menu bar",
                        [](QMainWindow* m) {
                            QMenuBar* bar = m->menuBar();
                            crv::journeys::pointAt(bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2)));
                        },
                        true});
    }
    std::vector<Return> ten;
    for (std::size_t i = 0; i < 10; ++i) ten.push_back(ways[i % ways.size()]);
    return ten;
}

}  // namespace

class ResultsMenuJourney : public QObject {
    Q_OBJECT
private slots:
    void theFileMenuOpensOnceEachTimeTheUserComesBack() {
        if (!crv::journeys::onXServer()) QSKIP("needs an X server and xdotool (run on xvfb)");
        const Desktop d = desktop();
        Journey j(Edition::Field);
        const std::string data = j.workspace() + "Data/";
        OtherProgram other(QString::fromStdString(j.folder()));
        QVERIFY2(other.up(), "the other program's window did not show");
        BoxAnswers boxes;
        boxes.answer(QStringLiteral("will be deleted"), QStringLiteral("OK"));
        TakenWatch taken;
        QMainWindow* main = j.mainWindow();
        QMenu* file = main->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        int opened = 0, closedByItself = 0;
        bool closingIt = false;
        QObject::connect(file, &QMenu::aboutToShow, file, [&] { ++opened; });
        QObject::connect(file, &QMenu::aboutToHide, file, [&] {
            if (!closingIt) ++closedByItself;
        });
        QStringList table;
        const Load load;
        const std::vector<Return> ways = waysBack(d);

        const int status = j.run([&] {
            for (std::size_t n = 0; n < ways.size(); ++n) {
                Typist typist(QString::fromStdString(j.folder()) + QStringLiteral("/typist%1").arg(n), other);
                j.whenShown(QStringLiteral("frmFileSel"),
                            [&](QWidget* w) { QVERIFY(chooseInBrowser(w, data, QStringLiteral("SampleILS.dat"))); });
                j.whenShown(QStringLiteral("frmProgress"), [&, n](QWidget* w) {
                    QTRY_VERIFY(w->isActiveWindow());
                    taken.setUserAway(true);
                    if (ways[n].byPointer) {
                        crv::journeys::pointAt(other.box());
                        crv::journeys::keyboardFollowsPointer();
                    }
                    typist.go(!ways[n].byPointer);
                });
                QVERIFY(clickMenu(main, {"Simulation", "Run Simulation"}));
                // (The run goes on inside this wait.)
                QTRY_VERIFY_WITH_TIMEOUT(typist.started() && !crv::common::ui::frmProgress::inUse(), 120000);
                const int typed = int(typist.words().size());
                QTRY_VERIFY_WITH_TIMEOUT(typist.words().size() >= typed + 1, 20000);
                typist.stop();
                QVERIFY2(taken.taken().isEmpty(), qPrintable(taken.taken().join(QStringLiteral(", "))));
                const int before = opened, closedBefore = closedByItself;
                // Back in the program.
                taken.setUserAway(false);
                ways[n].come(main);
                const bool opens = QTest::qWaitFor([&] { return file->isVisible(); }, 10000);
                const bool onResults = opens && file->activeAction() &&
                                       file->activeAction()->objectName() == QLatin1String("mnuFileResults");
                if (n == 0) saveScreen(QStringLiteral("results_menu_back"));
                // The user reads the menu and closes it with Escape (an open
                // menu holds the keyboard by a grab).
                if (opens) {
                    closingIt = true;
                    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
                    QTRY_VERIFY(!file->isVisible());
                    closingIt = false;
                }
                // Back once more: nothing opens.
                clickOn(main->statusBar());
                QTRY_COMPARE_WITH_TIMEOUT(keyboardHolder(), xWindowOf(main), 5000);
                const bool shutAfter = !file->isVisible();
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                const int times = opened - before;
                const bool closed = closedByItself != closedBefore;
                table << QStringLiteral("%1 | %2 | %3")
                             .arg(int(n + 1), 2)
                             .arg(QString::fromLatin1(ways[n].how), -34)
                             .arg(times == 1 && onResults && !closed && shutAfter
                                      ? QStringLiteral("opened once")
                                      : QStringLiteral("FAILED: opened %1 times%2%3%4")
                                            .arg(times)
                                            .arg(onResults ? QString() : QStringLiteral(", not on Display Results"))
                                            .arg(closed ? QStringLiteral(", closed by itself") : QString())
                                            .arg(shutAfter ? QString()
                                                           : QStringLiteral(", open after a second return")));
            }
            main->close();
        });
        const QString name = d == Desktop::Openbox ? QStringLiteral("openbox")
                             : d == Desktop::Twm   ? QStringLiteral("twm")
                                                   : QStringLiteral("no window manager");
        qInfo("the File menu on return, %s, under load\n%s", qPrintable(name),
              qPrintable(table.join(QLatin1Char('\n'))));
        QCOMPARE(status, 0);
        QCOMPARE(table.size(), 10);
        QVERIFY2(table.filter(QStringLiteral("FAILED")).isEmpty(), qPrintable(table.join(QLatin1Char('\n'))));
    }
};

CRV_JOURNEY_MAIN(ResultsMenuJourney)
#include "results_menu_journey.moc"
