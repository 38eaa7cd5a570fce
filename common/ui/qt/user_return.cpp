#include "crv/common/ui/qt/user_return.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>

#include "crv/common/ui/qt/keyboard_rule.h"
#include "keyboard_rule_internal.h"

namespace crv::common::ui {
namespace {

// One wait: `then` once the user is in `window` and what brought them back
// has come in (see whenUserIsIn). It belongs to `context`.
class ReturnWait : public QObject {
public:
    ReturnWait(QWidget* window, QObject* context, std::function<void()> then)
        : QObject(context), window_(window), then_(std::move(then)) {
        detail::onChanceOfReturn(this, [this] { look(); });
        // The window's own activation and the pointer coming into it, and
        // the last button let go anywhere, are chances too (also where the
        // keyboard rule is not installed, as in a window's own test).
        qApp->installEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { look(); }, Qt::QueuedConnection);
    }
    ~ReturnWait() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        const bool chance = (watched == window_ && (type == QEvent::WindowActivate || type == QEvent::Enter)) ||
                            (type == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton);
        if (chance)
            QMetaObject::invokeMethod(
                this, [this] { look(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void look() {
        if (done_ || settling_ || !window_ || !window_->isVisible() || !userIsIn(window_)) return;
        settling_ = true;
        afterInputSoFar(window_, this, [this] {
            settling_ = false;
            if (done_ || !window_ || !userIsIn(window_)) return;
            // A button still held (the click that brought them back): once
            // it is let go, which is itself a chance to look again.
            if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
            done_ = true;
            const auto then = then_;
            deleteLater();
            then();
        });
    }

    QPointer<QWidget> window_;
    std::function<void()> then_;
    bool settling_ = false;
    bool done_ = false;
};

// See ignoreRestingPointer.
class RestingPointer : public QObject {
public:
    RestingPointer(QMenuBar* bar, QMenu* menu) : QObject(menu), bar_(bar), menu_(menu), at_(QCursor::pos()) {
        bar->installEventFilter(this);
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != bar_ && watched != menu_) return false;
        if (event->type() == QEvent::MouseMove) {
            constexpr int kRestingPx = 4;  // a hand on a mouse moves it by as much
            const QPoint to = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if ((to - at_).manhattanLength() <= kRestingPx) return true;
        }
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Hide) {
            if (bar_) bar_->removeEventFilter(this);
            if (menu_) menu_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QMenuBar> bar_;
    QPointer<QMenu> menu_;
    QPoint at_;
};

}  // namespace

void whenUserIsIn(QWidget* window, QObject* context, std::function<void()> then) {
    // ReturnWait has no meta-object of its own, so it is told apart from the
    // context's other children by its C++ type, not by qobject_cast.
    const QObjectList children = context->children();  // a copy: the loop deletes
    for (QObject* child : children)
        if (auto* earlier = dynamic_cast<ReturnWait*>(child); earlier && earlier->window() == window) delete earlier;
    new ReturnWait(window, context, std::move(then));
}

void ignoreRestingPointer(QMenuBar* bar, QMenu* menu) {
    if (bar && menu) new RestingPointer(bar, menu);
}

}  // namespace crv::common::ui
