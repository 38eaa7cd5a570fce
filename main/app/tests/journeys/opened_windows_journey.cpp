// Every window the user opens has the keyboard, with another program on the
// desktop. Before each command the user types in the other program and
// comes back with a click, so that the window manager has that program next
// in line: as the program hides its main window for a tool, the window
// manager hands it the keyboard, which is no act of the user's. Each row
// names the window that must hold the keyboard; a word is typed there at
// 70 ms a key, through the X server, and must land in that window and not
// in the other program. Closing a window hands the keyboard to the window
// the user goes back to, which is checked the same way. The table of rows is
// printed at the end (held or failed, and why).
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
using crv::journeys::keyboardHolder;
using crv::journeys::Landing;
using crv::journeys::OtherProgram;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::journeys::typeInto;
using crv::journeys::typeWord;
using crv::journeys::xWindowOf;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

QString classOf(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The rows checked and how each went.
class KeyboardTable {
public:
    KeyboardTable(const OtherProgram& other, const Landing& landing) : other_(other), landing_(landing) {}

    // `w` was just opened (or brought back) by the user: within a moment
    // it holds the keyboard, and a word typed then lands in it.
    void mustHold(QWidget* w, const QString& row) {
        QString failure;
        const QString word = QStringLiteral("keys") + QString(QChar(char16_t('a' + rows_.size() % 26))) +
                             QString(QChar(char16_t('a' + rows_.size() / 26)));
        if (!w || !w->isVisible()) {
            failure = QStringLiteral("not shown");
        } else if (!QTest::qWaitFor([&] { return keyboardHolder() == xWindowOf(w); }, 5000)) {
            const QString holder = keyboardHolder();
            failure = QStringLiteral("the keyboard is %1")
                          .arg(holder == other_.window() ? QStringLiteral("the other program's") : holder);
        } else {
            // The word is to land in the window, not to edit one of its
            // fields (which would check it as it is left): no field of the
            // window has the focus while it is typed.
            if (QWidget* field = w->window()->focusWidget()) field->clearFocus();
            const QString otherBefore = other_.text();
            typeWord(word);
            const QString cls = classOf(w);
            (void)QTest::qWaitFor([&] { return landing_.in(cls).endsWith(word); }, 5000);
            if (!landing_.in(cls).endsWith(word)) failure = QStringLiteral("the word did not land in it");
            if (other_.text() != otherBefore) failure = QStringLiteral("the word went to the other program");
        }
        rows_ << Row{row, w ? classOf(w) : QStringLiteral("-"), failure};
    }

    QString print() const {
        QString out = QStringLiteral("%1 | %2 | %3\n")
                          .arg(QStringLiteral("row"), -58)
                          .arg(QStringLiteral("window"), -14)
                          .arg(QStringLiteral("keyboard"));
        for (const Row& r : rows_)
            out += QStringLiteral("%1 | %2 | %3\n")
                       .arg(r.row, -58)
                       .arg(r.window, -14)
                       .arg(r.failure.isEmpty() ? QStringLiteral("held") : QStringLiteral("FAILED: ") + r.failure);
        return out;
    }
    bool allHeld() const {
        return std::all_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.failure.isEmpty(); });
    }
    int size() const { return int(rows_.size()); }

private:
    struct Row {
        QString row, window, failure;
    };
    const OtherProgram& other_;
    const Landing& landing_;
    QList<Row> rows_;
};

// The user types a few letters in the other program, then comes back to the
// main window with a click on its status bar.
void elsewhereAndBack(OtherProgram& other, QMainWindow* main) {
    QVERIFY(other.turnTo());
    const QString before = other.text();
    typeWord(QStringLiteral("there"));
    QTRY_COMPARE(other.text(), before + QStringLiteral("there"));
    clickOn(main->statusBar());
    QTRY_COMPARE_WITH_TIMEOUT(keyboardHolder(), xWindowOf(main), 5000);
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
        Landing landing;
        BoxAnswers boxes;
        boxes.answer(QStringLiteral("Save your changes before exiting?"), QStringLiteral("No"));
        boxes.answer(QStringLiteral("Save data file before exiting?"), QStringLiteral("No"));
        boxes.answer(QStringLiteral("will be deleted"), QStringLiteral("OK"));
        boxes.answer(QStringLiteral("asterisk"), QStringLiteral("OK"));
        KeyboardTable table(other, landing);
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
                const QString name = QString::fromLatin1(tool);
                elsewhereAndBack(other, main);
                j.whenShown(name == QLatin1String("Simulation Test Points") ? QStringLiteral("frmRcvrPts")
                                                                            : QStringLiteral("frmUserData"),
                            [&, name](QWidget* editor) {
                                table.mustHold(editor, QStringLiteral("Tools > ") + name);
                                QVERIFY(clickMenu(editor, {"File", "Exit"}));
                            });
                QVERIFY(clickMenu(main, {"Tools", name}));
                QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0 && main->isVisible(), 30000);
                table.mustHold(main, QStringLiteral("Tools > ") + name + QStringLiteral(", closed: the main window"));
            }

            // A case opened: the file browser, then the case editor.
            elsewhereAndBack(other, main);
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                table.mustHold(browser, QStringLiteral("File > Open Data File: the file browser"));
                QVERIFY(chooseInBrowser(browser, data, QStringLiteral("SampleILS.dat")));
            });
            j.whenShown(QStringLiteral("frmDataEdit"), [&](QWidget* editor) {
                table.mustHold(editor, QStringLiteral("File > Open Data File: the case editor"));
                QVERIFY(clickMenu(editor, {"File", "Exit Editor"}));
            });
            QVERIFY(clickMenu(main, {"File", "Open Data File"}));
            QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0 && main->isVisible(), 30000);
            table.mustHold(main, QStringLiteral("File > Open Data File, editor closed: the main window"));

            // The dialogs of the Tools menu, left by Cancel.
            for (const char* dialog : {"Options", "Location of Files"}) {
                const QString name = QString::fromLatin1(dialog);
                elsewhereAndBack(other, main);
                j.whenShown(
                    name == QLatin1String("Options") ? QStringLiteral("frmOptions") : QStringLiteral("frmPaths"),
                    [&, name](QWidget* w) {
                        table.mustHold(w, QStringLiteral("Tools > ") + name);
                        QPushButton* cancel = nullptr;
                        if (auto* o = qobject_cast<crv::common::ui::frmOptions*>(w)) cancel = o->cancelButton();
                        if (auto* p = qobject_cast<crv::common::ui::frmPaths*>(w)) cancel = p->cancelButton();
                        QVERIFY(cancel);
                        clickOn(cancel);
                    });
                QVERIFY(clickMenu(main, {"Tools", name}));
                QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0, 30000);
                table.mustHold(main,
                               QStringLiteral("Tools > ") + name + QStringLiteral(", cancelled: the main window"));
            }

            // The plot parameters, left by Cancel; the two boxes of the
            // Tools and Help menus, left by OK.
            elsewhereAndBack(other, main);
            j.whenShown(QStringLiteral("CRV Plot Parameters"), [&](QWidget* w) {
                table.mustHold(w, QStringLiteral("Tools > Plot Parameters"));
                clickOn(crv::journeys::buttonIn(w, QStringLiteral("Cancel")));
            });
            QVERIFY(clickMenu(main, {"Tools", "Plot Parameters"}));
            QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0, 30000);
            table.mustHold(main, QStringLiteral("Tools > Plot Parameters, cancelled: the main window"));
            struct Box {
                QStringList menu;
                const char* phrase;
            } const inBoxes[] = {{{"Tools", "Dates of Database Files"}, "FM Station Database"},
                                 {{"Help", "About"}, "Version"}};
            for (const Box& b : inBoxes) {
                const QString row = b.menu.join(QStringLiteral(" > "));
                elsewhereAndBack(other, main);
                bool answered = false;
                boxes.expect(QString::fromLatin1(b.phrase), [&, row](QMessageBox* box) {
                    table.mustHold(box, row);
                    clickOn(crv::journeys::buttonIn(box, QStringLiteral("OK")));
                    answered = true;
                });
                QVERIFY(clickMenu(main, b.menu));
                QTRY_VERIFY_WITH_TIMEOUT(answered && !QApplication::activeModalWidget(), 30000);
                table.mustHold(main, row + QStringLiteral(", answered: the main window"));
            }

            // Display Results: the report viewer, then the plot window, each
            // from the file browser and back to it.
            elsewhereAndBack(other, main);
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                table.mustHold(browser, QStringLiteral("File > Display Results: the file browser"));
                QVERIFY(chooseInBrowser(browser, output, QStringLiteral("Rfi.txt")));
            });
            j.whenShown(QStringLiteral("frmReport"), [&](QWidget* report) {
                table.mustHold(report, QStringLiteral("File > Display Results: the report viewer"));
                QVERIFY(clickMenu(report, {"File", "Exit"}));
            });
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                table.mustHold(browser, QStringLiteral("Display Results, report closed: the file browser"));
                QVERIFY(chooseInBrowser(browser, output, plot));
            });
            j.whenShown(QStringLiteral("frmPlotScreen"), [&](QWidget* window) {
                whenPageShown(window, [&, window] {
                    table.mustHold(window, QStringLiteral("File > Display Results: the plot window"));
                    QVERIFY(clickMenu(window, {"File", "Exit"}));
                });
            });
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                table.mustHold(browser, QStringLiteral("Display Results, plot closed: the file browser"));
                clickOn(static_cast<crv::common::ui::frmFileSel*>(browser)->cancelButton());
            });
            QVERIFY(clickMenu(main, {"File", "Display Results"}));
            QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0 && main->isVisible(), 60000);
            table.mustHold(main, QStringLiteral("Display Results, browser cancelled: the main window"));

            // Help: a window beside the main window.
            elsewhereAndBack(other, main);
            QVERIFY(clickMenu(main, {"Help", "CRV Help"}));
            QWidget* help = crv::journeys::waitForWindow(QStringLiteral("HelpWindow"));
            table.mustHold(help, QStringLiteral("Help > CRV Help"));
            saveScreen(QStringLiteral("opened_windows_help"));
            if (help && crv::journeys::windowManagerRuns()) {
                // Its close box: the window manager's key for it.
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
                QTRY_VERIFY(!help->isVisible());
            } else if (help) {
                // Without a window manager there is no close box: a click on
                // the window, then the close it would have made.
                const int clicks = landing.clicksIn(QStringLiteral("HelpWindow"));
                clickOn(help);
                QTRY_VERIFY(landing.clicksIn(QStringLiteral("HelpWindow")) > clicks);
                help->close();
            }
            table.mustHold(main, QStringLiteral("Help closed: the main window"));

            // A new case, saved under another name: the case editor comes
            // back after the save dialog.
            elsewhereAndBack(other, main);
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
                table.mustHold(editor, QStringLiteral("File > New Proponent: the editor of the new case"));
                j.whenShown(QStringLiteral("QFileDialog"), [&](QWidget* dialog) {
                    table.mustHold(dialog, QStringLiteral("Save As in the new case's editor: the save dialog"));
                    QVERIFY(chooseFile(dialog, QString::fromStdString(data + "Keyboard2.dat")));
                });
                QVERIFY(clickMenu(editor, {"File", "Save As"}));
                QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0 && fs::exists(data + "Keyboard2.dat"), 20000);
                table.mustHold(editor, QStringLiteral("Save As, saved: the case editor"));
                QVERIFY(clickMenu(editor, {"File", "Exit Editor"}));
            });
            QVERIFY(clickMenu(main, {"File", "New Proponent"}));
            QTRY_VERIFY_WITH_TIMEOUT(j.pendingSteps() == 0 && main->isVisible(), 60000);
            table.mustHold(main, QStringLiteral("New case's editor closed: the main window"));
            saveScreen(QStringLiteral("opened_windows_done"));
            main->close();
        });
        qInfo("%s: who has the keyboard\n%s",
              crv::journeys::windowManagerRuns() ? "with a window manager" : "without a window manager",
              qPrintable(table.print()));
        QCOMPARE(status, 0);
        QVERIFY2(table.size() >= 31, qPrintable(table.print()));
        QVERIFY2(table.allHeld(), qPrintable(table.print()));
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.unexpected().join(QStringLiteral("; "))));
    }
};

CRV_JOURNEY_MAIN(OpenedWindowsJourney)
#include "opened_windows_journey.moc"
