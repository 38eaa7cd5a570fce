#pragma once
// What the keyboard rule asks of the window system, and what it hears from
// it: one small interface with a side per window system. On X it is
// window_system_x11.cpp, the only file of the programs that speaks to the X
// server, on Qt's own connection; elsewhere window_system_none.cpp, which
// knows of no other program (offscreen there is none, and on Wayland the
// compositor alone decides who has the keyboard).
//
// Everything here concerns the program's own windows: the X side reads the
// events that Qt's connection carries for them and selects nothing more. It
// never hears of a key or click made in another program.
#include <cstdint>
#include <memory>

#include <QByteArray>

#include "crv/common/ui/presence.h"

class QWindow;

namespace crv::common::ui::detail {

// What the window system reports, in the order the server sent it.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // A key, button or touch press reached `window`.
    virtual void pressed(QWindow* window, ServerTime time) = 0;
    // The keyboard came to `window`.
    virtual void keyboardCame(QWindow* window) = 0;
    // The keyboard left `window` for a window outside it.
    virtual void keyboardLeft(QWindow* window) = 0;
    // The pointer came into `window` or left it for a window outside it.
    virtual void pointerCame(QWindow* window, ServerTime time) = 0;
    virtual void pointerLeft(QWindow* window, ServerTime time) = 0;
    // A mark sent through the server came back (see sendMark).
    virtual void markBack(std::uint32_t serial) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // False where there is no window system to ask (the user always counts
    // as here then, and nothing below does anything).
    virtual bool present() const = 0;
    // Reads one of Qt's native events: reports it to `events` and says
    // whether it is to be dropped. `dropInput` drops the user's keys,
    // buttons, touches and a frame's close (a settling window, see
    // input_settle.h); a mark of the rule's own is always taken here.
    virtual bool nativeEvent(const QByteArray& type, void* message, WindowEvents& events, bool dropInput) = 0;
    // The latest server time read from any event so far (0 before any).
    virtual ServerTime latestTime() const = 0;

    // The one question: is the keyboard in one of the program's windows now?
    // Where it follows the pointer (no window manager), the window under the
    // pointer holds it.
    virtual bool keyboardIsOurs() = 0;
    // Whether the keys typed now go to whichever window is under the pointer
    // (the focus on PointerRoot or the root window, as without a window
    // manager), and whether the pointer is over `window` then.
    virtual bool keyboardFollowsPointer() = 0;
    virtual bool pointerIsOver(QWindow* window) = 0;
    // Whether the pointer is over a window of another program (not one of
    // ours, not the bare desktop).
    virtual bool pointerOverAnotherProgram() = 0;
    // Whether the keys typed now reach no window at all: the focus on none,
    // on a window no longer on the screen, or following the pointer over
    // the bare desktop.
    virtual bool keyboardOnNothing() = 0;
    // Whether a window manager runs.
    virtual bool windowManagerRuns() = 0;

    // Asks for the keyboard on `window`, stamped with the time of the user's
    // act that asked for it: a later act of the user (a click into another
    // program) wins, and the window manager decides.
    virtual void activate(QWindow* window, ServerTime actTime) = 0;
    // Sets or clears the attention hint of `window`: the urgency hint every
    // window manager reads, and the desktop's demands-attention state.
    virtual void askForAttention(QWindow* window, bool on) = 0;
    // Gives `window` the keyboard directly, as of `time`: only where it is on
    // nothing (see keyboardOnNothing), so no decision of the window manager's
    // or the user's is undone.
    virtual void focusFromNothing(QWindow* window, ServerTime time) = 0;
    // Where the server already has the keyboard on `window` but Qt still
    // believes a window that has gone holds it (a grant to a window shown
    // for a moment arrived after the grant to this one), Qt is told: the
    // server reports no change of its own.
    virtual void tellQtOfKeyboard(QWindow* window) = 0;
    // Without a window manager: the keyboard follows the pointer again (the
    // focus on PointerRoot), as of `time`.
    virtual void followPointer(ServerTime time) = 0;
    // Sends a mark through the server to `window`, behind everything the
    // program has asked of the server so far; it comes back to
    // WindowEvents::markBack after every event the server sent before it.
    // False where none can go.
    virtual bool sendMark(QWindow* window, std::uint32_t serial) = 0;
};

// The side for the window system the program runs on.
std::unique_ptr<WindowSystem> makeWindowSystem();

}  // namespace crv::common::ui::detail
