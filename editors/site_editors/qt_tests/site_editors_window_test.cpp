// Both site editors driven through their windows offscreen: open, edit in the
// table, switch kind or format, save, reopen and compare bytes. Pictures of
// each editor kind go to build/snapshots/editors/.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <memory>

#include "crv/common/configuration.h"
#include "crv/common/ui/qt/box_keys.h"
#include "crv/common/ui/qt/lat_lon_edit.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/editors/site_editors/qt/frm_rcvr_pts.h"
#include "crv/editors/site_editors/qt/frm_user_data.h"
#include "crv/editors/site_editors/qt/qt_site_editor_host.h"
#include "crv/testing/files.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"
#include "crv/testing/qt/show_active.h"
#include "fake_host.h"

using namespace crv::editors;
using crv::common::MessageAnswer;
using test::FakeHost;
using crv::testing::showActive;

namespace {
void snap(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    crv::testing::saveSnapshot(&w, QString("editors/") + name);
}
void typeInCell(CellEditing& cells, const QString& text) {
    QLineEdit* e = cells.editor();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}
// One character as a keyboard sends it: QTest types only ASCII.
void typeChar(QWidget* w, char16_t u) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(u)));
    QApplication::sendEvent(w, &press);
}
}  // namespace

class SiteEditorsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The folder of a file chosen in an editor is stored at once. When the
    // settings file cannot take it (read-only for a moment), the error box of
    // every settings window says so, naming the file; the folder stays in
    // use and unsaved, and the next store of the folders writes it.
    void aFolderThatCouldNotBeStoredIsStoredNextTime() {
        crv::testing::ScratchFolder dir;
        const std::string settings = dir / "settings.ini";
        crv::platform::SettingsStore store(settings);
        crv::common::AppState state;
        state.UserFolder = dir / "User/";
        QVERIFY(bool(crv::common::SavePaths(state, store)));
        crv::testing::RecordingPresenter rec;
        crv::common::ui::setAppPresenter(&rec);
        QtSiteEditorHost host(state, store, {});
        QFile::setPermissions(QString::fromStdString(settings), QFileDevice::ReadOwner);
        state.UserFolder = dir / "Patterns/";
        host.savePaths();
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].title, std::string("CRV Error"));
        QVERIFY2(rec.messages[0].text.find(settings) != std::string::npos, rec.messages[0].text.c_str());
        QVERIFY2(rec.messages[0].text.find("it is read-only") != std::string::npos, rec.messages[0].text.c_str());

        QFile::setPermissions(QString::fromStdString(settings), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        host.savePaths();
        crv::common::ui::setAppPresenter(nullptr);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(store.get("Paths", "User Folder").value_or(""), dir / "Patterns/");
    }

    void patternEditorEditsSavesAndReopens() {
        FakeHost host;
        frmUserData w(host, true);
        w.show();
        snap(w, "pattern_fm_horizontal");
        QCOMPARE(w.windowTitle(), QString(" CRV Radiation Pattern -- untitled"));
        QVERIFY(!w.gainFrame()->isVisible());

        // Enter commits and moves down a row; the value is reformatted.
        w.cells().moveTo(0, 1);
        typeInCell(w.cells(), "100");
        QCOMPARE(w.cells().row(), 1);
        typeInCell(w.cells(), "50");
        QCOMPARE(QString::fromStdString(w.editor().cellText(1)), QString(" 50.00"));
        // An invalid value keeps the editor on its cell with the check's message.
        typeInCell(w.cells(), "150");
        QVERIFY(w.cells().invalid());
        QCOMPARE(w.cells().row(), 2);
        QCOMPARE(QString::fromStdString(host.messages.back().title), QString("Input Error"));
        // Escape puts back the text the edit began with.
        QTest::keyClick(w.cells().editor(), Qt::Key_Escape);
        QTest::keyClick(w.cells().editor(), Qt::Key_Return);
        QVERIFY(!w.cells().invalid());

        host.answers = {MessageAnswer::Ok};
        host.savePaths_ = {host.folder + "FmHor01.pat"};
        w.action("mnuSave")->trigger();
        QVERIFY(!w.editor().changed());
        const std::string saved = test::readBytes(host.folder + "FmHor01.pat");
        QVERIFY(saved.find("  0.00           100.000") != std::string::npos);

        // Reopened and saved again without a change: the same bytes.
        frmUserData again(host, true);
        host.openPaths = {host.folder + "FmHor01.pat"};
        again.action("mnuOpen")->trigger();
        QCOMPARE(QString::fromStdString(again.editor().cellText(1)), QString(" 50.00"));
        host.answers = {MessageAnswer::Ok};
        host.savePaths_ = {host.folder + "copy.pat"};
        again.action("mnuSave")->trigger();
        QCOMPARE(test::readBytes(host.folder + "copy.pat"), saved);

        // Decibels: the same values in dB.
        again.scaleOption(1)->click();
        QCOMPARE(QString::fromStdString(again.editor().cellText(1)), QString(" -6.02"));
        snap(again, "pattern_fm_horizontal_db");
    }

    void kindsAndTheirLayouts() {
        FakeHost host;
        frmUserData w(host, true);
        w.show();
        w.kindOption(3)->click();
        QCOMPARE(w.editor().kind(), 3);
        QVERIFY(w.gainFrame()->isVisible());
        snap(w, "pattern_localizer");
        w.kindOption(2)->click();
        snap(w, "pattern_fm_vertical");

        frmUserData cal(host, false);
        cal.show();
        QVERIFY(!cal.action("mnuPlot")->isVisible());
        QVERIFY(!cal.scaleOption(0)->isVisible());
        snap(cal, "calibration_antenna");
        cal.kindOption(5)->click();
        QCOMPARE(cal.editor().rows(), 11);
        snap(cal, "calibration_receiver");
    }

    // With unsaved data a change of kind asks; Cancel keeps kind and option.
    void kindChangeCancelled() {
        FakeHost host;
        frmUserData w(host, true);
        w.show();
        w.cells().moveTo(0, 1);
        typeInCell(w.cells(), "80");
        host.answers = {MessageAnswer::Cancel};
        w.kindOption(2)->click();
        QCOMPARE(w.editor().kind(), 1);
        QVERIFY(w.kindOption(1)->isChecked());
        QCOMPARE(QString::fromStdString(host.messages.back().title), QString("Change Data Type"));
    }

    // The entry hides the main window while the editor runs; the close box
    // asks as Exit does.
    void entryRunsUntilTheEditorCloses() {
        FakeHost host;
        QWidget main;
        main.show();
        bool hidden = false;
        EditCalibrationData(host, &main, [&](frmUserData& w) {
            hidden = !main.isVisible();
            w.cells().moveTo(0, 1);
            typeInCell(w.cells(), "3");
            host.answers = {MessageAnswer::Cancel};
            w.close();  // refused: Cancel keeps the editor open
            QVERIFY(w.isVisible());
            host.answers = {MessageAnswer::No};
            w.action("mnuExit")->trigger();
        });
        QVERIFY(hidden);
        QVERIFY(main.isVisible());
    }

    // The cell editor covers its whole cell, and the table's current cell is
    // the one being edited: when first shown, and after a change of format
    // swaps the position box for the plain line.
    void cellEditorCoversTheCurrentCell() {
        FakeHost host;
        auto check = [](QWidget& w, CellEditing& cells) {
            auto* grid = w.findChild<QTableView*>("flxUserData");
            QVERIFY(grid);
            QTRY_VERIFY(cells.editor()->isVisible());
            const QModelIndex current = grid->currentIndex();
            QCOMPARE(current.row(), cells.row());
            QCOMPARE(current.column(), cells.column());
            QCOMPARE(cells.editor()->geometry(), grid->visualRect(current));
        };
        frmUserData cal(host, false);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        check(cal, cal.cells());
        snap(cal, "calibration_antenna_editing");

        frmRcvrPts points(host);
        points.show();
        QVERIFY(QTest::qWaitForWindowExposed(&points));
        check(points, points.cells());
        QVERIFY(qobject_cast<crv::common::ui::LatLonEdit*>(points.cells().editor()));
        points.cells().editor()->setFocus();
        points.positionOption(0)->click();
        QCOMPARE(points.editor().format(), 0);
        check(points, points.cells());
        QCOMPARE(points.cells().column(), 1);
        snap(points, "receiver_points_range_bearing_editing");
    }

    // Both grids show whole rows only, at any window height and with a
    // heading of two or three lines; a short table ends at its last row.
    void gridsShowWholeRows() {
        FakeHost host;
        auto check = [](QMainWindow& w, const char* name) {
            auto* grid = w.findChild<QTableView*>("flxUserData");
            QVERIFY(grid);
            const int rowHeight = grid->verticalHeader()->defaultSectionSize();
            const int rows = grid->model()->rowCount();
            for (int h : {430, 517, 561, 604}) {
                w.resize(w.width(), h);
                QTRY_COMPARE(grid->viewport()->height() % rowHeight, 0);
                const int shown = grid->viewport()->height() / rowHeight;
                QVERIFY(shown >= 1 && shown <= rows);
                // The last row on screen ends on the table's bottom edge.
                const int lastShown = grid->rowAt(grid->viewport()->height() - 1);
                QCOMPARE(grid->rowViewportPosition(lastShown) + grid->rowHeight(lastShown), grid->viewport()->height());
            }
            snap(w, name);
        };
        frmUserData pattern(host, true);
        pattern.show();
        check(pattern, "pattern_fm_horizontal_rows");
        pattern.kindOption(3)->click();
        check(pattern, "pattern_localizer_rows");

        frmUserData cal(host, false);
        cal.show();
        check(cal, "calibration_antenna_rows");
        cal.kindOption(5)->click();  // a three-line heading and only 11 rows
        check(cal, "calibration_receiver_rows");
        auto* grid = cal.findChild<QTableView*>("flxUserData");
        QCOMPARE(grid->viewport()->height(), 11 * grid->verticalHeader()->defaultSectionSize());

        frmRcvrPts points(host);
        points.show();
        check(points, "receiver_points_rows");
    }

    // A description read with the characters of 0x80-0x9F shows them and is
    // written back byte for byte; typed, those characters are kept and the
    // ones the file cannot hold refused, and a paste drops them. A number
    // cell refuses them like any letter.
    void descriptionsKeepTheFilesCharacters() {
        FakeHost host;
        // The description line: 25 characters, blanks kept.
        const auto line1 = [](std::string text) {
            text.resize(25, ' ');
            return text + "\r\n";
        };
        test::writeBytes(host.folder + "RcvrTest.pts",
                         line1("\x80\x92\x8A\x9C\x9E\x9F points") + " 0 \r\n10.000   180.0    500\r\n");
        frmRcvrPts w(host);
        showActive(w);
        host.openPaths = {host.folder + "RcvrTest.pts"};
        w.action("mnuOpen")->trigger();
        QCOMPARE(w.descriptionBox()->text(), QString(QChar(0x20AC)) + QChar(0x2019) + QChar(0x0160) + QChar(0x0153) +
                                                 QChar(0x017E) + QChar(0x0178) + " points");
        snap(w, "receiver_points_code_page");
        host.answers = {MessageAnswer::Ok};
        host.savePaths_ = {host.folder + "same.pts"};
        w.action("mnuSave")->trigger();
        QCOMPARE(test::readBytes(host.folder + "same.pts"), test::readBytes(host.folder + "RcvrTest.pts"));

        // A number cell takes none of them.
        w.cells().moveTo(0, 3);
        w.cells().editor()->selectAll();
        QTest::keyClicks(w.cells().editor(), "7");
        for (char16_t u : {0x20AC, 0x0141, 0x4E2D}) typeChar(w.cells().editor(), u);
        QCOMPARE(w.cells().editor()->text(), QString("7"));
        QTest::keyClick(w.cells().editor(), Qt::Key_Escape);

        QLineEdit* box = w.descriptionBox();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, "Q");
        for (char16_t u : {0x2019, 0x0141, 0x20AC, 0x0160, 0x4E2D, 0x0153, 0x017E, 0x0178}) typeChar(box, u);
        QString expected = QString("Q") + QChar(0x2019) + QChar(0x20AC) + QChar(0x0160) + QChar(0x0153) +
                           QChar(0x017E) + QChar(0x0178);
        QCOMPARE(box->text(), expected);
        QApplication::clipboard()->setText(QString(QChar(0x4E2D)) + "x" + QChar(0x0141) + QChar(0x2019));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        expected += QString("x") + QChar(0x2019);
        QCOMPARE(box->text(), expected);
        snap(w, "receiver_points_code_page_typed");
        QTest::keyClick(box, Qt::Key_Return);
        host.answers = {MessageAnswer::Ok};
        host.savePaths_ = {host.folder + "typed.pts"};
        w.action("mnuSave")->trigger();
        QCOMPARE(test::readBytes(host.folder + "typed.pts").substr(0, 27), line1("Q\x92\x80\x8A\x9C\x9E\x9Fx\x92"));

        // The pattern editor's description alike.
        frmUserData pattern(host, true);
        showActive(pattern);
        QLineEdit* description = pattern.descriptionBox();
        description->setFocus();
        QTRY_VERIFY(description->hasFocus());
        for (char16_t u : {0x0178, 0x4E2D, 0x20AC, 0x0141}) typeChar(description, u);
        QCOMPARE(description->text(), QString(QChar(0x0178)) + QChar(0x20AC));
        QTest::keyClick(description, Qt::Key_Return);
        host.answers = {MessageAnswer::Ok};
        host.savePaths_ = {host.folder + "FmHor02.pat"};
        pattern.action("mnuSave")->trigger();
        QCOMPARE(test::readBytes(host.folder + "FmHor02.pat").substr(0, 27), line1("\x9F\x80"));
    }

    // However the focus leaves the table and comes back, the next key goes
    // into the cell being edited, in the pattern, the calibration and the
    // receiver points editors alike: a click on the description and back on
    // the same cell (twice: the description stays no editor once left), Tab
    // out and Shift+Tab back, Shift+Tab onto an option and Tab back, another
    // window and a click back into the cell, a key typed on the table after a
    // click beside the cells. A key held with Alt types nothing there.
    void theFocusComingBackToTheTableReachesTheCell_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("route");
        const char* editors[] = {"pattern", "calibration", "points"};
        const char* routes[] = {"description and back", "tab", "option", "another window", "typed on the table"};
        for (int e = 0; e < 3; ++e)
            for (int r = 0; r < 5; ++r) QTest::addRow("%s, %s", editors[e], routes[r]) << e << r;
    }

    void theFocusComingBackToTheTableReachesTheCell() {
        QFETCH(int, editor);
        QFETCH(int, route);
        crv::common::ui::installBoxKeys();
        FakeHost host;
        std::unique_ptr<QMainWindow> window;
        CellEditing* cells = nullptr;
        QLineEdit* description = nullptr;
        int row = 4, column = 1;
        if (editor < 2) {
            auto* w = new frmUserData(host, editor == 0);
            window.reset(w);
            cells = &w->cells();
            description = w->descriptionBox();
        } else {
            auto* w = new frmRcvrPts(host);
            window.reset(w);
            cells = &w->cells();
            description = w->descriptionBox();
            row = 2;
            column = 3;
        }
        showActive(*window);
        auto* grid = window->findChild<QTableView*>("flxUserData");
        QVERIFY(grid);
        const QPoint cell = grid->visualRect(grid->model()->index(row, column)).center();
        auto clickCell = [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell); };
        // The editor over the cell has the focus, and the key goes into it.
        auto typed = [&](char key) {
            QLineEdit* e = cells->editor();
            QTRY_VERIFY(e->hasFocus());
            QVERIFY(e->isVisible());
            QCOMPARE(cells->row(), row);
            QCOMPARE(cells->column(), column);
            const QString before = e->text();
            QTest::keyClick(e, key);
            QVERIFY2(e->text() != before && e->text().contains(QLatin1Char(key)), qPrintable(e->text()));
        };
        clickCell();
        QTRY_VERIFY(cells->editor()->hasFocus());
        switch (route) {
            case 0:
                for (char key : {'3', '8'}) {
                    QTest::mouseClick(description, Qt::LeftButton);
                    QTRY_VERIFY(description->hasFocus());
                    QVERIFY(!cells->editor()->isVisible());  // committed, as on entering any box
                    clickCell();
                    QTRY_VERIFY(cells->editor()->hasFocus());
                    QCOMPARE(cells->editor()->selectedText(), cells->editor()->text());
                    typed(key);
                }
                break;
            case 1:
                QTest::keyClick(cells->editor(), Qt::Key_Tab);
                QTRY_VERIFY(description->hasFocus());
                QTest::keyClick(description, Qt::Key_Backtab);
                QTRY_VERIFY(cells->editor()->hasFocus());
                QCOMPARE(cells->editor()->selectedText(), cells->editor()->text());
                typed('5');
                break;
            case 2:
                QTest::keyClick(cells->editor(), Qt::Key_Backtab);
                QTRY_VERIFY(qobject_cast<QRadioButton*>(QApplication::focusWidget()));
                QVERIFY(!cells->editor()->isVisible());  // an option committed the edit
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTRY_VERIFY(cells->editor()->hasFocus());
                typed('6');
                break;
            case 3:
                // Back by a click into the cell: the caret goes where the
                // click was, and the key goes in there.
                {
                    QWidget other;
                    other.resize(200, 100);
                    showActive(other);
                    showActive(*window);
                    QTRY_VERIFY(cells->editor()->hasFocus());
                    QTest::mouseClick(cells->editor(), Qt::LeftButton, {}, cells->editor()->rect().center());
                    QVERIFY(!cells->editor()->hasSelectedText());
                    typed('2');
                }
                break;
            case 4:
                QTest::keyClick(cells->editor(), Qt::Key_Escape);
                QVERIFY(cells->commit());
                grid->setFocus(Qt::MouseFocusReason);
                QVERIFY(!cells->editor()->isVisible());
                QTest::keyClick(grid, '7');
                QTRY_VERIFY(cells->editor()->isVisible());
                QCOMPARE(cells->editor()->text(), QString("7"));
                break;
        }
        const QString shown = cells->editor()->text();
        QTest::keyClick(cells->editor(), 'z', Qt::AltModifier);
        QCOMPARE(cells->editor()->text(), shown);
        const char* names[] = {"pattern", "calibration", "points"};
        if (route == 0) snap(*window, (std::string("focus_back_") + names[editor]).c_str());
    }

    void receiverPointsEditor() {
        FakeHost host;
        test::writeBytes(
            host.folder + "RcvrTest.pts",
            "Test points              \r\n 1 \r\n 38 51 12   077 02 03    900\r\n-00 30 00  -000 15 00     10\r\n");
        frmRcvrPts w(host);
        w.show();
        host.openPaths = {host.folder + "RcvrTest.pts"};
        w.action("mnuOpen")->trigger();
        QCOMPARE(w.windowTitle(), QString(" CRV Receiver Points -- RcvrTest.pts"));
        QCOMPARE(QString::fromLatin1(w.editor().cellText(1, 1).c_str()), QString::fromLatin1("S 00\xB0 30' 00\""));
        snap(w, "receiver_points_dms");

        // Enter moves across the columns, then to the next row.
        w.cells().moveTo(2, 1);
        typeInCell(w.cells(), "N 39 00 00");
        QCOMPARE(w.cells().column(), 2);
        typeInCell(w.cells(), "W 077 00 00");
        typeInCell(w.cells(), "1200");
        QCOMPARE(w.cells().row(), 3);
        QCOMPARE(w.cells().column(), 1);

        // Position cells are the position box: the hemisphere letter is typed
        // over wherever the caret is, digits fill the fixed places.
        w.cells().moveTo(4, 1);
        QVERIFY(qobject_cast<crv::common::ui::LatLonEdit*>(w.cells().editor()));
        QTest::keyClicks(w.cells().editor(), "S453015");
        QTest::keyClick(w.cells().editor(), Qt::Key_Return);
        QCOMPARE(QString::fromLatin1(w.editor().cellText(4, 1).c_str()), QString::fromLatin1("S 45\xB0 30' 15\""));
        QVERIFY(qobject_cast<crv::common::ui::LatLonEdit*>(w.cells().editor()));  // on to the longitude
        QTest::keyClick(w.cells().editor(), Qt::Key_Escape);
        w.cells().moveTo(4, 3);
        QVERIFY(!qobject_cast<crv::common::ui::LatLonEdit*>(w.cells().editor()));
        w.cells().moveTo(4, 1);
        std::string none = "N 00 00 00";  // back to an empty row, so the saved list ends where it did
        QVERIFY(w.editor().commitCell(4, 1, none, w.editor().cellText(4, 1)));
        w.cells().reset();

        // Another notation shows the same positions.
        w.notationOption(2)->click();
        QCOMPARE(w.editor().format(), 2);
        QCOMPARE(QString::fromLatin1(w.editor().cellText(0, 1).c_str()), QString::fromLatin1("N 38.8533\xB0"));
        snap(w, "receiver_points_decimal");
        w.positionOption(0)->click();
        QCOMPARE(w.editor().format(), 0);
        QVERIFY(!w.notationOption(1)->isEnabled());
        snap(w, "receiver_points_range_bearing");

        // Saved in the first notation again, the original file's bytes come back
        // with the added point.
        w.positionOption(1)->click();
        w.notationOption(1)->click();
        host.answers = {MessageAnswer::Ok};
        host.savePaths_ = {host.folder + "out.pts"};
        w.action("mnuSave")->trigger();
        QCOMPARE(test::readBytes(host.folder + "out.pts"),
                 std::string("Test points              \r\n 1 \r\n 38 51 12   077 02 03    900\r\n"
                             "-00 30 00  -000 15 00     10\r\n 39 00 00   077 00 00   1200\r\n"));
    }
};

QTEST_MAIN(SiteEditorsWindowTest)
#include "site_editors_window_test.moc"
