#pragma once
// Who gets the keyboard: the one rule every window of the programs follows,
// and the one place the programs speak to the X server themselves.
//
// A window the user opens (a menu item, a key, a click, a button, and every
// window this opens, hides or brings back on the way: a site editor in the
// main window's place, the case editor after Save As, the main window when
// an editor closes) gets the keyboard, whatever the window manager did with
// the focus in between. A window or box that comes by itself (the end of a
// run or a search, a print's progress, a timer) takes it only while the
// user's last key or click went to this program; otherwise it shows without
// the keyboard, raises no window of ours over the program the user is in,
// and asks for attention. Both are one question, asked when a window shows:
// did the user's last key or click go to this program (`userIsHere`)? A
// window the user opened passes it by the act that opened it; the window
// manager handing the keyboard to another program as ours hides a window is
// no act of the user's.
//
// On X the program watches every key and button press on the server (the
// input extension's raw events), the keys and clicks that reach it, and
// where the keyboard goes: the server's input focus, or, with the focus on
// PointerRoot or the root window (no window manager), the window under the
// pointer. A press that reaches another program's window, or the keyboard
// leaving a window of ours that is still shown, means the user went there;
// a press on one of ours (a frame's title or close box included) or the
// keyboard coming to one of ours means they are back.
//
// Other platforms: offscreen there is no other program, and Wayland lets no
// client take the keyboard (the compositor decides); the user counts as here
// and windows show and activate as Qt does. A build whose Qt or libxcb lacks
// X support behaves the same everywhere.
#include <functional>
#include <memory>

class QKeyEvent;
class QObject;
class QWidget;

namespace crv::common::ui {

namespace detail {
class SettleState;
}

// Installs the rule for the whole program: set up once, before the
// program's first window shows. Each top-level window that shows then takes
// the keyboard or shows quietly as the rule says; a quiet modal window is
// kept modal by a filter of its own (Qt's modality would activate it); a
// window that the program hides hands the keyboard to the program's window
// the user was in before, never to another program. Until it is installed
// the user always counts as here and windows behave as Qt makes them.
void installKeyboardRule();

// Whether the user's last key or click went to this program (true before
// they made any).
bool userIsHere();

// Whether the user is in `window` now: their last key or click went to
// this program and the keys they type reach the window (it is active, or,
// where the keyboard follows the pointer, the pointer is over it).
bool userIsIn(QWidget* window);

// Raises `window` (its top-level window) and gives it the keyboard while
// the user is here; otherwise leaves everything as it is. True when it did.
bool bringToFront(QWidget* window);

// Runs `then` (unless `context` has gone) once the input the user made until
// now has reached the program: a click whose press brought them back to
// `window` is in by then. On X a mark goes through the server to `window`
// and `then` runs when it comes back; elsewhere after what is queued now.
void afterInputSoFar(QWidget* window, QObject* context, std::function<void()> then);

// Keeps `window` modal by a filter of its own rather than by Qt: while it is
// shown, no other window of the program takes a click, touch, wheel or
// close (refused before Qt would move the focus there), and keys that reach
// another window go to `window` (keyForAnotherWindow). Child popups of
// `window` work as usual.
class ModalKeeper {
public:
    explicit ModalKeeper(QWidget& window);
    virtual ~ModalKeeper();
    ModalKeeper(const ModalKeeper&) = delete;
    ModalKeeper& operator=(const ModalKeeper&) = delete;

protected:
    // A key press, release or shortcut check that reached another window of
    // the program: by default the kept window's focus widget gets it.
    virtual void keyForAnotherWindow(QKeyEvent& key);
    // A key for the kept window itself: true takes it there.
    virtual bool keyInsideWindow(QKeyEvent& key);
    QWidget& keptWindow() const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

// While it lives, the user's keys, clicks, wheel turns and touches reach no
// window of the program, nor the close box of `window`: input made while a
// result shows is not held back for later (a click on a greyed Cancel must
// not cancel the next step).
class DropInput {
public:
    explicit DropInput(QWidget* window);
    ~DropInput();
    DropInput(const DropInput&) = delete;
    DropInput& operator=(const DropInput&) = delete;

private:
    std::unique_ptr<QObject> filter_;
};

// Input the user made before `window`'s new picture was on the screen is
// dropped when it reaches the program only later. On X a mark is sent
// through the server behind the picture just drawn; keys, buttons, touches
// and the frame's close that arrive before the mark comes back go. Without
// an X server, what is already in the program's own queue goes.
class InputSettle {
public:
    explicit InputSettle(QWidget* window);
    ~InputSettle();
    InputSettle(const InputSettle&) = delete;
    InputSettle& operator=(const InputSettle&) = delete;
    // True until the mark has come back (or a second at most).
    bool settling() const;

private:
    std::unique_ptr<detail::SettleState> state_;
};

}  // namespace crv::common::ui
