// Two programs on one desktop: the user sets the program to work, turns to
// another program with one click and types there, and whatever comes up by
// itself meanwhile (a run's steps, the box at a failed or refused run's end,
// the next case of a run cancelled, a print's closing box, the list at a
// search's end) is held: the program counts it as shown, but it is not on
// the screen, takes no keyboard, raises no window of the program over the
// other one, and the main window asks for attention. Every word typed lands
// in the other program and the keyboard stays there after each. When the
// user comes back with one click on the main window, what was held is there
// with the keyboard, unanswered. Keys and clicks go through the X server
// (xdotool), as a person's do; words are typed at 70 ms a key, and at least
// one while the run or print goes on. The first check that fails ends its
// row there, naming what went wrong; the table of rows is printed at the end.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "crv/common/ui/qt/frm_progress.h"
#include "crv/main/app/qt/frm_main_menu.h"
#include "crv/main/dialogs/qt/frm_prop_data.h"
#include "desktop_user.h"
#include "journey_harness.h"

using crv::common::ui::frmProgress;
using crv::journeys::AwayRow;
using crv::journeys::clickMenu;
using crv::journeys::clickOn;
using crv::journeys::Journey;
using crv::journeys::keyboardHolder;
using crv::journeys::saveScreen;
using crv::journeys::screenRect;
using crv::journeys::Table;
using crv::journeys::xWindowOf;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

Table& table() {
    static Table rows(QStringLiteral("What comes by itself while the user types in another program, under ") +
                      crv::journeys::windowManagerName());
    return rows;
}

QString stepText(QWidget* progress) {
    auto* step = progress->findChild<QLabel*>(QStringLiteral("lblMessage1"));
    QString text = step ? step->text() : QString();
    text.remove(QChar(0x200B));  // the label's break chances
    return text.section(QLatin1Char('\n'), -1);
}

// A box at a run's end that comes while the user types elsewhere. `setUp`
// prepares what makes the box come, before the walk, and returns what
// undoes it afterwards.
struct HeldBox {
    const char* row;
    QStringList menu;
    QStringList cases;
    const char* phrase;
    bool prints;
    std::function<std::function<void()>(AwayRow&)> setUp;
};

const QList<HeldBox>& heldBoxes() {
    static const QList<HeldBox> rows{
        // Another program changes the run's case copy under it.
        {"a failed run's box",
         {"Simulation", "Run Simulation"},
         {"Largest.dat"},
         AwayRow::kChangedCopy,
         false,
         [](AwayRow& row) {
             row.changeTheCopyDuringTheRun();
             return std::function<void()>();
         }},
        // Another run holds the second case's folder: that case is refused
        // after the first ran.
        {"a refused run's box",
         {"Simulation", "Run Simulation"},
         {"Largest.dat", "SampleILS.dat"},
         "is in use by another run",
         false,
         [](AwayRow& row) {
             const QString held = QString::fromStdString(row.journey().workspace() + "Output/SampleILS");
             QDir().mkpath(held);
             auto holder = std::make_shared<QProcess>();  // another run's hold on the folder
             holder->start(QStringLiteral("flock"),
                           {QStringLiteral("-x"), held, QStringLiteral("sleep"), QStringLiteral("600")});
             if (!holder->waitForStarted(5000)) row.fail(QStringLiteral("flock did not start"));
             return std::function<void()>([holder] {
                 holder->kill();
                 holder->waitForFinished(5000);
             });
         }},
        // Run, Print Results to a PDF file (the sample case: the largest
        // one's thousand plots would print for minutes): the box that says
        // where the pages went.
        {"Run and Print's closing box",
         {"Simulation", "Run, Print Results"},
         {"SampleILS.dat"},
         "The pages were written to",
         true,
         [](AwayRow& row) {
             const QString pdf = QString::fromStdString(row.journey().folder()) + QStringLiteral("printed.pdf");
             row.journey().whenShown(QStringLiteral("QPrintDialog"), [&row, pdf](QWidget* dialog) {
                 auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                 if (!file) {
                     row.fail(QStringLiteral("the print dialog has no file name"));
                     return;
                 }
                 crv::journeys::typeInto(file, pdf);
                 if (!crv::journeys::clickButton(dialog, QStringLiteral("Print")))
                     row.fail(QStringLiteral("the print dialog has no Print button"));
             });
             return std::function<void()>();
         }},
    };
    return rows;
}

}  // namespace

class TwoProgramsJourney : public QObject {
    Q_OBJECT
    QTemporaryDir made_;
    QString largest_;

private slots:
    void initTestCase() {
        if (!crv::journeys::onXServer()) QSKIP("needs an X server and xdotool (run on xvfb)");
        // One engine thread: the largest case runs some seconds, several
        // steps of it while the user types elsewhere.
        qputenv("CRV_THREADS", "1");
        // A run of the largest case and the printing of its plots take
        // longer than a journey usually may.
        if (qEnvironmentVariableIntValue("CRV_JOURNEY_SECONDS") < 600) qputenv("CRV_JOURNEY_SECONDS", "600");
        largest_ = crv::journeys::makeLargestCase(made_.path());
        QVERIFY2(!largest_.isEmpty(), "crv_bench could not make the largest case");
    }

    void cleanupTestCase() { table().print(); }

    // The run's steps while the user types elsewhere, then the File menu on
    // Display Results when they come back: once, and not again on a second
    // return.
    void aRunGoesOnWhileTheUserTypesElsewhere() {
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("a run's steps"), j, largest_);
        QStringList stepsWhileAway;
        QTimer watch;
        QPointer<QWidget> progress;
        QObject::connect(&watch, &QTimer::timeout, qApp, [&] {
            if (!progress || !progress->isVisible() || !row.typist().started()) return;
            if (const QString step = stepText(progress); !stepsWhileAway.contains(step)) stepsWhileAway << step;
        });
        watch.start(20);
        auto* main = qobject_cast<crv::main::qt::frmMainMenu*>(j.mainWindow());
        QVERIFY(main);
        const int status = j.run([&] {
            row.startRun({QStringLiteral("Largest.dat")},
                         {QStringLiteral("Simulation"), QStringLiteral("Run Simulation")},
                         [&](QWidget* w) { progress = w; });
            // (The run goes on inside this wait, as the click starts it.)
            if (!row.whileAway([&] { return row.typist().started() && !frmProgress::inUse(); }, 300000,
                               QStringLiteral("the run's end")))
                return;
            row.typist().setRunning(false);
            if (stepsWhileAway.size() < 2) {
                row.fail(QStringLiteral("%1 step texts while the user was away").arg(stepsWhileAway.size()));
                return;
            }
            const int typed = int(row.typist().words().size());
            if (!row.whileAway([&] { return row.typist().words().size() >= typed + 2; }, 20000,
                               QStringLiteral("two words more")))
                return;
            saveScreen(QStringLiteral("two_programs_typing_done"));
            // Back in the program: the File menu opens on Display Results,
            // once, and stays open past what brought the user back.
            row.comeBack(main->statusBar());
            if (!j.waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 10000)) {
                row.fail(QStringLiteral("the File menu did not open when the user came back"));
                return;
            }
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu->activeAction() || menu->activeAction()->objectName() != QLatin1String("mnuFileResults")) {
                row.fail(QStringLiteral("the File menu did not open on Display Results"));
                return;
            }
            if (!crv::journeys::afterTheServer(main) || main->resultsMenuOpenings() != 1 || !menu->isVisible()) {
                row.fail(QStringLiteral("on one return the File menu opened %1 times and is %2")
                             .arg(main->resultsMenuOpenings())
                             .arg(menu->isVisible() ? QStringLiteral("open") : QStringLiteral("closed")));
                return;
            }
            saveScreen(QStringLiteral("two_programs_back_in_the_program"));
            menu->close();
            // Away once more, and back: nothing opens.
            if (!row.other().turnTo()) {
                row.fail(QStringLiteral("the other program did not get the keyboard a second time"));
                return;
            }
            clickOn(main->statusBar());
            if (!j.waitUntil([&] { return keyboardHolder() == xWindowOf(main); }, 5000) ||
                !crv::journeys::afterTheServer(main)) {
                row.fail(QStringLiteral("the user could not come back a second time"));
                return;
            }
            if (main->resultsMenuOpenings() != 1 || QApplication::activePopupWidget()) {
                row.fail(QStringLiteral("a second return opened the File menu again"));
                return;
            }
            main->close();
        });
        watch.stop();
        if (!row.finish(1, status)) return;
        // The run itself ended whole.
        QVERIFY(!fs::exists(j.workspace() + "Output/Rfi.unfinished"));
        QVERIFY(fs::exists(j.workspace() + "Output/Rfi.txt"));
    }

    // The keyboard follows the pointer (no window manager, and the window
    // that had the keyboard closed): the user points at the other program
    // and types there while the run's steps come.
    void theKeyboardFollowingThePointer() {
        if (crv::journeys::windowManagerRuns()) QSKIP("the keyboard follows the pointer where no window manager runs");
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("steps, the keyboard following the pointer"), j, largest_);
        const int status = j.run([&] {
            row.expectRun({QStringLiteral("Largest.dat")}, {}, [&](QWidget*) {
                crv::journeys::pointAt(row.other().box());
                crv::journeys::keyboardFollowsPointer();
                row.leave(false);
            });
            if (!row.runWhileAway()) return;
            row.comeBack(row.main()->statusBar());
            // The File menu, now that the user is back.
            if (!j.waitUntil([] { return QApplication::activePopupWidget(); }, 10000)) {
                row.fail(QStringLiteral("the File menu did not open when the user came back"));
                return;
            }
            QApplication::activePopupWidget()->close();
            j.mainWindow()->close();
        });
        row.finish(1, status);
    }

    // The boxes at a run's end while the user types elsewhere: held, then
    // there with the keyboard when the user comes back with one click.
    void aBoxComesHeld_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < heldBoxes().size(); ++i) QTest::newRow(heldBoxes()[i].row) << i;
    }
    void aBoxComesHeld() {
        QFETCH(int, index);
        const HeldBox& box = heldBoxes()[index];
        if (box.prints && !QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the print dialog offers it, not a PDF file");
        Journey j(Edition::Scientific);
        AwayRow row(table(), QString::fromLatin1(box.row), j, largest_);
        const std::function<void()> undo = box.setUp(row);
        const int status = row.runToAHeldBox(box.cases, box.menu, QString::fromLatin1(box.phrase));
        if (undo) undo();
        row.finish(1, status);
    }

    // Cancel on the first of two cases, then the user turns away: the
    // second case's run comes by itself and goes on held.
    void theNextCaseAfterACancelGoesOnHeld() {
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("the next case after a cancelled run"), j, largest_);
        fs::copy_file(row.data() + "Largest.dat", row.data() + "Largest2.dat");
        int shows = 0;
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                if (!crv::journeys::chooseRowsInBrowser(
                        w, {QStringLiteral("Largest.dat"), QStringLiteral("Largest2.dat")}))
                    row.fail(QStringLiteral("the browser did not offer both cases"));
            });
            j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                ++shows;
                // The user cancels the first case, sees the main window back,
                // then turns away.
                auto* progress = static_cast<frmProgress*>(w);
                if (!j.waitUntil([w] { return w->isActiveWindow(); }, 5000)) {
                    row.fail(QStringLiteral("the progress window of the run the user started is not active"));
                    return;
                }
                clickOn(progress->cancelButton());
                if (!j.waitUntil(
                        [&] {
                            return progress->Canceled() && row.main()->isActiveWindow() &&
                                   keyboardHolder() == xWindowOf(row.main());
                        },
                        5000)) {
                    row.fail(QStringLiteral("Cancel did not bring the main window back with the keyboard"));
                    return;
                }
                row.leave();
                j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* again) {
                    ++shows;
                    row.held(again);
                });
            });
            if (!clickMenu(row.main(), {"Simulation", "Run Simulation"})) {
                row.fail(QStringLiteral("Simulation > Run Simulation could not be clicked"));
                return;
            }
            if (!row.whileAway([&] { return shows == 2 && !frmProgress::inUse(); }, 300000,
                               QStringLiteral("the second case's end")))
                return;
            row.typist().setRunning(false);
            row.comeBack(row.main()->statusBar());
            // The File menu, now that the user is back.
            if (!j.waitUntil([] { return QApplication::activePopupWidget(); }, 10000)) {
                row.fail(QStringLiteral("the File menu did not open when the user came back"));
                return;
            }
            QApplication::activePopupWidget()->close();
            j.mainWindow()->close();
        });
        if (!row.finish(1, status)) return;
        // One case was cancelled and the other ran to its end.
        const bool first = fs::exists(j.workspace() + "Output/Largest/Rfi.txt"),
                   second = fs::exists(j.workspace() + "Output/Largest2/Rfi.txt");
        QVERIFY2(first != second, first ? "both ran to their end" : "neither ran to its end");
    }

    // The proponent list at the end of the FM search: the user clicks OK in
    // Proponent Data and turns at once to the other program.
    void aSearchsEndComesHeld() {
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("the list at a search's end"), j, largest_);
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmPropData"), [&](QWidget* w) {
                auto* f = static_cast<crv::main::qt::frmPropData*>(w);
                crv::journeys::typeInto(f->edit(crv::main::ProponentEntryModel::Latitude), QStringLiteral("N391815"));
                crv::journeys::typeInto(f->edit(crv::main::ProponentEntryModel::Longitude), QStringLiteral("W0774111"));
                // Held by the server and known so to Qt: a click that reaches
                // a window Qt does not yet count as active makes Qt ask for
                // it, stamped with a time after the click in the other program
                // below (the program reads both late).
                if (!j.waitUntil([&] { return keyboardHolder() == xWindowOf(w) && f->isActiveWindow(); }, 5000)) {
                    row.fail(QStringLiteral("Proponent Data does not hold the keyboard"));
                    return;
                }
                // A click on OK, and one in the other program: both made
                // before the program reads either. (OK where the server has
                // the window: Qt may learn of the window manager's placing
                // later.)
                const QRect placed = screenRect(xWindowOf(w));
                if (placed.isEmpty()) {
                    row.fail(QStringLiteral("Proponent Data is not on the screen"));
                    return;
                }
                const QPoint ok = placed.topLeft() + f->okButton()->mapTo(f, f->okButton()->rect().center());
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y()),
                                   QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                   QString::number(row.other().box().x()), QString::number(row.other().box().y()),
                                   QStringLiteral("click"), QStringLiteral("1")});
                row.leave(false, false);
                // The click on OK is the user's last here: Proponent Data goes.
                if (!row.failed() && !j.waitUntil([&] { return !f->isVisible(); }, 10000))
                    row.fail(QStringLiteral("Proponent Data did not go after the click on OK"));
            });
            j.whenShown(QStringLiteral("frmPropSel"), [&](QWidget* w) {
                if (row.held(w)) row.backTo(w, QStringLiteral("Cancel"));
            });
            if (!clickMenu(row.main(), {"File", "New Proponent"})) {
                row.fail(QStringLiteral("File > New Proponent could not be clicked"));
                return;
            }
            if (!j.waitUntil([&] { return j.pendingSteps() == 0 && !QApplication::activeModalWidget(); }, 60000)) {
                if (!j.stopped()) row.fail(QStringLiteral("the list did not come, or did not go after Cancel"));
                return;
            }
            j.mainWindow()->close();
        });
        row.finish(0, status);
    }
};

CRV_JOURNEY_MAIN(TwoProgramsJourney)
#include "two_programs_journey.moc"
