#pragma once
// What the keyboard rule's rooms (input_settle.cpp, user_return.cpp) ask of
// the rule itself.
#include <cstdint>
#include <functional>

class QObject;
class QWidget;

namespace crv::common::ui::detail {

// Sends a mark through the window system to `window`, behind everything the
// program has asked of it so far (a picture just drawn); `done` runs (unless
// `context` has gone) once it comes back, after every event sent before it.
// Input reaching the program meanwhile is dropped when `dropsInput`.
// Returns the mark's serial, 0 where no mark can go.
std::uint32_t sendMark(QWidget* window, QObject* context, std::function<void()> done, bool dropsInput);
bool markPending(std::uint32_t serial);
void forgetMark(std::uint32_t serial);

// Runs `check` (while `context` lives) whenever the user may have come back
// to a window: the keyboard or the pointer coming to one, an activation, a
// press, the last mouse button let go.
void onChanceOfReturn(QObject* context, std::function<void()> check);

// True for the input a person makes: keys, buttons, wheel turns, touches.
bool isUserInput(int eventType);

}  // namespace crv::common::ui::detail
