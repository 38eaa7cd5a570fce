// The new-case dialogs driven as a person would: keys, clicks, OK and
// Cancel, through their public entry points with scripted modal runs.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "../tests/facility_lines.h"
#include "crv/common/ui/qt/button_keys.h"
#include "crv/common/ui/qt/lat_lon_edit.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/formats/lat_lon.h"
#include "crv/main/dialogs/qt/box_edit.h"
#include "crv/main/dialogs/qt/dialog_runner.h"
#include "crv/main/dialogs/qt/frm_nav_data.h"
#include "crv/main/dialogs/qt/frm_nav_sel.h"
#include "crv/main/dialogs/qt/frm_prop_data.h"
#include "crv/main/dialogs/qt/frm_prop_sel.h"
#include "crv/main/dialogs/qt/frm_srch_par.h"
#include "crv/main/dialogs/qt/selection_list.h"
#include "crv/testing/files.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"

using namespace crv::main;
using namespace crv::main::qt;
using crv::common::AppState;
using crv::main::test::fmLine;
using crv::main::test::navLine;
using crv::testing::RecordingPresenter;
using crv::testing::saveSnapshot;
using crv::testing::writeLines;

namespace {

// Precondition: d must really be a D, because static_cast checks nothing at run time. Each script
// uses this to reach the form's accessors from the plain QDialog it is handed.
template <class D>
D& as(QDialog& d) {
    return static_cast<D&>(d);
}

// Makes the dialog the active window and waits until the window system confirms it, then focuses w
// and flushes events. This way focus-in handlers, such as selecting the text, have run before the
// caller types. A failed QVERIFY here records the failure and returns from this helper only.
void focusAndActivate(QDialog& d, QWidget* w) {
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    w->setFocus();
    QCoreApplication::processEvents();
}

// Builds navaid rules in which a line counts as within the limit exactly when its name field
// starts with "I", whatever the coordinates. Every antenna type reads as 0. With the "INSIDE n"
// and "OUT n" names written by the selection test, this alone decides which rows fall in range.
NavaidRules insideByName() {
    NavaidRules r;
    r.CheckNavaidDistance = [](int, double, double, double, const std::string& line) {
        return crv::formats::textAt(line, crv::formats::navaid_search_line::name).starts_with("I");
    };
    r.GetAntennaType = [](const std::string&) { return 0; };
    return r;
}

// Answers like a real message box does to the window behind it: the box takes
// the activation and gives it back only after it has gone, so the dialog's
// focus returns late, as on a real desktop.
class BoxLikePresenter : public RecordingPresenter {
public:
    // Shows a plain top-level widget titled with the message and waits up to 1000 ms for it to
    // become active. It then hides the box, and only after that reactivates the window that was
    // active before. Recording and the answer are left to RecordingPresenter::present. The wait's
    // result is not checked, so a box that never activates only delays the call.
    crv::common::MessageAnswer present(const crv::common::Message& m) override {
        // Taken before the box is shown, since the box itself then becomes the active window.
        QWidget* owner = QApplication::activeWindow();
        QWidget box;
        box.setWindowTitle(QString::fromStdString(m.title));
        box.show();
        box.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitFor([&box] { return box.isActiveWindow(); }, 1000);
        box.hide();
        // As the window manager does once the box has gone.
        if (owner) owner->activateWindow();
        return RecordingPresenter::present(m);
    }
};

}  // namespace

// Each slot pushes a script with pushDialogScript, then calls a dialog's static entry point. The
// script receives the opened dialog as a QDialog& and must close it with OK, Cancel, reject or a
// key that closes it. The entry point returns after the dialog closes, and the slot then checks
// the out parameters and AppState.
class DialogsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Shared by every slot that does not bring its own presenter. init empties it, so message
    // counts are per slot.
    RecordingPresenter presenter;
    // Rebuilt in init over settings.ini inside the temporary folder.
    std::unique_ptr<crv::platform::SettingsStore> store;

    // The trailing slash lets callers append bare file names.
    std::string folder() const { return dir.path().toStdString() + "/"; }

private slots:
    // Qt Test runs this before every test slot. Clearing leftover dialog scripts keeps a script
    // one slot left unused from driving the next slot's dialog.
    void init() {
        presenter.messages.clear();
        presenter.answers.clear();
        clearDialogScripts();
        store = std::make_unique<crv::platform::SettingsStore>(folder() + "settings.ini");
    }

    void proponentDataManualEntry() {
        AppState state;
        state.ModelType = "FLD";
        // \xB0 is the Latin-1 degree sign. These DMS texts come back in the record below as "38 53
        // 24" and "77 02 12".
        state.LastLatitude = "N 38\xB0 53' 24\"";
        state.LastLongitude = "W 077\xB0 02' 12\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            // Under FLD the search radius box is hidden; the SCI slots check that it shows.
            QVERIFY(!f.edit(ProponentEntryModel::SearchRadius)->isVisible());
            saveSnapshot(&f, "main/frmPropData_fld_search");
            // Method option 2 is the one that sets manual to true on OK, and it fills the
            // identifier with PROP.
            f.methodOption(2)->click();
            QCOMPARE(f.edit(ProponentEntryModel::Identifier)->text(), QStringLiteral("PROP"));
            auto* id = f.edit(ProponentEntryModel::Identifier);
            id->clear();
            QTest::keyClicks(id, "wx/z.1");  // "/" and "." are refused
            QCOMPARE(id->text(), QStringLiteral("WXZ1"));
            // OK with the frequency left empty: refused, the dialog stays.
            f.okButton()->click();
            QVERIFY(f.isVisible());
            QCOMPARE(presenter.messages.size(), size_t(1));
            QCOMPARE(presenter.messages[0].text, std::string(" A valid number must be entered. "));
            QTest::keyClicks(f.edit(ProponentEntryModel::Frequency), "101.5");
            saveSnapshot(&f, "main/frmPropData_manual");
            f.okButton()->click();
            QVERIFY(!f.isVisible());
        });
        float lat = 0, lon = 0, radius = 0;
        // canceled starts true, so the check below proves GetParams wrote false.
        bool manual = false, canceled = true;
        frmPropData::GetParams(nullptr, state, *store, presenter, lat, lon, radius, manual, canceled);
        QVERIFY(!canceled);
        QVERIFY(manual);
        // The frequency 101.5 is written as 101.500, and the degree, minute and second texts from
        // LastLatitude and LastLongitude appear as "38 53 24" and "77 02 12", with the hemisphere
        // letters gone.
        QCOMPARE(state.ProponentRecord, std::string(" WXZ1    101.500  38 53 24   77 02 12   0.0000     0"));
    }

    void proponentDataBoxesTakeWhatTheModelLets() {
        AppState state;
        state.ModelType = "FLD";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            f.methodOption(2)->click();
            auto* id = f.edit(ProponentEntryModel::Identifier);
            id->clear();
            // Upper-cased, a non-ASCII letter refused, and a full box (7) takes no more.
            QTest::keyClicks(id, "a-");
            // Sent as a raw key event carrying é as its text, so the box sees a typed non-ASCII
            // letter.
            QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
            QApplication::sendEvent(id, &eacute);
            // Trace: "a-" gives "A-", é is refused, then "b 9xy" fills the box to 7 characters,
            // "A-B 9XY", and the final "z" is dropped.
            QTest::keyClicks(id, "b 9xyz");
            QCOMPARE(id->text(), QStringLiteral("A-B 9XY"));
            // Typed over a selection, the full box takes the key.
            id->selectAll();
            QTest::keyClicks(id, "q");
            QCOMPARE(id->text(), QStringLiteral("Q"));
            auto* freq = f.edit(ProponentEntryModel::Frequency);
            freq->clear();
            // Trace: "x" is refused, "101.500" is taken, and the trailing "0" and "9" beyond three
            // decimals are refused.
            QTest::keyClicks(freq, "1x01.50009");
            QCOMPARE(freq->text(), QStringLiteral("101.500"));
            f.cancelButton()->click();
        });
        float lat = 0, lon = 0, radius = 0;
        // canceled starts false, so the check below proves Cancel set it.
        bool manual = false, canceled = false;
        frmPropData::GetParams(nullptr, state, *store, presenter, lat, lon, radius, manual, canceled);
        QVERIFY(canceled);
    }

    // A radius of 0 is out of range, yet moving the focus to Cancel and clicking it raises no
    // message. The out parameters keep their incoming values.
    void proponentDataCancelNeverValidates() {
        AppState state;
        state.ModelType = "SCI";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            auto* radius = f.edit(ProponentEntryModel::SearchRadius);
            QVERIFY(radius->isVisible());
            saveSnapshot(&f, "main/frmPropData_sci_search");
            focusAndActivate(d, radius);
            radius->selectAll();
            QTest::keyClicks(radius, "0");
            f.cancelButton()->setFocus();  // leaving for Cancel checks nothing
            QCoreApplication::processEvents();
            f.cancelButton()->click();
        });
        // Sentinel values: on Cancel they must come back untouched, as the check on lat shows.
        float lat = 1, lon = 2, radius = 3;
        bool manual = false, canceled = false;
        frmPropData::GetParams(nullptr, state, *store, presenter, lat, lon, radius, manual, canceled);
        QVERIFY(canceled);
        QCOMPARE(presenter.messages.size(), size_t(0));
        QCOMPARE(lat, 1.0f);
    }

    // The radius is checked when the box is left: 16 raises one range message and the focus is
    // pulled back into the radius.
    void proponentDataLeavingAnInvalidFieldKeepsTheFocus() {
        AppState state;
        state.ModelType = "SCI";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            auto* radius = f.edit(ProponentEntryModel::SearchRadius);
            focusAndActivate(d, radius);
            radius->selectAll();
            QTest::keyClicks(radius, "16");
            f.edit(ProponentEntryModel::AirspaceCase)->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(presenter.messages.size(), size_t(1));
            QCOMPARE(presenter.messages[0].text, std::string(" Value must be in the range 1 to 15. "));
            QVERIFY(radius->hasFocus());
            radius->selectAll();
            QTest::keyClicks(radius, "15");
            // Latitude: typing "S" switches the hemisphere, digits fill the places.
            auto* latitude = f.edit(ProponentEntryModel::Latitude);
            latitude->setFocus();
            // Position 2 is just past the hemisphere letter and its space, so the digits start at
            // the degrees.
            latitude->setCursorPosition(2);
            // Worked: "S" sets the south hemisphere, "12" fills the degrees, "30" the minutes, and
            // the seconds stay 00. That gives 12 + 30/60 = 12.5, returned as -12.5 for south.
            QTest::keyClicks(latitude, "S1230");
            QCOMPARE(latitude->text(), QString::fromLatin1("S 12\xB0 30' 00\""));
            f.okButton()->click();
        });
        float lat = 0, lon = 0, radius = 0;
        bool manual = false, canceled = true;
        frmPropData::GetParams(nullptr, state, *store, presenter, lat, lon, radius, manual, canceled);
        QVERIFY(!canceled);
        // manual stays false because the method option was never switched.
        QVERIFY(!manual);
        QCOMPARE(radius, 15.0f);
        QCOMPARE(lat, -12.5f);
    }

    // A mouse click on OK takes the focus from the invalid radius first. The single message shows
    // that the leave check and OK's own check do not both report it.
    void clickingOkToLeaveARefusedFieldShowsOneMessage() {
        AppState state;
        state.ModelType = "SCI";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            auto* radius = f.edit(ProponentEntryModel::SearchRadius);
            focusAndActivate(d, radius);
            radius->selectAll();
            QTest::keyClicks(radius, "0");
            QTest::mouseClick(f.okButton(), Qt::LeftButton);
            QVERIFY(f.isVisible());
            QCOMPARE(presenter.messages.size(), size_t(1));
            QVERIFY(radius->hasFocus());
            f.cancelButton()->click();
        });
        float lat = 0, lon = 0, radius = 0;
        bool manual = false, canceled = false;
        frmPropData::GetParams(nullptr, state, *store, presenter, lat, lon, radius, manual, canceled);
        QVERIFY(canceled);
    }

    void proponentSelection() {
        AppState state;
        // SelectProponent reads RfiSrch1.tmp from TempFolder.
        state.TempFolder = folder();
        const std::string path = folder() + "RfiSrch1.tmp";
        writeLines(path, {fmLine("WBBB-FM", 101.5, "HAGERSTOWN"), fmLine("WAAA", 99.1, "FREDERICK"),
                          fmLine("WCCC", 105.7, "MARTINSBURG")});
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropSel>(d);
            saveSnapshot(&f, "main/frmPropSel");
            // The row with the lowest frequency, WAAA at 99.1, comes first.
            QCOMPARE(f.list()->model()->data(f.list()->model()->index(0, 0)).toString(), QStringLiteral("WAAA"));
            emit f.list()->headerClicked(1);  // frequency again: descending
            QCOMPARE(f.list()->model()->data(f.list()->model()->index(0, 0)).toString(), QStringLiteral("WCCC"));
            // After the descending sort the rows are WCCC 105.7, WBBB-FM 101.5 and WAAA 99.1, so
            // row 1 is WBBB-FM.
            f.list()->selectRow(1);
            f.okButton()->click();
        });
        bool canceled = true, manual = true;
        frmPropSel::SelectProponent(nullptr, state, presenter, canceled, manual);
        QVERIFY(!canceled);
        QVERIFY(!manual);
        // Only the first 52 characters of the chosen line become the proponent record.
        QCOMPARE(state.ProponentRecord, fmLine("WBBB-FM", 101.5, "HAGERSTOWN").substr(0, 52));
        QVERIFY(!std::filesystem::exists(path));  // the dialog owns the file

        writeLines(path, {fmLine("WAAA", 99.1, "FREDERICK")});
        // Manual sets manual and leaves canceled false, and the file is still removed.
        pushDialogScript([](QDialog& d) { as<frmPropSel>(d).manualButton()->click(); });
        frmPropSel::SelectProponent(nullptr, state, presenter, canceled, manual);
        QVERIFY(manual);
        QVERIFY(!canceled);
        QVERIFY(!std::filesystem::exists(path));
        // Without the file: a message, cancelled.
        frmPropSel::SelectProponent(nullptr, state, presenter, canceled, manual);
        QVERIFY(canceled);
        // This is the only message in the slot; the two runs with a file raised none.
        QCOMPARE(presenter.messages.size(), size_t(1));
    }

    void searchParameters() {
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmSrchPar>(d);
            // The FLD type list has four entries. Passing type 2 with the boolean argument true
            // opens it on "Standard Back Course", shows the back-course label and disables the
            // radius box.
            QCOMPARE(f.typeList()->count(), 4);
            QCOMPARE(f.typeList()->currentText(), QStringLiteral("Standard Back Course"));
            QVERIFY(f.findChild<QLabel*>(QStringLiteral("lblBackCrs"))->isVisible());
            QVERIFY(!f.radiusEdit()->isEnabled());
            saveSnapshot(&f, "main/frmSrchPar_fld_backcourse");
            f.okButton()->click();
        });
        std::int16_t type = 2;
        float radius = 25;
        bool canceled = true;
        frmSrchPar::GetParams(nullptr, "FLD", presenter, true, type, radius, canceled);
        QVERIFY(!canceled);
        // OK without changes returns the type and radius that were passed in.
        QCOMPARE(type, std::int16_t(2));
        QCOMPARE(radius, 25.0f);

        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmSrchPar>(d);
            // Under SCI, type 6 opens the list at index 1, "Low-Altitude VOR", and the radius box
            // is enabled.
            QCOMPARE(f.typeList()->currentText(), QStringLiteral("Low-Altitude VOR"));
            QVERIFY(f.radiusEdit()->isEnabled());
            // Escape in the list puts back the entry it had on entry.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            f.typeList()->setFocus();
            QCoreApplication::processEvents();
            f.typeList()->setCurrentIndex(0);
            // Escape after the selection moved puts back index 1, the entry on opening, and the
            // dialog stays open.
            QTest::keyClick(f.typeList(), Qt::Key_Escape);
            QCOMPARE(f.typeList()->currentIndex(), 1);
            QVERIFY(f.isVisible());
            // Index 2 comes back from OK as type 7, so the list index is not the type code.
            f.typeList()->setCurrentIndex(2);
            f.radiusEdit()->selectAll();
            QTest::keyClicks(f.radiusEdit(), "100");  // two places: "10"
            saveSnapshot(&f, "main/frmSrchPar_sci");
            f.okButton()->click();
        });
        type = 6;
        frmSrchPar::GetParams(nullptr, "SCI", presenter, false, type, radius, canceled);
        QVERIFY(!canceled);
        QCOMPARE(type, std::int16_t(7));
        QCOMPARE(radius, 10.0f);

        // Escape as the dialog opens, the list holding the focus and nothing
        // changed in it: Cancel.
        pushDialogScript([](QDialog& d) {
            // This time Escape arrives with the list unchanged since opening, which closes the
            // dialog as Cancel.
            auto& f = as<frmSrchPar>(d);
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            f.typeList()->setFocus();
            QCoreApplication::processEvents();
            QTest::keyClick(f.typeList(), Qt::Key_Escape);
            // QTRY_VERIFY polls, because the close may land only after further event processing.
            QTRY_VERIFY(!d.isVisible());
        });
        // Sentinels: on Cancel both outputs must come back untouched.
        type = 9;
        radius = 40;
        frmSrchPar::GetParams(nullptr, "SCI", presenter, false, type, radius, canceled);
        QVERIFY(canceled);
        QCOMPARE(type, std::int16_t(9));
        QCOMPARE(radius, 40.0f);
    }

    void manualNavaidEntry() {
        AppState state;
        // Set to "old" so the check at the end sees ManualNavaidEntry clear it on OK.
        state.ProponentRecord = "old";
        state.LastLatitude = "N 38\xB0 53' 24\"";
        state.LastLongitude = "W 077\xB0 02' 12\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavData>(d);
            saveSnapshot(&f, "main/frmNavData_ils");
            // The dialog opens on the type the snapshot calls ILS, with Heading enabled and
            // SvRadius disabled.
            QVERIFY(f.edit(ManualNavaidModel::Heading)->isEnabled());
            QVERIFY(!f.edit(ManualNavaidModel::SvRadius)->isEnabled());
            // The frequency emptied: OK refuses and names it.
            f.edit(ManualNavaidModel::Frequency)->clear();
            f.okButton()->click();
            QVERIFY(f.isVisible());
            // back() is used because the messages of earlier slots were cleared in init, but the
            // only requirement here is the latest text.
            QCOMPARE(presenter.messages.back().text, std::string(" A valid number must be entered. "));
            // Type option 4 is COM: the frequency resets to 127.000, SvRadius is enabled and
            // Heading is disabled.
            f.typeOption(4)->click();
            QCOMPARE(f.edit(ManualNavaidModel::Frequency)->text(), QStringLiteral("127.000"));
            QVERIFY(f.edit(ManualNavaidModel::SvRadius)->isEnabled());
            QVERIFY(!f.edit(ManualNavaidModel::Heading)->isEnabled());
            saveSnapshot(&f, "main/frmNavData_com");
            f.okButton()->click();
        });
        bool canceled = true;
        frmNavData::ManualNavaidEntry(nullptr, state, *store, presenter, canceled);
        QVERIFY(!canceled);
        QCOMPARE(state.NavaidRecord,
                 std::string(" COM   0 127.000  38 53 24   77 02 12     0 15000  10 37  8 100  1000  0"));
        QCOMPARE(state.ProponentRecord, std::string());
    }

    void positionBoxesTakeTheFullStopAsTheMasksPoint() {
        // Proponent Data, decimal degrees: "41.5" typed over the selected
        // "N 39.3375°" replaces all of it: the places before the point, the
        // point jumped, the first decimal, and nothing of the old digits.
        AppState state;
        state.ModelType = "SCI";
        state.LastLatitude = "N 39\xB0 20' 15\"";
        state.LastLongitude = "W 077\xB0 45' 40\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            // Format option 2 is decimal degrees. 39° 20' 15" becomes 39 + 20/60 + 15/3600 =
            // 39.3375.
            f.formatOption(2)->click();
            auto* lat = f.edit(ProponentEntryModel::Latitude);
            QCOMPARE(lat->text(), QString::fromLatin1("N 39.3375\xB0"));
            focusAndActivate(d, f.edit(ProponentEntryModel::Longitude));  // as the click on the format left it
            // Backtab focus selects the box's whole text, which the next line confirms before
            // typing.
            lat->setFocus(Qt::BacktabFocusReason);
            QVERIFY(lat->hasSelectedText());
            QTest::keyClicks(lat, "41.5");
            QCOMPARE(lat->text(), QString::fromLatin1("N 41.5000\xB0"));
            f.edit(ProponentEntryModel::Longitude)->setFocus();
            // Leaving the box keeps the text exactly as typed.
            QCOMPARE(lat->text(), QString::fromLatin1("N 41.5000\xB0"));
            saveSnapshot(&f, "main/frmPropData_decimal_point");
            f.okButton()->click();
        });
        float lat = 0, lon = 0, radius = 0;
        bool manual = false, canceled = true;
        frmPropData::GetParams(nullptr, state, *store, presenter, lat, lon, radius, manual, canceled);
        QVERIFY(!canceled);
        QCOMPARE(lat, 41.5f);
        QVERIFY(presenter.messages.empty());

        // Manual Navaid Entry: "41.5" in decimal degrees, then "38.5" in
        // degrees-minutes-seconds, whose mask has no point: the full stop
        // beeps and the 5 goes to the next place, the tens of the minutes;
        // the seconds typed over are cleared.
        state.LastLatitude = "N 39\xB0 20' 15\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavData>(d);
            auto* lat = f.edit(ManualNavaidModel::Latitude);
            f.formatOption(2)->click();
            focusAndActivate(d, f.edit(ManualNavaidModel::Longitude));
            lat->setFocus(Qt::BacktabFocusReason);
            QTest::keyClicks(lat, "41.5");
            QCOMPARE(lat->text(), QString::fromLatin1("N 41.5000\xB0"));
            // Format option 1 turns 41.5000 into 41° 30' 00", since 0.5° is 30 minutes.
            f.formatOption(1)->click();
            QCOMPARE(lat->text(), QString::fromLatin1("N 41\xB0 30' 00\""));
            f.edit(ManualNavaidModel::Longitude)->setFocus();
            focusAndActivate(d, lat);
            QTest::keyClicks(lat, "38.5");
            QCOMPARE(lat->text(), QString::fromLatin1("N 38\xB0 50' 00\""));
            f.edit(ManualNavaidModel::Longitude)->setFocus();
            f.okButton()->click();
        });
        frmNavData::ManualNavaidEntry(nullptr, state, *store, presenter, canceled);
        QVERIFY(!canceled);
        QVERIFY(presenter.messages.empty());
        // Characters 17 to 25 of the navaid record are the latitude, so the 38° 50' 00" typed
        // above is what was stored.
        QCOMPARE(state.NavaidRecord.substr(17, 9), std::string(" 38 50 00"));
    }

    // Format codes are 1 for degrees-minutes-seconds, 2 for decimal degrees and 3 for decimal
    // minutes. In the DMS row the space is refused and "3" falls in the tens of the minutes,
    // giving 30'. In the last two rows a leading "s" switches the hemisphere: followed by digits
    // it replaces them, and alone it keeps the old digits.
    void typingOverASelectedPositionReplacesAllOfIt_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        // Expected texts by hand: typed digits fill the places from the
        // left, every other place of the old text is 0.
        QTest::newRow("decimal degrees") << 2 << QString::fromLatin1("N 41.5375\xB0") << "40.2"
                                         << QString::fromLatin1("N 40.2000\xB0");
        QTest::newRow("degrees minutes seconds, blank beeps")
            << 1 << QString::fromLatin1("N 40\xB0 14' 15\"") << "38 3" << QString::fromLatin1("N 38\xB0 30' 00\"");
        QTest::newRow("decimal minutes") << 3 << QString::fromLatin1("N 40\xB0 14.25'") << "39 14.5"
                                         << QString::fromLatin1("N 39\xB0 14.50'");
        QTest::newRow("hemisphere first keeps the digits selected")
            << 2 << QString::fromLatin1("N 41.5375\xB0") << "s12" << QString::fromLatin1("S 12.0000\xB0");
        QTest::newRow("hemisphere alone")
            << 2 << QString::fromLatin1("N 41.5375\xB0") << "s" << QString::fromLatin1("S 41.5375\xB0");
    }

    void typingOverASelectedPositionReplacesAllOfIt() {
        QFETCH(int, format);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        AppState state;
        state.LastLatitude = "N 39\xB0 20' 15\"";
        state.LastLongitude = "W 077\xB0 45' 40\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavData>(d);
            auto* lat = static_cast<crv::common::ui::LatLonEdit*>(f.edit(ManualNavaidModel::Latitude));
            // The format is chosen before setValue, so before is rendered and compared in that
            // format.
            f.formatOption(format)->click();
            // Setting the value from the parsed text and comparing it back proves the text
            // round-trips before any typing.
            lat->setValue(crv::formats::ParseLatLon(crv::common::ui::fromQt(before)));
            QCOMPARE(lat->text(), before);
            focusAndActivate(d, f.edit(ManualNavaidModel::Longitude));
            lat->setFocus(Qt::BacktabFocusReason);
            QTest::keyClicks(lat, keys);
            QCOMPARE(lat->text(), after);
            // Delete over the whole selection clears every digit place.
            f.edit(ManualNavaidModel::Longitude)->setFocus();
            lat->setFocus(Qt::BacktabFocusReason);
            QTest::keyClick(lat, Qt::Key_Delete);
            // Only nonzero digits are checked, so the zeros and the hemisphere letter may remain.
            QVERIFY(!lat->text().contains(QRegularExpression("[1-9]")));
            // Escape restores the text the box had on entry, which is after, since the box was
            // left and re-entered after typing.
            QTest::keyClick(lat, Qt::Key_Escape);
            QCOMPARE(lat->text(), after);
            f.edit(ManualNavaidModel::Longitude)->setFocus();
            f.okButton()->click();
        });
        bool canceled = true;
        frmNavData::ManualNavaidEntry(nullptr, state, *store, presenter, canceled);
        QVERIFY(!canceled);
        // Both the hemisphere letter and the parsed value must match the text that was shown.
        QCOMPARE(state.LastLatitude.substr(0, 1), crv::common::ui::fromQt(after).substr(0, 1));
        QCOMPARE(crv::formats::ParseLatLon(state.LastLatitude),
                 crv::formats::ParseLatLon(crv::common::ui::fromQt(after)));
    }

    void deleteAndEnterInEveryBox() {
        // Delete as an X keyboard sends it: the key with DEL as its text.
        auto pressDelete = [](QWidget* w) {
            // Keyboards under X send Delete with DEL (0x7F) as its text. Deleting at position 0 of
            // "123" must give "23", proving the character after the cursor goes and DEL is not
            // inserted.
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
        };
        crv::common::ui::installButtonKeys();
        AppState state;
        state.LastLatitude = "N 39\xB0 20' 15\"";
        state.LastLongitude = "W 077\xB0 45' 40\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavData>(d);
            // The COM type enables SvRadius, so that box is covered too.
            f.typeOption(4)->click();
            for (int k = 0; k < ManualNavaidModel::FieldCount; ++k) {
                // The position boxes are skipped here; their Delete is covered by the data-driven
                // test.
                if (k == ManualNavaidModel::Latitude || k == ManualNavaidModel::Longitude) continue;
                auto* e = f.edit(k);
                // A disabled box cannot take the focus and is not tested.
                if (!e->isEnabled()) continue;
                focusAndActivate(d, e);
                e->setText(QStringLiteral("123"));
                e->setCursorPosition(0);
                pressDelete(e);
                QCOMPARE(e->text(), QStringLiteral("23"));
                // Back to a value the field accepts when it is left.
                e->setText(k == ManualNavaidModel::Identifier     ? QStringLiteral("COM")
                           : k == ManualNavaidModel::Frequency    ? QStringLiteral("127.000")
                           : k == ManualNavaidModel::AirspaceCase ? QString()
                                                                  : QStringLiteral("100"));
            }
            // Switching back to type option 1 before OK makes OK accept the dialog with no
            // messages.
            f.typeOption(1)->click();
            // Enter on the focused OK presses it.
            f.okButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f.okButton(), Qt::Key_Return);
            QTRY_VERIFY(!d.isVisible());
        });
        bool canceled = true;
        frmNavData::ManualNavaidEntry(nullptr, state, *store, presenter, canceled);
        QVERIFY(!canceled);
        QVERIFY(presenter.messages.empty());
    }

    void escapeAfterAnInputErrorPutsBackTheEntryText() {
        // Its activation round trip makes the dialog's focus and activation return only after each
        // message, which is why the checks below poll with QTRY.
        BoxLikePresenter boxes;
        AppState state;
        state.ModelType = "SCI";
        state.LastLatitude = "N 38\xB0 53' 24\"";
        state.LastLongitude = "W 077\xB0 02' 12\"";
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavData>(d);
            auto* heading = f.edit(ManualNavaidModel::Heading);
            auto* id = f.edit(ManualNavaidModel::Identifier);
            focusAndActivate(d, id);
            QTest::keyClicks(id, "abc");
            focusAndActivate(d, heading);
            // 275 is in range, so Tab leaves without a message.
            QTest::keyClicks(heading, "275");
            QTest::keyClick(heading, Qt::Key_Tab);
            QVERIFY(boxes.messages.empty());
            // Back in, a value out of range, Tab: refused, the focus stays.
            heading->setFocus();
            QTest::keyClicks(heading, "400");
            QTest::keyClick(heading, Qt::Key_Tab);
            QCOMPARE(boxes.messages.size(), std::size_t(1));
            QCOMPARE(boxes.messages[0].text, std::string(" Value must be in the range 0 to 360. "));
            // Polled, because the presenter hands the activation back only after its box has gone.
            QTRY_VERIFY(d.isActiveWindow());
            QTRY_VERIFY(heading->hasFocus());
            QVERIFY(!f.edit(ManualNavaidModel::Latitude)->hasSelectedText());  // one field looks current
            QTest::keyClick(heading, Qt::Key_Escape);
            QCOMPARE(heading->text(), QStringLiteral("275"));
            // The first Escape only puts the text back to 275. The next Tab then leaves without a
            // new message, since 275 is valid.
            QVERIFY(d.isVisible());  // the first Escape only puts the text back
            QTest::keyClick(heading, Qt::Key_Tab);
            QCOMPARE(boxes.messages.size(), std::size_t(1));
            QVERIFY(!heading->hasFocus());
            // A blank identifier: the same.
            id->setFocus();
            const QString before = id->text();
            QCOMPARE(before, QStringLiteral("ABC"));
            // Delete empties "ABC" in one key, so focusing the box selected all its text.
            QTest::keyClick(id, Qt::Key_Delete);
            QVERIFY(id->text().isEmpty());
            QTest::keyClick(id, Qt::Key_Tab);
            QCOMPARE(boxes.messages.size(), std::size_t(2));
            QTRY_VERIFY(id->hasFocus());
            QTest::keyClick(id, Qt::Key_Escape);
            QCOMPARE(id->text(), before);
            f.okButton()->click();
        });
        bool canceled = true;
        frmNavData::ManualNavaidEntry(nullptr, state, *store, boxes, canceled);
        QVERIFY(!canceled);
        QCOMPARE(boxes.messages.size(), std::size_t(2));
        // Characters 5 to 7 of the navaid record hold the heading.
        QCOMPARE(state.NavaidRecord.substr(5, 3), std::string("275"));  // what the box showed

        // Proponent Data, manual entry: a frequency below the band.
        boxes.messages.clear();
        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmPropData>(d);
            f.methodOption(2)->click();
            auto* freq = f.edit(ProponentEntryModel::Frequency);
            focusAndActivate(d, freq);
            QTest::keyClicks(freq, "101.5");
            QTest::keyClick(freq, Qt::Key_Tab);
            freq->setFocus();
            // Captured after the box was left once, as the record later shows 101.500.
            const QString accepted = freq->text();
            // 87.9 lies below the band, so leaving raises one message and the focus stays.
            QTest::keyClicks(freq, "87.9");
            QTest::keyClick(freq, Qt::Key_Tab);
            QCOMPARE(boxes.messages.size(), std::size_t(1));
            QTRY_VERIFY(freq->hasFocus());
            QTest::keyClick(freq, Qt::Key_Escape);
            QCOMPARE(freq->text(), accepted);
            saveSnapshot(&f, "main/frmPropData_escape_after_error");
            f.okButton()->click();
        });
        bool manual = false;
        float lat = 0, lon = 0, radius = 0;
        frmPropData::GetParams(nullptr, state, *store, boxes, lat, lon, radius, manual, canceled);
        QVERIFY(!canceled);
        QCOMPARE(boxes.messages.size(), std::size_t(1));
        // Characters 9 to 15 of the proponent record hold the frequency.
        QCOMPARE(state.ProponentRecord.substr(9, 7), std::string("101.500"));
    }

    void navaidSelectionEachEdition() {
        AppState state;
        state.OutputFolder = folder();
        std::vector<std::string> lines{"CRV Version 5.0.6"};
        // Names alternate "INSIDE n" for i = 0, 4, 8, 12, 16 and "OUT n" otherwise. Under
        // insideByName that makes 5 of the 20 lines in range, which is the row count the FLD run
        // expects.
        for (int i = 0; i < 20; ++i)
            lines.push_back(navLine("A" + std::to_string(10 + i), 110.1, i % 3 == 0 ? 0 : 5,
                                    (i % 4 == 0 ? "INSIDE " : "OUT ") + std::to_string(i)));
        // The " $$$" line separates the navaid lines from the proponent line that follows.
        lines.push_back(" $$$");
        lines.push_back(" WXYZ    101.500  39 10 00   77 30 00  50.0000   500");
        writeLines(folder() + "nav@WXYZ.plt", lines);

        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavSel>(d);
            // The FLD edition lists only the 5 in-range navaids, and the label states that count.
            QCOMPARE(f.list()->model()->rowCount(), 5);
            QCOMPARE(f.explainLabel()->text(),
                     QStringLiteral("Only the 5 navaids that actually\nfall within the 30 nmi limit are shown."));
            saveSnapshot(&f, "main/frmNavSel_fld");
            f.okButton()->click();
        });
        bool canceled = true;
        state.ModelType = "FLD";
        frmNavSel::SelectNavaid(nullptr, state, presenter, insideByName(), canceled);
        QVERIFY(!canceled);
        // OK with no row picked returns the first listed navaid, A10.
        QCOMPARE(state.NavaidRecord.substr(1, 3), std::string("A10"));
        // The line after " $$$" becomes the proponent record.
        QCOMPARE(state.ProponentRecord, lines.back());
        QCOMPARE(presenter.messages.size(), size_t(0));  // no note in the field edition

        pushDialogScript([&](QDialog& d) {
            auto& f = as<frmNavSel>(d);
            QCoreApplication::processEvents();
            // The SCI edition lists all 20 lines.
            QCOMPARE(f.list()->model()->rowCount(), 20);
            // A10 (i = 0) is an INSIDE line and carries a leading "* ".
            QCOMPARE(f.list()->model()->data(f.list()->model()->index(0, 0)).toString(), QStringLiteral("* A10"));
            saveSnapshot(&f, "main/frmNavSel_sci");
            // The note comes once per opening, not on every activation.
            d.hide();
            d.show();
            QCoreApplication::processEvents();
            // reject closes the dialog as a cancel.
            d.reject();
        });
        state.ModelType = "SCI";
        frmNavSel::SelectNavaid(nullptr, state, presenter, insideByName(), canceled);
        QVERIFY(canceled);
        // One message in the slot: the SCI note, since the FLD run raised none.
        QCOMPARE(presenter.messages.size(), size_t(1));
        QCOMPARE(presenter.messages[0].title, std::string("Navaid Selection"));
        QCOMPARE(presenter.messages[0].text.substr(0, 20), std::string(" All facilities mark"));
    }

    void navaidSelectionRefusesADamagedFile() {
        AppState state;
        state.OutputFolder = folder();
        state.ModelType = "SCI";
        // The member QTemporaryDir lives for the whole run, so the previous slot's WXYZ file would
        // still be present.
        std::filesystem::remove(folder() + "nav@WXYZ.plt");
        // Unlike the file in the previous slot, this one has no " $$$" line and no proponent line
        // after the navaid.
        writeLines(folder() + "nav@ABCD.plt", {"CRV Version 5.0.6", navLine("A10", 110.1, 0, "INSIDE")});
        bool canceled = false;
        frmNavSel::SelectNavaid(nullptr, state, presenter, insideByName(), canceled);
        QVERIFY(canceled);
        QCOMPARE(presenter.messages.size(), size_t(1));
        // No script was pushed, so this confirms the queue is empty as the slot ends.
        QCOMPARE(pendingDialogScripts(), 0);
    }
};

// QTEST_MAIN builds the QApplication and runs the private slots in declaration order, each after
// init. The slot at 696 relies on that order. The moc include that follows is needed because
// DialogsTest declares Q_OBJECT in this .cpp.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
