/*
 * Drives FieldEdit and LatLonEdit with real key, focus and clipboard events inside a shown widget.
 * Each test checks the text a field holds, where focus lands and which messages reach a
 * RecordingPresenter. Every slot builds its own parent widget or dialog, which owns the edits and
 * frees them when the slot returns. A field's check or validator runs when focus leaves the field:
 * a refusal shows one message through the presenter given with the check and pulls focus back.
 * Snapshots are saved only after the checks before them have passed.
 */
#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "crv/common/field_check.h"
#include "crv/common/ui/qt/field_edit.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/lat_lon_edit.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"
#include "crv/testing/qt/show_active.h"

using crv::common::ui::FieldEdit;
using crv::common::ui::LatLonEdit;
using crv::testing::RecordingPresenter;
using crv::testing::showActive;

namespace {

// Degree sign, kept as a QString so the expected latitude and longitude texts can be built by
// concatenation.
const QString deg = QString(QChar(0xB0));

// Builds a FieldCheck from its parts so each test states kind, range, width and decimals in one
// call; the four trailing values default to zero, as the not-blank checks below use them.
crv::common::FieldCheck check(std::int32_t kind, float min = 0, float max = 0, std::int16_t width = 0,
                              std::int16_t decimals = 0) {
    crv::common::FieldCheck c;
    c.kind = kind;
    c.min = min;
    c.max = max;
    c.width = width;
    c.decimals = decimals;
    return c;
}

}  // namespace

// QtTest runs each private slot as its own test case, and no slot shares state with another.
class FieldEditTest : public QObject {
    Q_OBJECT
private slots:
    // The lambda validator records its own message, so exactly one message after one focus change
    // shows the refusal ran once and did not run again when focus was pulled back.
    void refusedValueKeepsFocusAndShowsOnce() {
        RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* a = new FieldEdit(&w);
        auto* b = new FieldEdit(&w);
        layout->addWidget(a);
        layout->addWidget(b);
        a->setValidator([&](const QString& t) {
            if (t.toInt() > 0) return true;
            rec.present({"Value must be positive", "Error", crv::common::MessageIcon::Exclamation,
                         crv::common::MessageButtons::Ok});
            return false;
        });
        // Focus changes only take effect in a visible, active window, so this call must come
        // before setFocus.
        showActive(w);
        a->setFocus();
        QTest::keyClicks(a, "-3");
        // Moving focus to b triggers a's validator; "-3" gives toInt() of -3, which is not above
        // 0, so the text is refused.
        b->setFocus();
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string("Value must be positive"));
        QVERIFY(a->hasFocus());
        // The refused text stays in a, selected, so the next keystroke replaces it.
        QCOMPARE(a->selectedText(), QString("-3"));
        crv::testing::saveSnapshot(&w, "common/FieldEdit");
    }

    // When a's refusal pulls focus back from b, b must not be checked for losing focus; otherwise
    // the two blank fields would each refuse in turn.
    void twoRefusedFieldsDoNotChaseEachOther() {
        RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* a = new FieldEdit(&w);
        auto* b = new FieldEdit(&w);
        layout->addWidget(a);
        layout->addWidget(b);
        a->setFieldCheck(check(crv::common::kFieldNotBlank), &rec);
        b->setFieldCheck(check(crv::common::kFieldNotBlank), &rec);
        // Three spaces count as blank for kFieldNotBlank, as the message below shows.
        a->setText("   ");
        showActive(w);
        a->setFocus();
        // Tab moves focus toward b, which is what runs a's check.
        QTest::keyClick(a, Qt::Key_Tab);
        // a's message only: b lost the focus to a's refusal, not to the user.
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string(" This field must not be left blank. "));
        QCOMPARE(rec.messages[0].title, std::string("Input Error"));
        QCOMPARE(rec.messages[0].icon, crv::common::MessageIcon::Exclamation);
        QVERIFY(a->hasFocus());
        // The refused blank text is cleared to empty, unlike the out-of-range number further down,
        // which keeps its text.
        QCOMPARE(a->text(), QString(""));
    }

    void numberFieldsFilterAndRewrite() {
        RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* angle = new FieldEdit(&w);
        auto* real = new FieldEdit(&w);
        auto* other = new FieldEdit(&w);
        layout->addWidget(angle);
        layout->addWidget(real);
        layout->addWidget(other);
        // angle is an integer check over 0..360, width 3; real is a real check over 0..100000,
        // width 8, one decimal; other has no check.
        angle->setFieldCheck(check(crv::common::kFieldInteger, 0, 360, 3, 0), &rec);
        real->setFieldCheck(check(crv::common::kFieldReal, 0, 100000, 8, 1), &rec);
        showActive(w);

        angle->setFocus();
        // The x is dropped as it is typed, leaving 45.
        QTest::keyClicks(angle, "4x5");
        // Neither a letter nor a character beyond ASCII passes a number field.
        for (char16_t u : {char16_t(0xE9), char16_t(0x20AC)}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(u)));
            QApplication::sendEvent(angle, &press);
        }
        QCOMPARE(angle->text(), QString("45"));
        QTest::keyClick(angle, Qt::Key_Return);  // Enter moves on like Tab
        QVERIFY(real->hasFocus());
        // On leaving, the text is rewritten right-aligned to the check's width: 45 in width 3
        // becomes " 45".
        QCOMPARE(angle->text(), QString(" 45"));
        QVERIFY(rec.messages.empty());

        QTest::keyClicks(real, "1e3");
        // A real field accepts an exponent and upper-cases its letter; the value 1000 lies inside
        // 0..100000, so no message follows.
        QCOMPARE(real->text(), QString("1E3"));
        QTest::keyClick(real, Qt::Key_Tab);
        QVERIFY(rec.messages.empty());
        QVERIFY(other->hasFocus());

        angle->setFocus();
        // The typed keys replace the old " 45", giving "400", which is above the maximum of 360.
        // The refusal on the focus change keeps the text as it was typed.
        QTest::keyClicks(angle, "400");
        other->setFocus();
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string(" Value must be in the range 0 to 360. "));
        QVERIFY(angle->hasFocus());
        QCOMPARE(angle->text(), QString("400"));
        // Escape brings back what the field held when it was entered.
        QTest::keyClick(angle, Qt::Key_Escape);
        // The restored text is the rewritten " 45", not the "45" that was typed.
        QCOMPARE(angle->text(), QString(" 45"));
    }

    // A field takes every character the data files can hold, those of
    // 0x80-0x9F among them, and refuses the others as they are typed, a free
    // field too; a paste loses only the characters the files cannot hold.
    void fieldsTakeOnlyWhatTheFilesCanHold() {
        RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        // free has no check; name upper-cases what is typed, as the capital column of the table
        // below shows.
        auto* free = new FieldEdit(&w);
        auto* name = new FieldEdit(&w);
        layout->addWidget(free);
        layout->addWidget(name);
        name->setFieldCheck(check(crv::common::kFieldNotBlank), &rec);
        // The programs' fonts (the reports' monospaced one in the second box),
        // so the picture shows the glyphs a user sees.
        free->setFont(QFont("Liberation Sans", 9));
        name->setFont(QFont("Liberation Mono", 10));
        showActive(w);
        // The name box takes letters in upper case, the code page's own too.
        const struct {
            char16_t u;
            bool kept;
            char16_t capital;
        } typed[] = {
            {0x2019, true, 0x2019}, {0x20AC, true, 0x20AC},  // right quote, euro
            {0x0160, true, 0x0160}, {0x0153, true, 0x0152},  // S caron, oe
            {0x017E, true, 0x017D}, {0x0178, true, 0x0178},  // z caron, Y diaeresis
            {0x00E9, true, 0x00C9},                          // e acute
            {0x0141, false, 0},     {0x4E2D, false, 0},      // L stroke, a CJK ideograph
            {0x0080, false, 0},                              // a control, not the euro's byte
        };
        // Both boxes get the same keys. expected grows by one character per kept key and is
        // compared after every key, so a wrongly refused or wrongly kept character fails at the
        // key that caused it.
        for (FieldEdit* box : {free, name}) {
            box->setFocus();
            QString expected;
            for (const auto& c : typed) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c.u)));
                QApplication::sendEvent(box, &press);
                if (c.kept) expected += QChar(box == name ? c.capital : c.u);
                QCOMPARE(box->text(), expected);
            }
            // The paste mixes kept and refused characters, and only the refused ones are dropped.
            // The name box also gets back lower-case x and y, so a paste is not upper-cased.
            QApplication::clipboard()->setText(QString("x") + QChar(0x0141) + "y" + QChar(0x20AC) + QChar(0x4E2D));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            expected += QString("xy") + QChar(0x20AC);
            QCOMPARE(box->text(), expected);
        }
        crv::testing::saveSnapshot(&w, "common/FieldEdit_code_page");
    }

    // Escape returns the text held when focus came in, even after selectAll and retyping.
    void escapeRestores() {
        QWidget w;
        auto* a = new FieldEdit(&w);
        a->setText("12");
        showActive(w);
        a->setFocus();
        a->selectAll();
        QTest::keyClicks(a, "99");
        QCOMPARE(a->text(), QString("99"));
        QTest::keyClick(a, Qt::Key_Escape);
        QCOMPARE(a->text(), QString("12"));
    }

    // The first Escape undoes the edit and leaves the dialog open; a second Escape on the
    // now-unchanged field reaches the dialog, which rejects and hides.
    void escapeOnAnUnchangedFieldCancelsTheDialog() {
        QDialog d;
        auto* layout = new QVBoxLayout(&d);
        auto* a = new FieldEdit(&d);
        layout->addWidget(a);
        a->setText("12");
        showActive(d);
        a->setFocus();
        QTest::keyClicks(a, "7");
        QTest::keyClick(a, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QCOMPARE(a->text(), QString("12"));
        QTest::keyClick(a, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void cancelButtonDoesNotCheckTheField() {
        RecordingPresenter rec;
        QDialog d;
        auto* layout = new QVBoxLayout(&d);
        auto* a = new FieldEdit(&d);
        auto* cancel = new QPushButton("Cancel", &d);
        auto* ok = new QPushButton("OK", &d);
        layout->addWidget(a);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // Turning validation off for cancel means focus moving to it skips a's check; ok keeps the
        // default, so the same move to ok shows one message and keeps focus in a.
        crv::common::ui::setCausesValidation(cancel, false);
        a->setFieldCheck(check(crv::common::kFieldNotBlank), &rec);
        showActive(d);
        a->setFocus();
        // A mouse reason is given, as when the button is clicked.
        cancel->setFocus(Qt::MouseFocusReason);
        QVERIFY(rec.messages.empty());
        a->setFocus();
        ok->setFocus(Qt::MouseFocusReason);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QVERIFY(a->hasFocus());
        // Closing the dialog (Escape, the window frame) checks nothing either.
        d.reject();
        QVERIFY(!d.isVisible());
        QCOMPARE(rec.messages.size(), std::size_t(1));
    }

    void latitudeKeyRules() {
        RecordingPresenter rec;
        QWidget w;
        auto* layout = new QFormLayout(&w);
        // Arguments are the axis, format 1 and the presenter. The edit is made without a parent,
        // and addRow reparents it to w.
        auto* lat = new LatLonEdit(LatLonEdit::Axis::Latitude, 1, &rec);
        auto* lon = new LatLonEdit(LatLonEdit::Axis::Longitude, 1, &rec);
        layout->addRow("Latitude", lat);
        layout->addRow("Longitude", lon);
        // Before any input each field holds zero in format 1: hemisphere letter, then degrees
        // padded to two or three digits, then minutes and seconds padded to two.
        QCOMPARE(lat->text(), "N 00" + deg + " 00' 00\"");
        QCOMPARE(lon->text(), "W 000" + deg + " 00' 00\"");
        showActive(w);

        lat->setFocus();  // selects all; the first digit goes to the first place
        // Six digits fill the places in order: 38 degrees, 30 minutes, 15 seconds.
        QTest::keyClicks(lat, "383015");
        QCOMPARE(lat->text(), "N 38" + deg + " 30' 15\"");
        QTest::keyClick(lat, '7');  // no digit place left
        QCOMPARE(lat->text(), "N 38" + deg + " 30' 15\"");

        // Caret positions count every character. In "S 38° 30' 15"" the digits sit at 2-3, 6-7 and
        // 10-11, the degree sign at 4, and 12 is after the last digit place, so typing there
        // changes nothing.
        struct Step {
            int caret;  // -1: leave it
            QString keys;
            QString text;
            int caretAfter;
        } steps[] = {
            {-1, "s", "S 38" + deg + " 30' 15\"", 2},  // hemisphere from anywhere
            {-1, "E", "S 38" + deg + " 30' 15\"", 2},  // not a latitude letter
            {-1, "x -", "S 38" + deg + " 30' 15\"", 2},
            {4, "5", "S 38" + deg + " 50' 15\"", 7},    // on the degree sign: the next place
            {12, "1", "S 38" + deg + " 50' 15\"", 12},  // past the last place
            {-1, "n", "N 38" + deg + " 50' 15\"", 2},
        };
        for (const auto& s : steps) {
            if (s.caret >= 0) lat->setCursorPosition(s.caret);
            QTest::keyClicks(lat, s.keys);
            QCOMPARE(lat->text(), s.text);
            QCOMPARE(lat->cursorPosition(), s.caretAfter);
        }
        // Backspace and Delete put a 0 in a digit place and keep the layout.
        lat->setCursorPosition(7);
        QTest::keyClick(lat, Qt::Key_Backspace);
        QCOMPARE(lat->text(), "N 38" + deg + " 00' 15\"");
        QCOMPARE(lat->cursorPosition(), 6);
        // Caret 9 is on the space before the seconds, so Delete zeros the next place, index 10,
        // the 1 of 15.
        lat->setCursorPosition(9);
        QTest::keyClick(lat, Qt::Key_Delete);
        QCOMPARE(lat->text(), "N 38" + deg + " 00' 05\"");
        QTest::keyClick(lat, Qt::Key_V, Qt::ControlModifier);  // no paste into the places
        QCOMPARE(lat->text(), "N 38" + deg + " 00' 05\"");
        // value() is decimal degrees: 38 + 0/60 + 5/3600.
        QVERIFY(qAbs(lat->value() - (38 + 5 / 3600.0)) < 1e-9);

        lon->setFocus();
        QVERIFY(rec.messages.empty());
        // n is not a longitude letter and is ignored; in "e0775" the e sets the hemisphere and
        // 0775 fills the three degree digits and the first minute digit.
        QTest::keyClicks(lon, "n");
        QCOMPARE(lon->text(), "W 000" + deg + " 00' 00\"");
        QTest::keyClicks(lon, "e0775");
        QCOMPARE(lon->text(), "E 077" + deg + " 50' 00\"");
        // East comes back negative: -(77 + 50/60).
        QVERIFY(qAbs(lon->value() + (77 + 50 / 60.0)) < 1e-9);
        crv::testing::saveSnapshot(&w, "common/LatLonEdit");

        // A latitude beyond 90 degrees is refused with the degrees message.
        lat->setFocus();
        // With focus just given, the digits go to the first places, making 95 degrees, above the
        // latitude limit of 90.
        QTest::keyClicks(lat, "95");
        lon->setFocus();
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string(" Value must be in the range 0 to 90 degrees. "));
        QVERIFY(lat->hasFocus());
        QTest::keyClick(lat, Qt::Key_Escape);
        // Escape restores the text held when focus came in, before the 95 was typed.
        QCOMPARE(lat->text(), "N 38" + deg + " 00' 05\"");
    }

    void otherFormatsAndTheDecimalPoint() {
        RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* lat = new LatLonEdit(LatLonEdit::Axis::Latitude, 1, &rec);
        auto* next = new FieldEdit(&w);
        layout->addWidget(lat);
        layout->addWidget(next);
        // -38.5 is 38.5 south; format 2 shows decimal degrees with four places.
        lat->setValue(-38.5);
        lat->setFormat(2);
        QCOMPARE(lat->text(), "S 38.5000" + deg);
        showActive(w);
        lat->setFocus();
        lat->setCursorPosition(2);
        // From caret 2, "." jumps just past the point, so 2 and 5 overwrite the first two fraction
        // digits: 38.5000 becomes 38.2500.
        QTest::keyClicks(lat, ".25");  // "." jumps past the point
        QCOMPARE(lat->text(), "S 38.2500" + deg);
        // Format 3 is degrees and decimal minutes: 0.25 degree shows as 15.00 minutes.
        lat->setFormat(3);
        QCOMPARE(lat->text(), "S 38" + deg + " 15.00'");
        lat->setCursorPosition(0);
        // From caret 0 the 0 lands on the first degree digit, turning 38 into 08, so the value
        // becomes -8.25.
        QTest::keyClicks(lat, "0");  // the degrees go to "08": a value under 10
        QCOMPARE(lat->text(), "S 08" + deg + " 15.00'");
        next->setFocus();
        QVERIFY(rec.messages.empty());
        QVERIFY(qAbs(lat->value() + 8.25) < 1e-9);
        // Under a degree south: the letter keeps the sign.
        lat->setValue(-0.5);
        // The degrees read 00, so the S alone carries the sign, and value() still returns -0.5.
        QCOMPARE(lat->text(), "S 00" + deg + " 30.00'");
        QVERIFY(qAbs(lat->value() + 0.5) < 1e-9);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every slot.
QTEST_MAIN(FieldEditTest)
#include "field_edit_test.moc"
