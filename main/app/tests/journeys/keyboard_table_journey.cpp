// Who has the keyboard, under whichever window manager the desktop has (CI
// runs this table under each it knows, and without one; CRV_WINDOW_MANAGER
// names it). Each row is a person who clicks once and never again to put
// right what went wrong, with another program (crv_typing_target) on the
// desktop; keys and clicks go through the X server (xdotool):
//   - a window opened from the main window's menu just after typing in the
//     other program: the word typed next lands in it, and once it is closed
//     the next lands in the main window;
//   - a failed run's box while the user types in the other program: every
//     word lands there, no window of the program is active, holds the
//     keyboard or stands mapped over it; the box is held (not mapped) and the
//     main window asks for attention; one click on the main window brings the
//     box with the keyboard, unanswered;
//   - a click into the other program 0.1 s after the OK that starts a run:
//     every word typed then lands there, and the run's window never holds
//     the keyboard;
//   - without a window manager, the pointer moved onto the other program
//     during a run (no click): the keyboard follows it, and the Returns typed
//     there cancel nothing.
// The first row that fails ends its journey there; the table is printed
// then, and at the end.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/common/ui/qt/frm_options.h"
#include "crv/common/ui/qt/frm_progress.h"
#include "desktop_user.h"
#include "journey_harness.h"

using crv::common::ui::frmProgress;
using crv::journeys::AwayRow;
using crv::journeys::BoxAnswers;
using crv::journeys::clickMenu;
using crv::journeys::clickOn;
using crv::journeys::Journey;
using crv::journeys::KeyboardCheck;
using crv::journeys::keyboardHolder;
using crv::journeys::OtherProgram;
using crv::journeys::Table;
using crv::journeys::xWindowOf;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

Table& table() {
    static Table rows(QStringLiteral("Who has the keyboard, under ") + crv::journeys::windowManagerName());
    return rows;
}

// A window the user opens from the main window's menu, and how they close it.
struct Opened {
    QStringList menu;
    // Its class, or, for a message box, a phrase of its text.
    const char* window;
    bool box;
    std::function<void(QWidget*)> close;
};

const QList<Opened>& openedWindows() {
    static const QList<Opened> rows{
        {{"Tools", "Simulation Test Points"},
         "frmRcvrPts",
         false,
         [](QWidget* editor) {
             clickMenu(editor, {"File", "Exit"});
         }},
        {{"Tools", "Options"},
         "frmOptions",
         false,
         [](QWidget* w) { clickOn(static_cast<crv::common::ui::frmOptions*>(w)->cancelButton()); }},
        {{"Help", "About"},
         "Version",
         true,
         [](QWidget* box) { clickOn(crv::journeys::buttonIn(box, QStringLiteral("OK"))); }},
    };
    return rows;
}

}  // namespace

class KeyboardTableJourney : public QObject {
    Q_OBJECT
    QTemporaryDir made_;
    QString largest_;

private slots:
    void initTestCase() {
        if (!crv::journeys::onXServer()) QSKIP("needs an X server and xdotool (run on xvfb)");
        // A table under a window manager that did not come up would be the
        // table without one (twm alone announces nothing).
        const QString named = qEnvironmentVariable("CRV_WINDOW_MANAGER");
        if (!named.isEmpty() && named != QLatin1String("none") && named != QLatin1String("twm") &&
            !crv::journeys::windowManagerAnnounced())
            QFAIL(qPrintable(QStringLiteral("CRV_WINDOW_MANAGER names %1, but no window manager announced itself on "
                                            "this display")
                                 .arg(named)));
        // One engine thread: the largest case runs some seconds, long enough
        // for words typed elsewhere meanwhile.
        qputenv("CRV_THREADS", "1");
        largest_ = crv::journeys::makeLargestCase(made_.path());
        QVERIFY2(!largest_.isEmpty(), "crv_bench could not make the largest case");
    }

    void cleanupTestCase() { table().print(); }

    // The user types in the other program, then clicks the main window's
    // menu title (the click that brings them back) and an item of it.
    void aWindowOpenedFromTheMenuAfterTheOtherProgram() {
        Journey j(Edition::Scientific);
        OtherProgram other(QString::fromStdString(j.folder()));
        QVERIFY2(other.up(), "the other program's window did not show");
        BoxAnswers boxes;
        KeyboardCheck keyboard(j, table(), other);
        boxes.onUnexpected(
            [&](const QString& text) { table().add(j, QStringLiteral("a box nobody expected"), text, {text}); });
        QMainWindow* main = j.mainWindow();
        const int status = j.run([&] {
            for (const Opened& opened : openedWindows()) {
                const QString row =
                    opened.menu.join(QStringLiteral(" > ")) + QStringLiteral(", the other program last");
                if (!other.turnTo()) {
                    table().add(j, row, {}, {QStringLiteral("the other program did not get the keyboard")});
                    return;
                }
                const QString before = other.text();
                crv::journeys::typeWord(QStringLiteral("there"));
                if (!table().waitFor(
                        j, row, [&] { return other.text() == before + QStringLiteral("there"); }, 5000))
                    return;
                bool closing = false;
                auto step = [&, row](QWidget* w) {
                    closing = true;
                    if (keyboard.mustHold(w, row)) opened.close(w);
                };
                if (opened.box)
                    boxes.expect(QString::fromLatin1(opened.window), step);
                else
                    j.whenShown(QString::fromLatin1(opened.window), step);
                if (!clickMenu(main, opened.menu)) {
                    table().add(j, row, {}, {QStringLiteral("one click on the menu title did not open the menu")});
                    return;
                }
                if (!table().waitFor(
                        j, row + QStringLiteral(", closed"),
                        [&] { return closing && !QApplication::activeModalWidget() && main->isVisible(); }, 30000) ||
                    !keyboard.mustHold(main, row + QStringLiteral(", closed: the main window")))
                    return;
            }
            main->close();
        });
        if (!QTest::currentTestFailed()) QCOMPARE(status, 0);
    }

    // A failed run's box while the user types in the other program.
    void aFailedRunsBoxIsHeld() {
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("a failed run's box, the user in the other program"), j, largest_);
        row.changeTheCopyDuringTheRun();
        const int status = row.runToAHeldBox({QStringLiteral("Largest.dat")},
                                             {QStringLiteral("Simulation"), QStringLiteral("Run Simulation")},
                                             QString::fromLatin1(AwayRow::kChangedCopy));
        row.finish(1, status);
    }

    // The user clicks OK in the file browser, which starts the run, and
    // 0.1 s later (one xdotool command) clicks into the other program.
    void aClickElsewhereJustAfterTheOk() {
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("a click elsewhere 0.1 s after the OK of a run"), j, largest_);
        QProcess clicks;
        QPointer<QWidget> progress;
        bool progressHeldIt = false;
        QTimer watch;  // from the moment the other program has the keyboard
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            if (progress && progress->isVisible() && keyboardHolder() == xWindowOf(progress)) progressHeldIt = true;
        });
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                if (!crv::journeys::selectInBrowser(w, row.data(), QStringLiteral("Largest.dat"))) {
                    row.fail(QStringLiteral("the browser did not offer Largest.dat"));
                    return;
                }
                if (!j.waitUntil([&] { return keyboardHolder() == xWindowOf(w); }, 5000)) {
                    row.fail(QStringLiteral("the browser does not hold the keyboard"));
                    return;
                }
                // The user sees the row chosen before clicking OK, where the
                // window manager put the browser. The program reads the OK
                // while the second click is on its way: the clicks go on by
                // themselves.
                (void)crv::journeys::afterTheServer(w);
                QWidget* ok = static_cast<crv::common::ui::frmFileSel*>(w)->okButton();
                const QPoint at = crv::journeys::screenRect(xWindowOf(w)).topLeft() + ok->mapTo(w, ok->rect().center()),
                             there = row.other().box();
                clicks.start(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                              QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"),
                              QStringLiteral("0.1"), QStringLiteral("mousemove"), QString::number(there.x()),
                              QString::number(there.y()), QStringLiteral("click"), QStringLiteral("1")});
                // The browser goes as the program reads the OK (the run
                // starts once this step is over).
                if (!j.waitUntil([w] { return !w->isVisible(); }, 5000))
                    row.fail(QStringLiteral("the click on OK did not close the browser (clicked at %1,%2; browser at "
                                            "%3,%4 for Qt, %5,%6 for the server)")
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(w->geometry().x())
                                 .arg(w->geometry().y())
                                 .arg(crv::journeys::screenRect(xWindowOf(w)).x())
                                 .arg(crv::journeys::screenRect(xWindowOf(w)).y()));
            });
            j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                progress = w;
                if (!j.waitUntil([&] { return clicks.state() == QProcess::NotRunning; }, 5000)) {
                    row.fail(QStringLiteral("the clicks were not made"));
                    return;
                }
                if (!j.waitUntil([&] { return keyboardHolder() == row.other().window(); }, 5000)) {
                    row.fail(
                        QStringLiteral("the click into the other program left the keyboard on ") +
                        (keyboardHolder() == xWindowOf(w) ? QStringLiteral("the run's window") : keyboardHolder()));
                    return;
                }
                watch.start(20);
                row.leave(false);
            });
            if (!row.runWhileAway()) return;
            j.mainWindow()->close();
        });
        watch.stop();
        row.finish(1, status,
                   progressHeldIt ? QStringList{QStringLiteral("the run's window held the keyboard")} : QStringList());
    }

    // No window manager: the user moves the pointer onto the other program
    // during a run, clicks nothing, and types there, a Return after each
    // word.
    void thePointerOnTheOtherProgramDuringARun() {
        if (crv::journeys::windowManagerRuns()) QSKIP("the keyboard follows the pointer where no window manager runs");
        Journey j(Edition::Scientific);
        AwayRow row(table(), QStringLiteral("the pointer on the other program during a run"), j, largest_);
        const int status = j.run([&] {
            row.expectRun({QStringLiteral("Largest.dat")}, {}, [&](QWidget* w) {
                crv::journeys::pointAt(row.other().box());
                if (!j.waitUntil([&] { return keyboardHolder() == row.other().window(); }, 5000)) {
                    row.fail(
                        QStringLiteral("the keyboard did not follow the pointer: it is on ") +
                        (keyboardHolder() == xWindowOf(w) ? QStringLiteral("the run's window") : keyboardHolder()));
                    return;
                }
                row.leave(false, true, true);
            });
            if (!row.runWhileAway()) return;
            j.mainWindow()->close();
        });
        // The run ended whole: no Return reached its Cancel.
        QStringList cancelled;
        if (fs::exists(j.workspace() + "Output/Rfi.unfinished") || !fs::exists(j.workspace() + "Output/Rfi.txt"))
            cancelled << QStringLiteral("the run did not end whole (a Return cancelled it?)");
        row.finish(1, status, cancelled);
    }
};

CRV_JOURNEY_MAIN(KeyboardTableJourney)
#include "keyboard_table_journey.moc"
