#include "crv/common/ui/qt/box_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace crv::common::ui {
namespace {

class BoxKeys : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!typesNothing(watched, key)) return false;
        // As a key the box has no use for: on to its parents, none of which
        // types it either.
        key->ignore();
        return true;
    }
};

bool editable(const QObject* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return !e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(box)) return !s->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(box)) return !t->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) return !p->isReadOnly();
    return false;
}

}  // namespace

bool typesNothing(const QObject* box, const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F) return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) return editable(box) || qobject_cast<const QComboBox*>(box);
    // A list picks the entry that starts with a character, held key or not.
    if (mods & Qt::ControlModifier) {
        auto* list = qobject_cast<const QComboBox*>(box);
        return list && !list->isEditable();
    }
    return false;
}

void installBoxKeys() {
    static BoxKeys* keys = nullptr;
    if (keys || !qApp) return;
    keys = new BoxKeys;
    keys->setParent(qApp);
    qApp->installEventFilter(keys);
}

}  // namespace crv::common::ui
