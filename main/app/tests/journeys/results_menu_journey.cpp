// After a run the main window opens its File menu on Display Results; when
// the run ends while the user types in another program, the menu waits
// until they come back, and then opens once, whichever way they come back:
// a click on the window, on its title, on its menu bar, Alt+Tab, the window
// manager's own activation, or (where the keyboard follows the pointer)
// the pointer. Nothing of what brought them back closes it, and when they
// turn to the other program once more and come back again it opens no more.
// Ten returns, the machine under load, under the window manager the desktop
// has: one that announces itself (openbox), twm (CRV_WINDOW_MANAGER=twm) or
// none. Keys and clicks go through the X server (xdotool). The first return
// that fails ends the journey there, with the table so far printed.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>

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
using crv::journeys::Table;
using crv::journeys::TakenWatch;
using crv::journeys::Typist;
using crv::journeys::xWindowOf;
using crv::resources::Edition;

namespace {

enum class Desktop { Announced, Twm, None };

Desktop desktop() {
    if (qgetenv("CRV_WINDOW_MANAGER") == "twm") return Desktop::Twm;
    return crv::journeys::windowManagerAnnounced() ? Desktop::Announced : Desktop::None;
}

// A few processors kept busy while the journey runs: the program reads its
// events late, as on a loaded desktop, and the machine's other users still
// get theirs.
class Load {
public:
    Load() {
        constexpr int kBusyLoops = 3;
        for (int i = 0; i < kBusyLoops; ++i) {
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
    if (d == Desktop::Announced) {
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
    if (d != Desktop::Announced) {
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
        Table table(
            QStringLiteral("The File menu on return, under %1, under load").arg(crv::journeys::windowManagerName()));
        boxes.onUnexpected(
            [&](const QString& text) { table.add(j, QStringLiteral("a box nobody expected"), text, {text}); });
        const Load load;
        const std::vector<Return> ways = waysBack(d);

        const int status = j.run([&] {
            for (std::size_t n = 0; n < ways.size(); ++n) {
                const QString row = QStringLiteral("%1. %2").arg(int(n + 1), 2).arg(QString::fromLatin1(ways[n].how));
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
                if (!clickMenu(main, {"Simulation", "Run Simulation"})) {
                    table.add(j, row, {}, {QStringLiteral("Simulation > Run Simulation could not be clicked")});
                    return;
                }
                // (The run goes on inside this wait.)
                if (!table.waitFor(
                        j, row, [&] { return typist.started() && !crv::common::ui::frmProgress::inUse(); }, 120000))
                    return;
                const int typed = int(typist.words().size());
                if (!table.waitFor(
                        j, row, [&] { return typist.words().size() >= typed + 1; }, 20000))
                    return;
                typist.stop();
                if (!taken.taken().isEmpty()) {
                    table.add(
                        j, row, {},
                        {QStringLiteral("taken while the user was away: ") + taken.taken().join(QStringLiteral(", "))});
                    return;
                }
                const int before = opened, closedBefore = closedByItself;
                // Back in the program.
                taken.setUserAway(false);
                ways[n].come(main);
                const bool opens = j.waitUntil([&] { return file->isVisible(); }, 10000);
                const bool onResults = opens && file->activeAction() &&
                                       file->activeAction()->objectName() == QLatin1String("mnuFileResults");
                if (n == 0) saveScreen(QStringLiteral("results_menu_back"));
                // The user reads the menu and closes it with Escape (an open
                // menu holds the keyboard by a grab).
                if (opens) {
                    closingIt = true;
                    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
                    (void)j.waitUntil([&] { return !file->isVisible(); }, 5000);
                    closingIt = false;
                }
                // The user turns to the other program once more and comes
                // back: nothing opens.
                const bool away = other.turnTo();
                const QString holderAway = keyboardHolder();
                clickOn(main->statusBar());
                const bool back = j.waitUntil([&] { return keyboardHolder() == xWindowOf(main); }, 5000) &&
                                  crv::journeys::afterTheServer(main);
                const bool shutAfter = !file->isVisible();
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                const int times = opened - before;
                QStringList failures;
                if (times != 1) failures << QStringLiteral("opened %1 times").arg(times);
                if (opens && !onResults) failures << QStringLiteral("not on Display Results");
                if (closedByItself != closedBefore) failures << QStringLiteral("closed by itself");
                if (!away)
                    failures << QStringLiteral("the other program did not get the keyboard once more (%1 has it)")
                                    .arg(holderAway == xWindowOf(main) ? QStringLiteral("the main window")
                                                                       : holderAway);
                if (!back) failures << QStringLiteral("the user could not come back a second time");
                if (!shutAfter) failures << QStringLiteral("open after a second return");
                if (!table.add(j, row, failures.isEmpty() ? QStringLiteral("opened once") : QString(), failures))
                    return;
            }
            main->close();
        });
        table.print();
        if (QTest::currentTestFailed()) return;  // at a return, which said why
        QCOMPARE(status, 0);
        QCOMPARE(table.size(), 10);
        QVERIFY2(table.allHeld(), qPrintable(table.text()));
    }
};

CRV_JOURNEY_MAIN(ResultsMenuJourney)
#include "results_menu_journey.moc"
