// Every window the user opens has the keyboard, with another program on the
// desktop. Before each command the user types in the other program and
// comes back with a click, so that the window manager has that program next
// in line: as the program hides its main window for a tool, the window
// manager hands it the keyboard, which is no act of the user's. Each row
// names the window that must hold the keyboard; a word is typed there at
// 70 ms a key, through the X server, and must land in that window and not
// in the other program. Closing a window hands the keyboard to the window
// the user goes back to, which is checked the same way. The first row that
// fails ends the journey there; the table of rows is printed then, or at the
// end.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/common/ui/qt/frm_options.h"
#include "crv/common/ui/qt/frm_paths.h"
#include "crv/main/dialogs/qt/frm_nav_sel.h"
#include "crv/main/dialogs/qt/frm_prop_data.h"
#include "crv/main/dialogs/qt/frm_prop_sel.h"
#include "crv/main/dialogs/qt/frm_srch_par.h"
#include "crv/main/dialogs/qt/selection_list.h"
#include "crv/viewers/plot_window/qt/frm_plot_screen.h"
#include "desktop_user.h"
#include "journey_harness.h"

using crv::journeys::BoxAnswers;
using crv::journeys::chooseFile;
using crv::journeys::chooseInBrowser;
using crv::journeys::clickMenu;
using crv::journeys::clickOn;
using crv::journeys::Journey;
using crv::journeys::KeyboardCheck;
using crv::journeys::keyboardHolder;
using crv::journeys::OtherProgram;
using crv::journeys::saveScreen;
using crv::journeys::Table;
using crv::journeys::triggerMenu;
using crv::journeys::typeInto;
using crv::journeys::typeWord;
using crv::journeys::xWindowOf;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

// The user types a few letters in the other program, then comes back to the
// main window with a click on its status bar. A failure is the row `next`'s.
bool elsewhereAndBack(Journey& j, Table& table, OtherProgram& other, QMainWindow* main, const QString& next) {
    const QString row = QStringLiteral("back from the other program for ") + next;
    if (!other.turnTo()) return table.add(j, row, {}, {QStringLiteral("the other program did not get the keyboard")});
    const QString before = other.text();
    typeWord(QStringLiteral("there"));
    if (!table.waitFor(
            j, row, [&] { return other.text() == before + QStringLiteral("there"); }, 5000))
        return false;
    clickOn(main->statusBar());
    return table.waitFor(
        j, row, [&] { return keyboardHolder() == xWindowOf(main); }, 5000);
}

// The plot window draws its page once it is shown, its menus greyed
// meanwhile: the user waits for the page before doing anything there.
void whenPageShown(QWidget* window, std::function<void()> then) {
    auto* plot = static_cast<crv::viewers::frmPlotScreen*>(window);
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [plot, poll, then] {
        if (plot->controller().busy() || !plot->controller().currentPage().Built) return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(10);
}

// A plot file of the sample case's run (not a search file).
QString aPlotIn(const std::string& folder) {
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*.plt")}, QDir::Files))
        if (!name.contains(QLatin1Char('@')) && name != QLatin1String("Rfi.plt")) return name;
    return {};
}

}  // namespace

class OpenedWindowsJourney : public QObject {
    Q_OBJECT
private slots:
    void everyWindowTheUserOpensHasTheKeyboard() {
        if (!crv::journeys::onXServer()) QSKIP("needs an X server and xdotool (run on xvfb)");
        Journey j(Edition::Scientific);
        const std::string data = j.workspace() + "Data/";
        const std::string output = j.workspace() + "Output/";
        OtherProgram other(QString::fromStdString(j.folder()));
        QVERIFY2(other.up(), "the other program's window did not show");
        BoxAnswers boxes;
        boxes.answer(QStringLiteral("Save your changes before exiting?"), QStringLiteral("No"));
        boxes.answer(QStringLiteral("Save data file before exiting?"), QStringLiteral("No"));
        boxes.answer(QStringLiteral("will be deleted"), QStringLiteral("OK"));
        boxes.answer(QStringLiteral("asterisk"), QStringLiteral("OK"));
        Table table(QStringLiteral("Who has the keyboard, under ") + crv::journeys::windowManagerName());
        KeyboardCheck keyboard(j, table, other);
        boxes.onUnexpected(
            [&](const QString& text) { table.add(j, QStringLiteral("a box nobody expected"), text, {text}); });
        QMainWindow* main = j.mainWindow();

        const int status = j.run([&] {
            // Results to display: the sample case, run as any command.
            j.whenShown(QStringLiteral("frmFileSel"),
                        [&](QWidget* w) { QVERIFY(chooseInBrowser(w, data, QStringLiteral("SampleILS.dat"))); });
            QVERIFY(triggerMenu(main, {"Simulation", "Run Simulation"}));
            QTRY_VERIFY(QApplication::activePopupWidget());  // the File menu after the run
            QApplication::activePopupWidget()->close();
            const QString plot = aPlotIn(output);
            QVERIFY(!plot.isEmpty());

            // The tools: each replaces the main window, which comes back.
            for (const char* tool : {"Simulation Test Points", "Radiation Patterns", "Calibration Data"}) {
                const QString row = QStringLiteral("Tools > ") + QString::fromLatin1(tool);
                if (!elsewhereAndBack(j, table, other, main, row)) return;
                j.whenShown(QString::fromLatin1(tool) == QLatin1String("Simulation Test Points")
                                ? QStringLiteral("frmRcvrPts")
                                : QStringLiteral("frmUserData"),
                            [&, row](QWidget* editor) {
                                if (keyboard.mustHold(editor, row)) QVERIFY(clickMenu(editor, {"File", "Exit"}));
                            });
                QVERIFY(clickMenu(main, {"Tools", QString::fromLatin1(tool)}));
                if (!table.waitFor(
                        j, row + QStringLiteral(", closed"), [&] { return j.pendingSteps() == 0 && main->isVisible(); },
                        30000) ||
                    !keyboard.mustHold(main, row + QStringLiteral(", closed: the main window")))
                    return;
            }

            // A case opened: the file browser, then the case editor.
            if (!elsewhereAndBack(j, table, other, main, QStringLiteral("File > Open Data File"))) return;
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                if (keyboard.mustHold(browser, QStringLiteral("File > Open Data File: the file browser")))
                    QVERIFY(chooseInBrowser(browser, data, QStringLiteral("SampleILS.dat")));
            });
            j.whenShown(QStringLiteral("frmDataEdit"), [&](QWidget* editor) {
                if (keyboard.mustHold(editor, QStringLiteral("File > Open Data File: the case editor")))
                    QVERIFY(clickMenu(editor, {"File", "Exit Editor"}));
            });
            QVERIFY(clickMenu(main, {"File", "Open Data File"}));
            if (!table.waitFor(
                    j, QStringLiteral("File > Open Data File, editor closed"),
                    [&] { return j.pendingSteps() == 0 && main->isVisible(); }, 30000) ||
                !keyboard.mustHold(main, QStringLiteral("File > Open Data File, editor closed: the main window")))
                return;

            // The dialogs of the Tools menu, left by Cancel.
            for (const char* dialog : {"Options", "Location of Files"}) {
                const QString name = QString::fromLatin1(dialog);
                const QString row = QStringLiteral("Tools > ") + name;
                if (!elsewhereAndBack(j, table, other, main, row)) return;
                j.whenShown(
                    name == QLatin1String("Options") ? QStringLiteral("frmOptions") : QStringLiteral("frmPaths"),
                    [&, row](QWidget* w) {
                        if (!keyboard.mustHold(w, row)) return;
                        QPushButton* cancel = nullptr;
                        if (auto* o = qobject_cast<crv::common::ui::frmOptions*>(w)) cancel = o->cancelButton();
                        if (auto* p = qobject_cast<crv::common::ui::frmPaths*>(w)) cancel = p->cancelButton();
                        QVERIFY(cancel);
                        clickOn(cancel);
                    });
                QVERIFY(clickMenu(main, {"Tools", name}));
                if (!table.waitFor(
                        j, row + QStringLiteral(", cancelled"), [&] { return j.pendingSteps() == 0; }, 30000) ||
                    !keyboard.mustHold(main, row + QStringLiteral(", cancelled: the main window")))
                    return;
            }

            // The plot parameters, left by Cancel; the two boxes of the
            // Tools and Help menus, left by OK.
            if (!elsewhereAndBack(j, table, other, main, QStringLiteral("Tools > Plot Parameters"))) return;
            j.whenShown(QStringLiteral("CRV Plot Parameters"), [&](QWidget* w) {
                if (keyboard.mustHold(w, QStringLiteral("Tools > Plot Parameters")))
                    clickOn(crv::journeys::buttonIn(w, QStringLiteral("Cancel")));
            });
            QVERIFY(clickMenu(main, {"Tools", "Plot Parameters"}));
            if (!table.waitFor(
                    j, QStringLiteral("Tools > Plot Parameters, cancelled"), [&] { return j.pendingSteps() == 0; },
                    30000) ||
                !keyboard.mustHold(main, QStringLiteral("Tools > Plot Parameters, cancelled: the main window")))
                return;
            struct Box {
                QStringList menu;
                const char* phrase;
            } const inBoxes[] = {{{"Tools", "Dates of Database Files"}, "FM Station Database"},
                                 {{"Help", "About"}, "Version"}};
            for (const Box& b : inBoxes) {
                const QString row = b.menu.join(QStringLiteral(" > "));
                if (!elsewhereAndBack(j, table, other, main, row)) return;
                bool answered = false;
                boxes.expect(QString::fromLatin1(b.phrase), [&, row](QMessageBox* box) {
                    answered = true;
                    if (keyboard.mustHold(box, row)) clickOn(crv::journeys::buttonIn(box, QStringLiteral("OK")));
                });
                QVERIFY(clickMenu(main, b.menu));
                if (!table.waitFor(
                        j, row + QStringLiteral(", answered"),
                        [&] { return answered && !QApplication::activeModalWidget(); }, 30000) ||
                    !keyboard.mustHold(main, row + QStringLiteral(", answered: the main window")))
                    return;
            }

            // Display Results: the report viewer, then the plot window, each
            // from the file browser and back to it.
            if (!elsewhereAndBack(j, table, other, main, QStringLiteral("File > Display Results"))) return;
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                if (keyboard.mustHold(browser, QStringLiteral("File > Display Results: the file browser")))
                    QVERIFY(chooseInBrowser(browser, output, QStringLiteral("Rfi.txt")));
            });
            j.whenShown(QStringLiteral("frmReport"), [&](QWidget* report) {
                if (keyboard.mustHold(report, QStringLiteral("File > Display Results: the report viewer")))
                    QVERIFY(clickMenu(report, {"File", "Exit"}));
            });
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                if (keyboard.mustHold(browser, QStringLiteral("Display Results, report closed: the file browser")))
                    QVERIFY(chooseInBrowser(browser, output, plot));
            });
            j.whenShown(QStringLiteral("frmPlotScreen"), [&](QWidget* window) {
                whenPageShown(window, [&, window] {
                    if (keyboard.mustHold(window, QStringLiteral("File > Display Results: the plot window")))
                        QVERIFY(clickMenu(window, {"File", "Exit"}));
                });
            });
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                if (keyboard.mustHold(browser, QStringLiteral("Display Results, plot closed: the file browser")))
                    clickOn(static_cast<crv::common::ui::frmFileSel*>(browser)->cancelButton());
            });
            QVERIFY(clickMenu(main, {"File", "Display Results"}));
            if (!table.waitFor(
                    j, QStringLiteral("Display Results, browser cancelled"),
                    [&] { return j.pendingSteps() == 0 && main->isVisible(); }, 60000) ||
                !keyboard.mustHold(main, QStringLiteral("Display Results, browser cancelled: the main window")))
                return;

            // Help: a window beside the main window.
            if (!elsewhereAndBack(j, table, other, main, QStringLiteral("Help > CRV Help"))) return;
            QVERIFY(clickMenu(main, {"Help", "CRV Help"}));
            QWidget* help = crv::journeys::waitForWindow(QStringLiteral("HelpWindow"));
            if (!keyboard.mustHold(help, QStringLiteral("Help > CRV Help"))) return;
            saveScreen(QStringLiteral("opened_windows_help"));
            if (crv::journeys::windowManagerAnnounced()) {
                // Its close box: the window manager's key for it.
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
            } else {
                // Without a close key (twm) or a window manager at all: a
                // click on the window, then the close the close box makes.
                const int clicks = keyboard.landing().clicksIn(QStringLiteral("HelpWindow"));
                clickOn(help);
                if (!table.waitFor(
                        j, QStringLiteral("a click on Help"),
                        [&] { return keyboard.landing().clicksIn(QStringLiteral("HelpWindow")) > clicks; }, 5000))
                    return;
                help->close();
            }
            if (!table.waitFor(
                    j, QStringLiteral("Help closed"), [&] { return !help->isVisible(); }, 5000) ||
                !keyboard.mustHold(main, QStringLiteral("Help closed: the main window")))
                return;

            // A new case, saved under another name: the case editor comes
            // back after the save dialog.
            if (!elsewhereAndBack(j, table, other, main, QStringLiteral("File > New Proponent"))) return;
            j.whenShown(QStringLiteral("frmPropData"), [&](QWidget* w) {
                auto* f = static_cast<crv::main::qt::frmPropData*>(w);
                typeInto(f->edit(crv::main::ProponentEntryModel::Latitude), QStringLiteral("N391815"));
                typeInto(f->edit(crv::main::ProponentEntryModel::Longitude), QStringLiteral("W0774111"));
                QTest::mouseClick(f->okButton(), Qt::LeftButton);
            });
            j.whenShown(QStringLiteral("frmPropSel"), [&](QWidget* w) {
                QTest::mouseClick(static_cast<crv::main::qt::frmPropSel*>(w)->okButton(), Qt::LeftButton);
            });
            j.whenShown(QStringLiteral("frmNavSel"), [&](QWidget* w) {
                auto* f = static_cast<crv::main::qt::frmNavSel*>(w);
                const auto* model = f->list()->model();
                for (int row = 0; row < model->rowCount(); ++row)
                    if (model->index(row, 0).data().toString().contains(QLatin1String("QKV")))
                        f->list()->selectRow(row);
                QTest::mouseClick(f->okButton(), Qt::LeftButton);
            });
            j.whenShown(QStringLiteral("frmSrchPar"), [&](QWidget* w) {
                QTest::mouseClick(static_cast<crv::main::qt::frmSrchPar*>(w)->okButton(), Qt::LeftButton);
            });
            j.whenShown(QStringLiteral("QFileDialog"),
                        [&](QWidget* w) { QVERIFY(chooseFile(w, QString::fromStdString(data + "Keyboard.dat"))); });
            j.whenShown(QStringLiteral("frmDataEdit"), [&](QWidget* editor) {
                if (!keyboard.mustHold(editor, QStringLiteral("File > New Proponent: the editor of the new case")))
                    return;
                j.whenShown(QStringLiteral("QFileDialog"), [&](QWidget* dialog) {
                    if (keyboard.mustHold(dialog, QStringLiteral("Save As in the new case's editor: the save dialog")))
                        QVERIFY(chooseFile(dialog, QString::fromStdString(data + "Keyboard2.dat")));
                });
                QVERIFY(clickMenu(editor, {"File", "Save As"}));
                if (!table.waitFor(
                        j, QStringLiteral("Save As, saved"),
                        [&] { return j.pendingSteps() == 0 && fs::exists(data + "Keyboard2.dat"); }, 20000) ||
                    !keyboard.mustHold(editor, QStringLiteral("Save As, saved: the case editor")))
                    return;
                QVERIFY(clickMenu(editor, {"File", "Exit Editor"}));
            });
            QVERIFY(clickMenu(main, {"File", "New Proponent"}));
            if (!table.waitFor(
                    j, QStringLiteral("New case's editor closed"),
                    [&] { return j.pendingSteps() == 0 && main->isVisible(); }, 60000) ||
                !keyboard.mustHold(main, QStringLiteral("New case's editor closed: the main window")))
                return;
            saveScreen(QStringLiteral("opened_windows_done"));
            main->close();
        });
        table.print();
        if (QTest::currentTestFailed()) return;  // at a row, which said why
        QCOMPARE(status, 0);
        QVERIFY2(table.size() >= 31, qPrintable(table.text()));
        QVERIFY2(table.allHeld(), qPrintable(table.text()));
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.unexpected().join(QStringLiteral("; "))));
    }
};

CRV_JOURNEY_MAIN(OpenedWindowsJourney)
#include "opened_windows_journey.moc"
