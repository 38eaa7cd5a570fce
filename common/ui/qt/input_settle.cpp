#include "crv/common/ui/qt/input_settle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "keyboard_rule_internal.h"

namespace crv::common::ui {
namespace {

// Drops input: see DropInput.
class InputDropper : public QObject {
public:
    explicit InputDropper(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputDropper() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (detail::isUserInput(event->type())) return true;
        if (event->type() == QEvent::Close && watched == window_) {
            // The window frame's close box is input too.
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

namespace detail {
// An InputSettle's wait: its mark, or the program's own queue.
class SettleState : public QObject {
public:
    std::uint32_t serial = 0;  // the mark's, 0 where none went through the window system
    bool queued = false;       // without one: until the queue's events are gone
    QTimer limit;
    std::unique_ptr<QObject> drop;
};
}  // namespace detail

InputSettle::InputSettle(QWidget* window) : state_(std::make_unique<detail::SettleState>()) {
    detail::SettleState* s = state_.get();
    s->serial = detail::sendMark(
        window, s, [] {}, true);
    if (s->serial == 0) {
        // Without a window system the program's own queue is all there is:
        // what was queued before goes.
        s->queued = true;
        s->drop = std::make_unique<InputDropper>(window);
        QMetaObject::invokeMethod(
            s,
            [s] {
                s->queued = false;
                s->drop.reset();
            },
            Qt::QueuedConnection);
        return;
    }
    // The mark always comes back far sooner; input is never held up longer.
    s->limit.setSingleShot(true);
    QObject::connect(&s->limit, &QTimer::timeout, s, [s] { detail::forgetMark(s->serial); });
    s->limit.start(1000);
}

InputSettle::~InputSettle() {
    if (state_->serial) detail::forgetMark(state_->serial);
}

bool InputSettle::settling() const { return state_->queued || (state_->serial && detail::markPending(state_->serial)); }

void afterInputSoFar(QWidget* window, QObject* context, std::function<void()> then) {
    if (detail::sendMark(window, context, then, false) == 0)
        QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
}

DropInput::DropInput(QWidget* window) : filter_(std::make_unique<InputDropper>(window)) {}
DropInput::~DropInput() = default;

}  // namespace crv::common::ui
