#include "crv/common/ui/qt/modal_keeper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "crv/common/ui/qt/keyboard_rule.h"
#include "keyboard_rule_internal.h"

namespace crv::common::ui {
namespace {

QWidget* widgetOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

bool isInside(const QWidget* w, const QWidget* outer) {
    for (; w; w = w->parentWidget())
        if (w == outer) return true;
    return false;
}

}  // namespace

class ModalKeeper::Filter : public QObject {
public:
    Filter(ModalKeeper& keeper, QWidget& window, bool own) : keeper_(keeper), window_(&window), own_(own) {
        if (own_) qApp->installEventFilter(this);
    }
    ~Filter() override {
        if (own_ && qApp) qApp->removeEventFilter(this);
    }
    QWidget& window() const { return *window_; }
    bool see(QObject* watched, QEvent* event) { return eventFilter(watched, event); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (!detail::isUserInput(type) && type != QEvent::Close && type != QEvent::WindowActivate) return false;
        if (!window_->isVisible()) return false;
        QWidget* w = nullptr;
        if (watched->isWidgetType())
            w = static_cast<QWidget*>(watched);
        else if (watched->isWindowType())
            w = widgetOf(static_cast<QWindow*>(watched));
        if (!w) return false;
        const bool inside = isInside(w, window_);
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
                // Keys are looked at where they reach a widget.
                if (!watched->isWidgetType()) return false;
                if (inside) return keeper_.keyInsideWindow(*static_cast<QKeyEvent*>(event));
                keeper_.keyForAnotherWindow(*static_cast<QKeyEvent*>(event));
                return true;
            case QEvent::Close:
                if (inside || !w->isWindow() || !watched->isWidgetType()) return false;
                event->ignore();
                return true;
            case QEvent::WindowActivate:
                // Another window of ours given the keyboard (a click on it,
                // the window manager) hands it to the kept window, as Qt does
                // for a window its modality blocks.
                if (!inside && watched->isWidgetType() && w->isWindow()) {
                    QPointer<QWidget> kept(window_);
                    QMetaObject::invokeMethod(
                        this, [kept] { bringToFront(kept); }, Qt::QueuedConnection);
                }
                return false;
            default:
                // A click on another window is refused where it reaches the
                // window, before Qt gives that window's widget the focus.
                return !inside;
        }
    }

private:
    ModalKeeper& keeper_;
    QWidget* window_;  // outlives its keeper
    bool own_;
};

ModalKeeper::ModalKeeper(QWidget& window, Filtering filtering)
    : filter_(std::make_unique<Filter>(*this, window, filtering == Filtering::Own)) {}
ModalKeeper::~ModalKeeper() = default;

bool ModalKeeper::filter(QObject* watched, QEvent* event) { return filter_->see(watched, event); }

void ModalKeeper::keyForAnotherWindow(QKeyEvent& key) {
    if (key.type() == QEvent::ShortcutOverride) {
        // No shortcut of the other window's: the key comes as a key.
        key.accept();
        return;
    }
    QWidget& window = keptWindow();
    QWidget* to = window.focusWidget() ? window.focusWidget() : &window;
    QCoreApplication::postEvent(to, new QKeyEvent(key.type(), key.key(), key.modifiers(), key.text(),
                                                  key.isAutoRepeat(), static_cast<quint16>(key.count())));
}

bool ModalKeeper::keyInsideWindow(QKeyEvent&) { return false; }

QWidget& ModalKeeper::keptWindow() const { return filter_->window(); }

}  // namespace crv::common::ui
