// The keys every box shares: a character key held with Alt or Meta types
// nothing into any kind of box, nor does one held with Ctrl pick an entry of
// a list; and an upper-case box shows every letter of the code page as its
// capital, as the conversion of the windows' texts and Qt's own case rules
// give it.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include "crv/common/field_check.h"
#include "crv/common/ui/qt/box_keys.h"
#include "crv/common/ui/qt/field_edit.h"
#include "crv/common/ui/qt/lat_lon_edit.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/testing/recording_presenter.h"

using crv::common::ui::FieldEdit;
using crv::common::ui::LatLonEdit;

namespace {

// A key as the X server sends it: Alt and Meta keep the character, Ctrl
// turns a letter into its control character.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &event);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

crv::common::FieldCheck check(std::int32_t kind, std::int16_t width = 0) {
    crv::common::FieldCheck c;
    c.kind = kind;
    c.width = width;
    if (kind == crv::common::kFieldInteger) c.max = 99999;
    return c;
}

// What a box shows: its text, or a list's chosen entry.
QString shown(QWidget* w) {
    if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return spin->text();
    return static_cast<QLineEdit*>(w)->text();
}

}  // namespace

class BoxKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { crv::common::ui::installBoxKeys(); }

    void heldKeysTypeNothingInAnyBox() {
        crv::testing::RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* upper = new FieldEdit(&w);  // text a key filter turns upper case (a case name)
        upper->setFieldCheck(check(1, 15), &rec);
        auto* free = new FieldEdit(&w);  // free text (a site)
        free->setFieldCheck(check(crv::common::kFieldFree), &rec);
        auto* number = new FieldEdit(&w);
        number->setFieldCheck(check(crv::common::kFieldInteger, 5), &rec);
        auto* position = new LatLonEdit(LatLonEdit::Axis::Latitude, 2, &rec, &w);
        auto* cell = new QLineEdit(&w);  // as the site editors' cell editor and boxes are
        crv::common::ui::keepStorable(cell);
        auto* list = new QComboBox(&w);
        list->addItems({"0: Linear", "1: Decibels", "2: Zeta", "9: Other"});
        auto* spin = new QSpinBox(&w);
        spin->setRange(0, 99);
        const QList<QWidget*> boxes{upper, free, number, position, cell, list, spin};
        for (QWidget* b : boxes) layout->addWidget(b);
        upper->setText("AB");
        free->setText("ab");
        number->setText("12");
        position->setValue(38.5);
        cell->setText("0.00");
        spin->setValue(5);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* text;
        };
        const Key held[] = {
            {Qt::Key_Z, Qt::AltModifier, "z"},        {Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier, "Z"},
            {Qt::Key_O, Qt::AltModifier, "o"},        {Qt::Key_2, Qt::AltModifier, "2"},
            {Qt::Key_S, Qt::AltModifier, "s"},  // a hemisphere letter
            {Qt::Key_Q, Qt::MetaModifier, "q"},       {Qt::Key_2, Qt::ControlModifier | Qt::AltModifier, "2"},
            {Qt::Key_Z, Qt::ControlModifier, "\x1a"}, {Qt::Key_2, Qt::ControlModifier, "2"},
        };
        for (QWidget* b : boxes) {
            b->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(b)) e->end(false);
            const QString before = shown(b);
            for (const Key& k : held) {
                press(b, k.key, k.mods, QString::fromLatin1(k.text));
                QVERIFY2(shown(b) == before, qPrintable(QStringLiteral("%1 after %2: %3")
                                                            .arg(QLatin1String(b->metaObject()->className()),
                                                                 QLatin1String(k.text), shown(b))));
            }
        }
        // The same characters without a held key type as ever (at the end
        // of a text box; a list picks the entry they begin), the AltGr
        // key's own level included.
        struct Plain {
            QWidget* box;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            QString text, added;
        };
        const Plain plain[] = {
            {upper, Qt::Key_Z, Qt::NoModifier, "z", "Z"},
            {free, Qt::Key_Z, Qt::NoModifier, "z", "z"},
            {number, Qt::Key_2, Qt::NoModifier, "2", "2"},
            {cell, Qt::Key_2, Qt::NoModifier, "2", "2"},
            {free, Qt::Key_E, Qt::GroupSwitchModifier, QString(QChar(0x20AC)), QString(QChar(0x20AC))},
        };
        for (const Plain& p : plain) {
            p.box->setFocus();
            auto* e = static_cast<QLineEdit*>(p.box);
            e->end(false);
            const QString before = e->text();
            press(p.box, p.key, p.mods, p.text);
            QCOMPARE(e->text(), before + p.added);
        }
        // A list searches what is typed within a moment as one text: a list
        // of its own, so no key sent before takes part.
        QComboBox fresh(&w);
        fresh.addItems({"0: Linear", "1: Decibels", "2: Zeta"});
        fresh.setFocus();
        press(&fresh, Qt::Key_2, Qt::NoModifier, "2");
        QCOMPARE(fresh.currentText(), QString("2: Zeta"));
    }

    // Every character the code page holds, typed into an upper-case box and
    // into a free one: the upper-case box shows the capital that Qt's case
    // rules give, where the code page has it, and the character as typed
    // where it has none; the free box keeps it as typed.
    void upperCaseBoxesShowTheCodePagesCapitals() {
        crv::testing::RecordingPresenter rec;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* upper = new FieldEdit(&w);
        upper->setFieldCheck(check(1), &rec);
        auto* free = new FieldEdit(&w);
        free->setFieldCheck(check(crv::common::kFieldFree), &rec);
        layout->addWidget(upper);
        layout->addWidget(free);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int capitals = 0;
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b == 0x7F) continue;
            const char byte = static_cast<char>(b);
            const QChar typed = crv::common::ui::toQt(std::string_view(&byte, 1)).at(0);
            // The five codes the code page leaves undefined stand for control characters.
            if (typed.category() == QChar::Other_Control) continue;
            const QChar capital = typed.toUpper();
            const QChar expected = crv::common::ui::codePageByte(capital) ? capital : typed;
            if (expected != typed) ++capitals;
            for (FieldEdit* box : {upper, free}) {
                box->clear();
                box->setFocus();
                press(box, Qt::Key_unknown, Qt::NoModifier, QString(typed));
            }
            QVERIFY2(upper->text() == QString(expected),
                     qPrintable(QStringLiteral("0x%1 shows %2").arg(b, 0, 16).arg(upper->text())));
            QCOMPARE(free->text(), QString(typed));
        }
        // a-z, s/z caron, oe, y diaeresis and the thirty accented letters.
        QCOMPARE(capitals, 26 + 4 + 30);
    }
};

QTEST_MAIN(BoxKeysTest)
#include "box_keys_test.moc"
