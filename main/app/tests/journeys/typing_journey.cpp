// Typing in the running program, through the X server and the window manager
// when there is one. A key goes into the table cell being edited however the
// focus left the table and came back; a character key held with Alt types
// nothing into a box (an Alt+O meant as OK least of all), while upper-case
// boxes take every letter of the code page as its capital; what the boxes
// show is what the files and the settings get.
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include "journey_harness.h"

using crv::journeys::caseEditorField;
using crv::journeys::clickAsAUser;
using crv::journeys::contentsOf;
using crv::journeys::Journey;
using crv::journeys::pressKeys;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::journeys::typeText;
using crv::resources::Edition;

namespace {

// z caron, oe, y diaeresis and e acute, and their capitals.
const QString smallLetters = QString(QChar(0x017E)) + QChar(0x0153) + QChar(0x00FF) + QChar(0x00E9);
const QString capitals = QString(QChar(0x017D)) + QChar(0x0152) + QChar(0x0178) + QChar(0x00C9);
const std::string capitalBytes = "\x8E\x8C\x9F\xC9";  // the same in the files

QLineEdit* descriptionBox(QWidget* editor) {
    for (auto* l : editor->findChildren<QLineEdit*>())
        if (l->parentWidget() && l->parentWidget()->property("title").toString() == QLatin1String("Description"))
            return l;
    return nullptr;
}

// The description, the cell at `index`, the description again, the same
// cell, then `key`: what the cell editor holds afterwards.
QString clickBackAndType(QTableView* grid, QLineEdit* cell, QLineEdit* description, const QModelIndex& index,
                         const QString& key) {
    const QPoint at = grid->visualRect(index).center();
    for (int round = 0; round < 2; ++round) {
        clickAsAUser(description);
        if (!QTest::qWaitFor([&] { return description->hasFocus(); })) return QStringLiteral("(no description)");
        clickAsAUser(grid->viewport(), at);
        if (!QTest::qWaitFor([&] { return cell->hasFocus() && cell->isVisible(); }))
            return QStringLiteral("(no editor)");
    }
    pressKeys(key);
    return cell->text();
}

void showPage(QWidget* editor, int page) {
    auto* tabs = editor->findChild<QTabBar*>();
    QVERIFY(tabs);
    clickAsAUser(tabs, tabs->tabRect(page).center());
    QTRY_COMPARE(tabs->currentIndex(), page);
}

// File > Open Data File on the sample ILS case, `step` in its editor, then
// back in the main window and out of the program.
void inTheSampleCase(Journey& j, const std::function<void(QWidget*)>& step) {
    j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
        QVERIFY(crv::journeys::chooseInBrowser(w, j.workspace() + "Data", QStringLiteral("SampleILS.dat")));
    });
    j.whenShown(QStringLiteral("frmDataEdit"), step);
    QVERIFY(triggerMenu(j.mainWindow(), {"File", "Open Data File"}));
    QTRY_COMPARE(j.pendingSteps(), 0);
    QTRY_VERIFY(j.mainWindow()->isVisible());
    j.mainWindow()->close();
}

}  // namespace

class TypingJourney : public QObject {
    Q_OBJECT
private slots:
    // Tools > Radiation Patterns: the 40 degree cell, the description, the
    // same cell again, a digit: three times over. Then Tab out and Shift+Tab
    // back, and the help window and a click back into the cell: each time
    // the digit goes into the cell. The same for a receiver point's height.
    void theCellTakesTheKeyWhenTheFocusComesBack() {
        Journey j(Edition::Scientific);
        QStringList failures;
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmUserData"), [&](QWidget* editor) {
                auto* grid = editor->findChild<QTableView*>(QStringLiteral("flxUserData"));
                auto* cell = editor->findChild<QLineEdit*>(QStringLiteral("mskEditInCell"));
                QLineEdit* description = descriptionBox(editor);
                QVERIFY(grid && cell && description);
                // The description, a cell, the description again, the same
                // cell: the digit goes into the cell (40, 50 and 60 degrees).
                const QPoint at40 = grid->visualRect(grid->model()->index(4, 1)).center();
                for (const auto& [row, key] : {std::pair{4, "3"}, {5, "8"}, {6, "9"}}) {
                    const QString shown = clickBackAndType(grid, cell, description, grid->model()->index(row, 1),
                                                           QString::fromLatin1(key));
                    if (shown != QLatin1String(key))
                        failures << QStringLiteral("click back, %1: %2").arg(QLatin1String(key), shown);
                }
                clickAsAUser(grid->viewport(), at40);
                QTRY_VERIFY(cell->hasFocus());
                pressKeys(QStringLiteral("Tab"));
                QTRY_VERIFY(description->hasFocus());
                pressKeys(QStringLiteral("shift+Tab"));
                QTRY_VERIFY(cell->hasFocus());
                pressKeys(QStringLiteral("5"));
                if (cell->text() != QLatin1String("5")) failures << QStringLiteral("Shift+Tab: ") + cell->text();
                for (const auto& [row, value] : {std::pair{4, "3.00"}, {5, "8.00"}, {6, "9.00"}})
                    if (grid->model()->index(row, 1).data().toString().trimmed() != QLatin1String(value))
                        failures << QStringLiteral("row %1 holds %2")
                                        .arg(row)
                                        .arg(grid->model()->index(row, 1).data().toString());
                // Another window, and a click back into the cell.
                pressKeys(QStringLiteral("alt+h"));  // a key held with Alt that a menu takes
                QWidget* help = crv::journeys::waitForWindow(QStringLiteral("HelpWindow"));
                QVERIFY(help);
                // Once it has the keyboard: a window manager activates a new
                // window a moment after it is shown.
                QVERIFY(QTest::qWaitForWindowActive(help));
                clickAsAUser(cell, cell->rect().center());
                // The window manager activates the window clicked on; where
                // none runs (offscreen, a bare X server) the journey does.
                if (!QTest::qWaitForWindowActive(editor, 2000)) editor->activateWindow();
                QTRY_VERIFY(cell->hasFocus());
                const QString before = cell->text();
                pressKeys(QStringLiteral("6"));
                if (cell->text().size() != before.size() + 1 || !cell->text().contains(QLatin1Char('6')))
                    failures << QStringLiteral("another window: %1 after %2").arg(cell->text(), before);
                // A key held with Alt types nothing.
                const QString shown = cell->text();
                pressKeys(QStringLiteral("alt+z alt+q"));
                if (cell->text() != shown) failures << QStringLiteral("Alt in the cell: ") + cell->text();
                saveScreen(QStringLiteral("typing_pattern_cell"));
                help->close();
                j.answerMessageBox(QMessageBox::No);
                QVERIFY(triggerMenu(editor, {"File", "Exit"}));
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"Tools", "Radiation Patterns"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            QTRY_VERIFY(j.mainWindow()->isVisible());

            j.whenShown(QStringLiteral("frmRcvrPts"), [&](QWidget* editor) {
                auto* grid = editor->findChild<QTableView*>(QStringLiteral("flxUserData"));
                auto* cell = editor->findChild<QLineEdit*>(QStringLiteral("mskEditInCell"));
                QLineEdit* description = descriptionBox(editor);
                QVERIFY(grid && cell && description);
                for (const char* key : {"4", "7"}) {
                    const QString shown =
                        clickBackAndType(grid, cell, description, grid->model()->index(2, 3), QString::fromLatin1(key));
                    if (shown != QLatin1String(key))
                        failures << QStringLiteral("height, %1: %2").arg(QLatin1String(key), shown);
                }
                saveScreen(QStringLiteral("typing_points_cell"));
                j.answerMessageBox(QMessageBox::No);
                QVERIFY(triggerMenu(editor, {"File", "Exit"}));
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"Tools", "Simulation Test Points"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            QTRY_VERIFY(j.mainWindow()->isVisible());
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // Navaid > Manual Entry: "ab", Alt+Z, Alt+Q and four letters of the code
    // page in the airspace case, then Alt+O meant as OK: the box shows the
    // letters in capitals and nothing else, and the settings get just that.
    void altKeysTypeNothingInTheNewCaseDialog() {
        Journey j(Edition::Field);
        QString typed;
        bool stillOpen = false;
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmNavData"), [&](QWidget* d) {
                auto* name = d->findChild<QLineEdit*>(QStringLiteral("txtEditBox8"));
                QVERIFY(name);
                clickAsAUser(name);
                QTRY_VERIFY(name->hasFocus());
                typeText(QStringLiteral("ab"));
                pressKeys(QStringLiteral("alt+z alt+q"));
                typeText(smallLetters);
                pressKeys(QStringLiteral("alt+o"));
                typed = name->text();
                stillOpen = d->isVisible();
                saveScreen(QStringLiteral("typing_manual_entry"));
                clickAsAUser(d->findChild<QPushButton*>(QStringLiteral("cmdOK")));
            });
            j.whenShown(QStringLiteral("frmSrchPar"),
                        [&](QWidget* d) { QVERIFY(crv::journeys::clickButton(d, QStringLiteral("OK"))); });
            // The new case's name: the journey stops here.
            j.whenShown(QStringLiteral("QFileDialog"), [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
            QVERIFY(triggerMenu(j.mainWindow(), {"Navaid", "Manual Entry"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            QTRY_VERIFY(j.mainWindow()->isVisible());
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        QCOMPARE(typed, QStringLiteral("AB") + capitals);
        QVERIFY(stillOpen);
        const std::string settings = contentsOf(j.settingsFile());
        QVERIFY2(settings.find("Airspace Case=AB" + capitalBytes) != std::string::npos, settings.c_str());
    }

    // The case editor on SampleILS: the airspace case, an RF source's call
    // letters and a list take nothing from keys held with Alt, the upper-case
    // box takes the code page's letters as capitals, and the saved file holds
    // the case name as shown.
    void altKeysTypeNothingInTheCaseEditor() {
        Journey j(Edition::Scientific);
        const std::string file = j.workspace() + "Data/SampleILS.dat";
        QStringList failures;
        const int status = j.run([&] {
            inTheSampleCase(j, [&](QWidget* editor) {
                auto* name = qobject_cast<QLineEdit*>(caseEditorField(editor, QStringLiteral("Airspace Case")));
                QVERIFY(name);
                clickAsAUser(name);
                QTRY_VERIFY(name->hasFocus());
                pressKeys(QStringLiteral("ctrl+a"));
                typeText(QStringLiteral("ab"));
                pressKeys(QStringLiteral("alt+z alt+q"));
                typeText(smallLetters);
                pressKeys(QStringLiteral("alt+o"));
                if (name->text() != QStringLiteral("AB") + capitals)
                    failures << QStringLiteral("case: ") + name->text();
                saveScreen(QStringLiteral("typing_case_editor_name"));

                showPage(editor, 2);
                auto* table = editor->findChild<QTableView*>(QStringLiteral("flxRFSrc"));
                auto* callLetters = editor->findChild<QLineEdit*>(QStringLiteral("txtEditBox"));
                QVERIFY(table && callLetters);
                clickAsAUser(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
                QTRY_VERIFY(table->hasFocus());
                pressKeys(QStringLiteral("alt+z"));  // on the table: opens no editor
                if (callLetters->hasFocus()) failures << QStringLiteral("Alt on the table opened the editor");
                typeText(QStringLiteral("ab"));
                QTRY_VERIFY(callLetters->hasFocus());
                pressKeys(QStringLiteral("alt+z alt+q"));
                typeText(QString(QChar(0x0161)));  // s caron
                if (callLetters->text() != QStringLiteral("AB") + QChar(0x0160))
                    failures << QStringLiteral("call letters: ") + callLetters->text();
                saveScreen(QStringLiteral("typing_case_editor_cell"));
                pressKeys(QStringLiteral("Escape"));

                showPage(editor, 3);
                auto* grid = qobject_cast<QComboBox*>(caseEditorField(editor, QStringLiteral("Grid Type")));
                QVERIFY(grid);
                // The page gives its first field the focus.
                QTRY_VERIFY(grid->hasFocus());
                const QString chosen = grid->currentText();
                pressKeys(QStringLiteral("alt+v alt+2"));
                if (grid->currentText() != chosen) failures << QStringLiteral("grid type: ") + grid->currentText();

                pressKeys(QStringLiteral("ctrl+s"));
                QVERIFY(triggerMenu(editor, {"File", "Exit Editor"}));
            });
        });
        QCOMPARE(status, 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QVERIFY2(contentsOf(file).find(" AB" + capitalBytes + "         ") != std::string::npos,
                 contentsOf(file).c_str());
    }

    // The Navaid Data page asks before a field of the search's data changes,
    // on the first key typed. Typed on at a typist's pace (70 ms a key) or in
    // a burst that comes before the window manager has handed the question
    // the keyboard, "300" then Return answers Yes and leaves 300 in the
    // field and, saved, in the file; Escape instead leaves the field as it was.
    void aNumberTypedThroughTheQuestionIsKeptWhole() {
        if (!crv::journeys::onXServer()) QSKIP("needs an X server and xdotool (run on xvfb)");
        Journey j(Edition::Scientific);
        const std::string file = j.workspace() + "Data/SampleILS.dat";
        QStringList failures;
        std::string saved;
        const int status = j.run([&] {
            inTheSampleCase(j, [&](QWidget* editor) {
                showPage(editor, 1);
                auto* heading = qobject_cast<QLineEdit*>(caseEditorField(editor, QStringLiteral("Runway Heading")));
                QVERIFY(heading);
                struct Typing {
                    int delayMs;
                    const char* digits;
                    const char* answer;
                    const char* shown;
                };
                for (const Typing t : {Typing{70, "300", "Return", "300"}, Typing{1, "310", "Return", "310"},
                                       Typing{70, "255", "Escape", "310"}}) {
                    clickAsAUser(heading);
                    QTRY_VERIFY(heading->hasFocus());
                    pressKeys(QStringLiteral("ctrl+a"));
                    QProcess typist;
                    // The question comes on the first digit; the answer once
                    // the typist is done.
                    j.whenShown(QStringLiteral("QMessageBox"), [&](QWidget*) {
                        QTRY_COMPARE_WITH_TIMEOUT(typist.state(), QProcess::NotRunning, 10000);
                        pressKeys(QLatin1String(t.answer));
                    });
                    typist.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                             QString::number(t.delayMs), QLatin1String(t.digits)});
                    QTRY_COMPARE_WITH_TIMEOUT(typist.state(), QProcess::NotRunning, 10000);
                    QTRY_VERIFY(!QApplication::activeModalWidget());
                    QCOMPARE(j.pendingSteps(), 0);
                    QTRY_VERIFY(heading->hasFocus());
                    if (heading->text() != QLatin1String(t.shown))
                        failures << QStringLiteral("%1 at %2 ms then %3: %4")
                                        .arg(QLatin1String(t.digits))
                                        .arg(t.delayMs)
                                        .arg(QLatin1String(t.answer), heading->text());
                    saveScreen(QStringLiteral("typing_through_the_question_%1").arg(QLatin1String(t.digits)));
                    pressKeys(QStringLiteral("Tab"));  // the edit ends; the next one asks again
                    QTRY_VERIFY(!heading->hasFocus());
                }
                pressKeys(QStringLiteral("ctrl+s"));
                QVERIFY(triggerMenu(editor, {"File", "Exit Editor"}));
            });
        });
        QCOMPARE(status, 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        // The navaid line (the file's second) holds the heading in columns 6-8.
        const std::string text = contentsOf(file);
        const std::size_t line2 = text.find('\n') + 1;
        QCOMPARE(QString::fromStdString(text.substr(line2 + 5, 3)), QStringLiteral("310"));
    }
};

CRV_JOURNEY_MAIN(TypingJourney)
#include "typing_journey.moc"
