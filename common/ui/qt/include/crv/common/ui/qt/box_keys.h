#pragma once
// Keys every window shares for its boxes (line edits, position boxes, cell
// editors, lists, spin boxes): a character key held with Alt (or the Meta
// key) is a command, never typing. A menu or a button whose underlined
// letter it is takes it first; one that nothing takes types nothing into the
// box with the focus (an Alt+O meant for an OK that has no such key must not
// put an "o" into a case name) and picks no entry of a list. A character key
// held with Ctrl is a box's own editing command (copy, paste, undo), which a
// line edit never types; a list, which would pick an entry by it, takes
// nothing from it either. The X server sends the characters of the AltGr key
// with a level of their own, not as Alt: they type as usual.
class QKeyEvent;
class QObject;

namespace crv::common::ui {

// Installs the rule for the whole application (once; later calls do nothing).
void installBoxKeys();

// True when `key`, arriving at `box`, must type nothing there under the rule.
bool typesNothing(const QObject* box, const QKeyEvent* key);

}  // namespace crv::common::ui
