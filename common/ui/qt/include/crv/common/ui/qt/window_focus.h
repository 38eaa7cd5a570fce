#pragma once
// The keyboard between this program's windows and other programs'.

class QWidget;

namespace crv::common::ui {

// True while the keyboard is this program's: a window of ours is the active
// one. Under an X window manager the manager's word on the active window
// counts (a window of another program active means the user works there,
// whatever this program last heard); without one the X server's keyboard
// focus does. Where neither names a window, this program's own view holds.
// A window that opens or steps by itself asks this first, so that nothing
// the user types in another program lands in it.
bool programHasKeyboard();

// Makes `window` the active window. Under an X window manager a request
// made just after a short-lived window of ours was given the keyboard can be
// refused: the keyboard then stays with the window that has gone and no key
// reaches any window. Where the X server's focus is still on a window of this
// program, the focus is moved to `window` directly as well.
void giveKeyboardTo(QWidget* window);

// Whether the window, at its next show, leaves the keyboard where it is (the
// window manager is told that the user did not ask for it just now).
void setShowWithoutActivating(QWidget* window, bool on);

// Every window of the program that shows while the user works in another
// program shows without taking the keyboard, and the window manager is told
// that the program wants the user (the attention hint). Installed once by a
// program after creating its QApplication.
void installKeyboardKeeping();

}  // namespace crv::common::ui
