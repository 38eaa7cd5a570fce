#pragma once
// Input made before the program showed what it answers: dropped, not held
// for later (a click on a greyed Cancel must not cancel the next step).
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace crv::common::ui {

namespace detail {
class SettleState;
}

// Runs `then` (unless `context` has gone) once the input the user made until
// now has reached the program: a click whose press brought them back to
// `window` is in by then. Where there is a window system a mark goes through
// it to `window` and `then` runs when it comes back; elsewhere after what is
// queued now.
void afterInputSoFar(QWidget* window, QObject* context, std::function<void()> then);

// While it lives, the user's keys, clicks, wheel turns and touches reach no
// window of the program, nor the close box of `window`.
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
// dropped when it reaches the program only later. A mark is sent through the
// window system behind the picture just drawn; keys, buttons, touches and the
// frame's close that arrive before the mark comes back go. Without a window
// system, what is already in the program's own queue goes.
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
