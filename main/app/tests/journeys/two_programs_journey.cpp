// Two programs on one desktop: the user sets the program to work, turns to
// another program with one click and types there, and whatever comes up by
// itself meanwhile (a run's steps, the box at a failed or refused run's end,
// the next case of a run cancelled, a print's progress and closing box, the
// list at a search's end) shows without the keyboard, raises no window of
// the program over the other one, and asks for attention. Every word typed
// lands in the other program, the keyboard stays there after each, and no
// window of the program becomes active or opens a menu until the user comes
// back; the first that does fails the row there, naming what took it. Keys
// and clicks go through the X server (xdotool), as a person's do; words are
// typed at 70 ms a key, and at least one while the run or print goes on.
// The table of rows is printed at the end.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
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
#include <QWindow>

#include <filesystem>
#include <fstream>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/common/ui/qt/frm_progress.h"
#include "crv/main/dialogs/qt/frm_prop_data.h"
#include "crv/main/dialogs/qt/frm_prop_sel.h"
#include "desktop_user.h"
#include "journey_harness.h"

using crv::common::ui::frmProgress;
using crv::journeys::BoxAnswers;
using crv::journeys::chooseInBrowser;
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
namespace fs = std::filesystem;

namespace {

QStringList table;  // one line a row, printed at the end

QString stepText(QWidget* progress) {
    auto* step = progress->findChild<QLabel*>(QStringLiteral("lblMessage1"));
    QString text = step ? step->text() : QString();
    text.remove(QChar(0x200B));  // the label's break chances
    return text.section(QLatin1Char('\n'), -1);
}

// One row: the program, the other program, the typist, and what the
// program did while the user was away.
class Row {
public:
    Row(const QString& name, Journey& j, const QString& largest)
        : name_(name),
          j_(j),
          folder_(QString::fromStdString(j.folder())),
          other_(folder_),
          typist_(folder_ + QStringLiteral("/typist"), other_) {
        data_ = j.workspace() + "Data/";
        fs::copy_file(largest.toStdString(), data_ + "Largest.dat");
        boxes_.answer(QStringLiteral("will be deleted"), QStringLiteral("OK"));
    }

    Journey& journey() { return j_; }
    const std::string& data() const { return data_; }
    OtherProgram& other() { return other_; }
    Typist& typist() { return typist_; }
    BoxAnswers& boxes() { return boxes_; }
    QMainWindow* main() { return j_.mainWindow(); }

    // The user turns to the other program (with a click, unless they
    // clicked there already) and types there from now on; what the program
    // is doing goes on meanwhile (`running`).
    void leave(bool clickFirst = true, bool running = true) {
        typist_.setRunning(running);
        taken_.setUserAway(true);
        typist_.go(clickFirst);
        if (!QTest::qWaitFor([this] { return typist_.started(); }, 10000))
            failures_ << QStringLiteral("the typist did not start");
    }
    // Waits for `done` while the user types elsewhere, failing at once when
    // a window of the program takes the keyboard or opens a menu.
    bool whileAway(const std::function<bool()>& done, int timeoutMs) {
        (void)QTest::qWaitFor([&] { return done() || !taken_.taken().isEmpty(); }, timeoutMs);
        if (!taken_.taken().isEmpty()) {
            failures_ << QStringLiteral("taken while the user was away: ") + taken_.taken().join(QStringLiteral(", "));
            return false;
        }
        if (!done()) failures_ << QStringLiteral("what was waited for did not come");
        return true;
    }
    // `w` came by itself: it has not the keyboard, stands below the other
    // program with every window of ours, and asks for attention; the user
    // types two words more, which land in the other program.
    void cameQuietly(QWidget* w) {
        const QString what = QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
        if (!QTest::qWaitForWindowExposed(w)) failures_ << what + QStringLiteral(" never showed");
        const int typed = int(typist_.words().size());
        if (!whileAway([&] { return typist_.words().size() >= typed + 2; }, 20000)) return;
        if (w->isActiveWindow()) failures_ << what + QStringLiteral(" is active");
        if (const QString holder = keyboardHolder(); holder != other_.window())
            failures_ << what + QStringLiteral(" came, the keyboard is on ") + holder;
        if (crv::journeys::windowManagerRuns()) {
            const QList<quint64> order = crv::journeys::stackingOrder();
            const auto theirs = order.indexOf(other_.window().toULongLong());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != w && top->isVisible() && top->windowHandle() &&
                    order.indexOf(top->windowHandle()->winId()) > theirs)
                    failures_ << QString::fromLatin1(top->metaObject()->className()) +
                                     QStringLiteral(" stands over the other program");
            QProcess state;
            state.start(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), xWindowOf(w), QStringLiteral("_NET_WM_STATE")});
            state.waitForFinished(5000);
            if (!state.readAllStandardOutput().contains("DEMANDS_ATTENTION"))
                failures_ << what + QStringLiteral(" does not ask for attention");
        }
        saveScreen(QStringLiteral("two_programs_") + QString(name_).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
    // The user comes back with a click on `w` (a button of a box, a window).
    void comeBack(QWidget* w) {
        typist_.stop();
        taken_.setUserAway(false);
        clickOn(w);
    }

    void fail(const QString& why) { failures_ << why; }

    // Checks what the user typed, records the row and says whether it held
    // (the journey ending with `status` 0 among it).
    bool finish(int wordsWhileRunningAtLeast, int status) {
        if (status != 0) failures_ << QStringLiteral("the journey ended with %1").arg(status);
        typist_.stop();
        const QStringList words = typist_.words();
        QString typed;
        for (const QString& w : words) typed += w + QLatin1Char(' ');
        if (words.size() < 3) failures_ << QStringLiteral("only %1 words typed").arg(words.size());
        if (const QString landed = other_.text(); landed != typed) {
            qsizetype same = 0;
            while (same < landed.size() && same < typed.size() && landed[same] == typed[same]) ++same;
            failures_ << QStringLiteral(
                             "not every word landed in the other program: it holds \"%1\" where \"%2\" was typed")
                             .arg(landed.mid(same, 30), typed.mid(same, 30));
        }
        const QStringList holders = typist_.holders();
        if (holders.filter(other_.window()).size() != holders.size())
            failures_ << QStringLiteral("the keyboard left the other program after a word: ") +
                             holders.join(QLatin1Char(','));
        if (typist_.wordsWhileRunning() < wordsWhileRunningAtLeast)
            failures_ << QStringLiteral("no word typed while it went on");
        table << QStringLiteral("%1 | %2 words, %3 while it went on | %4")
                     .arg(name_, -44)
                     .arg(words.size())
                     .arg(typist_.wordsWhileRunning())
                     .arg(failures_.isEmpty() ? QStringLiteral("held")
                                              : QStringLiteral("FAILED: ") + failures_.join(QStringLiteral("; ")));
        return held();
    }
    bool held() const { return failures_.isEmpty(); }
    QString failures() const {
        QFile log(folder_ + QStringLiteral("/typist/typist.log"));
        const QString typist =
            log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(400)) : QString();
        return failures_.join(QStringLiteral("; ")) +
               (typist.isEmpty() ? QString() : QStringLiteral("\ntypist: ") + typist);
    }

private:
    QString name_;
    Journey& j_;
    QString folder_;
    std::string data_;
    OtherProgram other_;
    Typist typist_;
    BoxAnswers boxes_;
    TakenWatch taken_;
    QStringList failures_;
};

// Runs the cases through Simulation > Run Simulation, chosen in the file
// browser; the user turns to the other program once the run's window has
// the keyboard.
void startRun(Row& row, const QStringList& cases, std::function<void(QWidget*)> onProgress = {}) {
    row.journey().whenShown(QStringLiteral("frmFileSel"), [&row, cases](QWidget* w) {
        QVERIFY(cases.size() == 1 ? chooseInBrowser(w, row.data(), cases.front())
                                  : crv::journeys::chooseRowsInBrowser(w, cases));
    });
    row.journey().whenShown(QStringLiteral("frmProgress"), [&row, onProgress](QWidget* w) {
        if (onProgress) onProgress(w);
        QTRY_VERIFY(w->isActiveWindow());
        row.leave();
    });
    QVERIFY(clickMenu(row.main(), {"Simulation", "Run Simulation"}));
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
        QProcess make;
        make.start(QStringLiteral(CRV_BIN_DIR "crv_bench"),
                   {QStringLiteral("make"), made_.path() + QStringLiteral("/largest"), QStringLiteral("largest")});
        QVERIFY(make.waitForFinished(120000) && make.exitCode() == 0);
        largest_ = made_.path() + QStringLiteral("/largest/Rfi.plt");
    }

    void cleanupTestCase() {
        qInfo("%s: what comes by itself while the user types in another program\n%s",
              crv::journeys::windowManagerRuns() ? "with a window manager" : "without a window manager",
              qPrintable(table.join(QLatin1Char('\n'))));
    }

    // The run's steps while the user types elsewhere, then the File menu on
    // Display Results when they come back, once.
    void aRunGoesOnWhileTheUserTypesElsewhere() {
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("a run's steps"), j, largest_);
        QStringList stepsWhileAway;
        QTimer watch;
        QPointer<QWidget> progress;
        QObject::connect(&watch, &QTimer::timeout, qApp, [&] {
            if (!progress || !progress->isVisible() || !row.typist().started()) return;
            if (const QString step = stepText(progress); !stepsWhileAway.contains(step)) stepsWhileAway << step;
        });
        watch.start(20);
        bool menuOnce = false;
        const int status = j.run([&] {
            startRun(row, {QStringLiteral("Largest.dat")}, [&](QWidget* w) { progress = w; });
            // (The run goes on inside this wait, as the click starts it.)
            if (!row.whileAway([&] { return row.typist().started() && !frmProgress::inUse(); }, 300000)) return;
            row.typist().setRunning(false);
            const int typed = int(row.typist().words().size());
            if (!row.whileAway([&] { return row.typist().words().size() >= typed + 2; }, 20000)) return;
            saveScreen(QStringLiteral("two_programs_typing_done"));
            // Back in the program: the File menu opens on Display Results.
            row.comeBack(row.main()->statusBar());
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            menuOnce = menu->activeAction() && menu->activeAction()->objectName() == QLatin1String("mnuFileResults");
            saveScreen(QStringLiteral("two_programs_back_in_the_program"));
            menu->close();
            j.mainWindow()->close();
        });
        watch.stop();
        if (stepsWhileAway.size() < 2)
            row.fail(QStringLiteral("%1 step texts while the user was away").arg(stepsWhileAway.size()));
        if (!menuOnce) row.fail(QStringLiteral("the File menu did not open on Display Results"));
        QVERIFY2(row.finish(1, status), qPrintable(row.failures()));
        // The run itself ended whole.
        QVERIFY(!fs::exists(j.workspace() + "Output/Rfi.unfinished"));
        QVERIFY(fs::exists(j.workspace() + "Output/Rfi.txt"));
    }

    // The keyboard follows the pointer (no window manager, and the window
    // that had the keyboard closed): the user points at the other program
    // and types there while the run's steps come.
    void theKeyboardFollowingThePointer() {
        if (crv::journeys::windowManagerRuns() || qgetenv("CRV_WINDOW_MANAGER") == "twm")
            QSKIP("the keyboard follows the pointer where no window manager runs");
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("steps, the keyboard following the pointer"), j, largest_);
        const int status = j.run([&] {
            row.journey().whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                QVERIFY(chooseInBrowser(w, row.data(), QStringLiteral("Largest.dat")));
            });
            row.journey().whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                QTRY_VERIFY(w->isActiveWindow());
                crv::journeys::pointAt(row.other().box());
                crv::journeys::keyboardFollowsPointer();
                row.leave(false);
            });
            QVERIFY(clickMenu(row.main(), {"Simulation", "Run Simulation"}));
            if (!row.whileAway([&] { return row.typist().started() && !frmProgress::inUse(); }, 300000)) return;
            row.typist().setRunning(false);
            const int typed = int(row.typist().words().size());
            if (!row.whileAway([&] { return row.typist().words().size() >= typed + 2; }, 20000)) return;
            row.comeBack(row.main()->statusBar());
            QTRY_VERIFY(QApplication::activePopupWidget());  // the File menu, now that the user is back
            QApplication::activePopupWidget()->close();
            j.mainWindow()->close();
        });
        QVERIFY2(row.finish(1, status), qPrintable(row.failures()));
    }

    // The box at the end of a run whose case copy another program changed.
    void aFailedRunsBoxComesQuietly() {
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("a failed run's box"), j, largest_);
        const std::string copy = j.workspace() + "Output/Rfi.plt";
        QTimer edit;
        QObject::connect(&edit, &QTimer::timeout, qApp, [&] {
            // Once the grid is made, another program appends to the copy.
            if (row.typist().started() && fs::exists(j.workspace() + "Output/Rcvr_Loc.plx")) {
                std::ofstream(copy, std::ios::app) << " another case\r\n";
                edit.stop();
            }
        });
        edit.start(20);
        const int status = j.run([&] {
            row.boxes().expect(QStringLiteral("was replaced or changed"), [&](QMessageBox* box) {
                row.typist().setRunning(false);
                row.cameQuietly(box);
                row.comeBack(crv::journeys::buttonIn(box, QStringLiteral("OK")));
            });
            startRun(row, {QStringLiteral("Largest.dat")});
            QTRY_VERIFY_WITH_TIMEOUT(row.typist().started() && !frmProgress::inUse() &&
                                         !QApplication::activeModalWidget() && j.mainWindow()->isVisible(),
                                     300000);
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            j.mainWindow()->close();
        });
        QVERIFY2(row.finish(1, status), qPrintable(row.failures()));
    }

    // The box of a run refused because another run holds its folder, after
    // the case before it ran.
    void aRefusedRunsBoxComesQuietly() {
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("a refused run's box"), j, largest_);
        const QString held = QString::fromStdString(j.workspace() + "Output/SampleILS");
        QVERIFY(QDir().mkpath(held));
        QProcess holder;  // another run's hold on the folder
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("-x"), held, QStringLiteral("sleep"), QStringLiteral("600")});
        QVERIFY(holder.waitForStarted(5000));
        const int status = j.run([&] {
            row.boxes().expect(QStringLiteral("is in use by another run"), [&](QMessageBox* box) {
                row.typist().setRunning(false);
                row.cameQuietly(box);
                row.comeBack(crv::journeys::buttonIn(box, QStringLiteral("OK")));
            });
            startRun(row, {QStringLiteral("Largest.dat"), QStringLiteral("SampleILS.dat")});
            QTRY_VERIFY_WITH_TIMEOUT(row.typist().started() && !frmProgress::inUse() &&
                                         !QApplication::activeModalWidget() && j.mainWindow()->isVisible(),
                                     300000);
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            j.mainWindow()->close();
        });
        holder.kill();
        holder.waitForFinished(5000);
        QVERIFY2(row.finish(1, status), qPrintable(row.failures()));
    }

    // Cancel on the first of two cases, then the user turns away: the
    // second case's run comes by itself and goes on quietly.
    void theNextCaseAfterACancelGoesOnQuietly() {
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("the next case after a cancelled run"), j, largest_);
        fs::copy_file(row.data() + "Largest.dat", row.data() + "Largest2.dat");
        int shows = 0;
        const int status = j.run([&] {
            row.journey().whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                QVERIFY(crv::journeys::chooseRowsInBrowser(
                    w, {QStringLiteral("Largest.dat"), QStringLiteral("Largest2.dat")}));
            });
            j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                ++shows;
                QTRY_VERIFY(w->isActiveWindow());
                // The user cancels the first case, sees the main window back,
                // then turns away.
                clickOn(static_cast<frmProgress*>(w)->cancelButton());
                QTRY_VERIFY(static_cast<frmProgress*>(w)->Canceled());
                QTRY_VERIFY(row.main()->isActiveWindow());
                QTRY_COMPARE(keyboardHolder(), xWindowOf(row.main()));
                row.leave();
                j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* again) {
                    ++shows;
                    row.cameQuietly(again);
                });
            });
            QVERIFY(clickMenu(row.main(), {"Simulation", "Run Simulation"}));
            if (!row.whileAway([&] { return shows == 2 && !frmProgress::inUse(); }, 300000)) return;
            row.typist().setRunning(false);
            row.comeBack(row.main()->statusBar());
            QTRY_VERIFY(QApplication::activePopupWidget());  // the File menu, now that the user is back
            QApplication::activePopupWidget()->close();
            j.mainWindow()->close();
        });
        QVERIFY2(row.finish(1, status), qPrintable(row.failures()));
        // One case was cancelled and the other ran to its end.
        const bool first = fs::exists(j.workspace() + "Output/Largest/Rfi.txt"),
                   second = fs::exists(j.workspace() + "Output/Largest2/Rfi.txt");
        QVERIFY2(first != second, first ? "both ran to their end" : "neither ran to its end");
    }

    // Run, Print Results to a PDF file: the run, the printing and the box
    // that says where the pages went.
    void runAndPrintToItsClosingBox() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the print dialog offers it, not a PDF file");
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("Run, Print Results to its closing box"), j, largest_);
        // The sample case: the largest one's thousand plots would print for minutes.
        const QString pdf = QString::fromStdString(j.folder()) + QStringLiteral("printed.pdf");
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmFileSel"),
                        [&](QWidget* w) { QVERIFY(chooseInBrowser(w, row.data(), QStringLiteral("SampleILS.dat"))); });
            j.whenShown(QStringLiteral("QPrintDialog"), [&](QWidget* dialog) {
                auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                QVERIFY(file);
                crv::journeys::typeInto(file, pdf);
                QVERIFY(crv::journeys::clickButton(dialog, QStringLiteral("Print")));
            });
            j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                QTRY_VERIFY(w->isActiveWindow());
                row.leave();
            });
            row.boxes().expect(QStringLiteral("The pages were written to"), [&](QMessageBox* box) {
                row.typist().setRunning(false);
                row.cameQuietly(box);
                row.comeBack(crv::journeys::buttonIn(box, QStringLiteral("OK")));
            });
            QVERIFY(clickMenu(row.main(), {"Simulation", "Run, Print Results"}));
            QTRY_VERIFY_WITH_TIMEOUT(!row.held() || (!frmProgress::inUse() && !QApplication::activeModalWidget() &&
                                                     row.typist().words().size() > 2 && QFile::exists(pdf)),
                                     400000);
            QTRY_VERIFY_WITH_TIMEOUT(j.mainWindow()->isVisible() && !QApplication::activeModalWidget(), 30000);
            j.mainWindow()->close();
        });
        QVERIFY2(row.finish(1, status), qPrintable(row.failures()));
    }

    // The proponent list at the end of the FM search: the user clicks OK in
    // Proponent Data and turns at once to the other program.
    void aSearchsEndComesQuietly() {
        Journey j(Edition::Scientific);
        Row row(QStringLiteral("the list at a search's end"), j, largest_);
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmPropData"), [&](QWidget* w) {
                auto* f = static_cast<crv::main::qt::frmPropData*>(w);
                crv::journeys::typeInto(f->edit(crv::main::ProponentEntryModel::Latitude), QStringLiteral("N391815"));
                crv::journeys::typeInto(f->edit(crv::main::ProponentEntryModel::Longitude), QStringLiteral("W0774111"));
                QTRY_COMPARE_WITH_TIMEOUT(keyboardHolder(), xWindowOf(w), 5000);
                // A click on OK, and one in the other program: both made
                // before the program reads either.
                const QPoint ok = f->okButton()->mapToGlobal(f->okButton()->rect().center());
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y()),
                                   QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                   QString::number(row.other().box().x()), QString::number(row.other().box().y()),
                                   QStringLiteral("click"), QStringLiteral("1")});
                row.leave(false, false);
            });
            j.whenShown(QStringLiteral("frmPropSel"), [&](QWidget* w) {
                row.cameQuietly(w);
                row.comeBack(crv::journeys::buttonIn(w, QStringLiteral("Cancel")));
            });
            QVERIFY(clickMenu(row.main(), {"File", "New Proponent"}));
            QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0 && !QApplication::activeModalWidget(), 60000);
            j.mainWindow()->close();
        });
        QVERIFY2(row.finish(0, status), qPrintable(row.failures()));
    }
};

CRV_JOURNEY_MAIN(TwoProgramsJourney)
#include "two_programs_journey.moc"
