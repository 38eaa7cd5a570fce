#pragma once
// What the case data editor window's parts share: the design's twips scale
// and the key codes the controllers take (the Windows-1252 text of the case
// files and the controllers goes through crv/common/ui/qt/qt_text.h).
#include <cstdint>
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QString>

#include "crv/common/field_check.h"
#include "crv/common/ui/qt/qt_text.h"

namespace crv::editors::data_edit {

// The window's sizes are laid down in twips, fifteen to a pixel.
constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }

// The character a key event carries, as the controllers' key code (a
// Windows-1252 code, or the code of a character the files cannot hold); -1
// for a key that carries none.
inline std::int16_t keyCode(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.isEmpty()) return -1;
    return crv::common::ui::keyCodeOf(t.at(0));
}

// A key press carrying a controllers' key code (keyCode's inverse; 8 is
// Backspace), for keys handed to a field later than they were typed. A
// character the files cannot hold comes as one, to be refused as typed.
inline QKeyEvent keyPressOf(std::int16_t code) {
    if (code == 8) return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    const QString text = code == crv::common::kKeyNotInCodePage ? QString(QChar(0xFFFD)) : crv::common::ui::keyText(code);
    const char16_t upper = text.isEmpty() ? 0 : text.at(0).toUpper().unicode();
    const int key = upper > 0x20 && upper <= 0xFF ? int(upper) : int(Qt::Key_unknown);
    return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
}

// The key codes of a text put into a field by other means than typing (a
// paste), one per character, as the controllers filter them.
inline std::vector<std::int16_t> keyCodes(const QString& text) {
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) out.push_back(crv::common::ui::keyCodeOf(c));
    return out;
}

// The row commands' shortcuts that line edits and lists take for themselves.
inline bool isClashingShortcut(const QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int k = e->key();
    if (mods == Qt::ControlModifier) return k == Qt::Key_A || k == Qt::Key_U || k == Qt::Key_D;
    if (mods == Qt::ShiftModifier) return k == Qt::Key_Insert || k == Qt::Key_Delete;
    return false;
}

// Tab or Shift+Tab without Ctrl or Alt; back is set for Shift+Tab.
inline bool isPlainTab(const QKeyEvent* e, bool& back) {
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
    return tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace crv::editors::data_edit
