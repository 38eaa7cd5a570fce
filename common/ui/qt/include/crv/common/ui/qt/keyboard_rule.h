#pragma once
// Who gets the keyboard: the one rule every window of the programs follows.
//
// A window the user opens (a menu item, a key, a click, a button, and every
// window this opens, hides or brings back on the way: a site editor in the
// main window's place, the case editor after Save As, the main window when
// an editor closes) gets the keyboard. A window or box that comes by itself
// (the end of a run or a search, a print's progress, a timer) while the user
// is in another program is held: Qt counts it as shown and the program's
// work goes on, but it is not put on the screen, so it neither covers the
// other program nor can take its keyboard; the program's window the user was
// in asks for attention. When the user comes back (a key or click on a
// window of the program, the window manager handing one the keyboard, or,
// where the keyboard follows the pointer, pointing at one), the held windows
// show and the last of them gets the keyboard, unanswered.
//
// Where the user is comes from the program's own windows only (presence.h):
// the keys and clicks that reach them, with the window system's times, the
// keyboard coming to or leaving them, and, as a window is about to show, one
// question: is the keyboard in this program now? No input of another program
// is ever asked for. Every request of the program for the keyboard carries
// the time of the user's act that asked for it (where the program's own
// windows came or went since, the latest time the program knows, which no
// act of the user's elsewhere can have passed unseen), never the server's
// "current time", so a later act of the user (a click into another program a
// moment after an OK) wins, and the window manager decides. Nothing forces
// the keyboard afterwards; only a keyboard left on no window at all is set on
// the window a moment later.
//
// The rule asks the window system through one small interface
// (window_system.h): on X its X side, built with CRV_X11; elsewhere, and in
// a build without X support, a side that knows of no other program:
// offscreen there is none, and on Wayland the compositor alone decides. The
// user then always counts as here and windows show as Qt shows them.
//
// Its other rooms: modal_keeper.h (a window kept modal by a filter),
// input_settle.h (input made before a picture was on the screen),
// user_return.h (what waits for the user to come back).
#include "crv/common/ui/qt/input_settle.h"
#include "crv/common/ui/qt/modal_keeper.h"
#include "crv/common/ui/qt/user_return.h"

class QWidget;

namespace crv::common::ui {

// Installs the rule for the whole program: once, before the program's first
// window shows. Until then the user always counts as here and windows behave
// as Qt makes them.
void installKeyboardRule();

// Whether the user's last known act went to this program (true before they
// made any).
bool userIsHere();

// Whether the user is in `window` now: here, and the keys they type reach
// the window (it is active, or, where the keyboard follows the pointer, the
// pointer is over it).
bool userIsIn(QWidget* window);

// Raises `window` (its top-level window) and asks for the keyboard for it,
// with the time of the user's last act, while the user is here; otherwise
// leaves everything as it is. True when it asked.
bool bringToFront(QWidget* window);

// Whether `window` (its top-level window) is held: shown for Qt, but off the
// screen until the user comes back.
bool isHeld(const QWidget* window);

}  // namespace crv::common::ui
