#pragma once
// The keyboard between this program's windows and other programs'.

class QWidget;

namespace crv::common::ui {

// False while the user works in another program: the X server's keyboard
// focus is on no window of ours and the window manager (or, without one, the
// focus) names another program's window as the active one. True while a
// window of ours has the keyboard, or nobody has it (then taking it takes it
// from nobody). A window that opens or steps by itself asks this first, so
// that nothing the user types in another program lands in it.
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
// program once its main window is up: the window the user started the
// program for comes up as a started program's does.
void installKeyboardKeeping();

}  // namespace crv::common::ui
