#pragma once
// Where the user is: in this program, or in another one. Plain logic over
// timed evidence, fed by the keyboard rule (keyboard_rule.h) with what the
// program's own windows learn from the window system: the keys and clicks
// that reach them, the keyboard coming to or leaving them, and the answer to
// "where is the keyboard now?" asked when a window is about to show by
// itself. What another program's windows receive is never asked for.
#include <cstdint>
#include <optional>

namespace crv::common::ui {

// The window system's clock (X: milliseconds in 32 bits, wrapping every 49.7
// days of the server's uptime). Two times compare as the protocol means
// them: `a` is later than `b` when it lies less than half the clock's range
// ahead of it, so a program running while the clock wraps keeps counting the
// user's acts.
using ServerTime = std::uint32_t;

constexpr bool isLater(ServerTime a, ServerTime b) { return a != b && static_cast<std::uint32_t>(a - b) < 0x80000000u; }

// The later of two times, as above.
constexpr ServerTime laterOf(ServerTime a, ServerTime b) { return isLater(b, a) ? b : a; }

class Presence {
public:
    // A key, button or touch press that reached a window of the program.
    void acted(ServerTime time);
    // The keyboard came to a window of the program. Focus changes carry no
    // time of their own: `time` is the latest server time known when the
    // program read it.
    void keyboardCame(ServerTime time);
    // The keyboard left a window of the program that is still shown, for a
    // window of another program (a click there, the window manager's key).
    void keyboardLeft(ServerTime time);
    // The program hid the window that held the keyboard: where the window
    // manager puts the keyboard next is no act of the user's, until they act
    // or the keyboard comes back to the program.
    void programHidKeyboardWindow();
    // Whether the program hid the window that held the keyboard since the
    // user's last act and the keyboard has not come back since: a keyboard
    // in another program now may be the window manager's doing.
    bool programMovedTheKeyboard() const { return hidSinceAct_; }
    // The window system's answer to "is the keyboard in this program now?",
    // asked when `time` was the latest server time known.
    void serverSays(bool keyboardIsOurs, ServerTime time);

    // Whether the user's last known act went to this program (true before any
    // evidence: the program's first window is the one the user started it
    // for).
    bool here() const;
    // The time of the last key or click that reached the program, if any.
    std::optional<ServerTime> lastAct() const { return lastAct_; }
    // Whether an activation asked for by the act at `actTime` may still go
    // ahead: the user is here and made no later act (a later click chose a
    // window of its own).
    bool mayActivate(ServerTime actTime) const;

private:
    void note(bool hereNow, ServerTime time);

    std::optional<ServerTime> lastHere_;
    std::optional<ServerTime> lastElsewhere_;
    bool lastNotedElsewhere_ = false;  // which of the two was noted last (for equal times)
    std::optional<ServerTime> lastAct_;
    bool hidSinceAct_ = false;
};

}  // namespace crv::common::ui
