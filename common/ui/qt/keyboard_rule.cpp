#include "crv/common/ui/qt/keyboard_rule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "crv/common/ui/presence.h"
#include "keyboard_rule_internal.h"
#include "window_system.h"

namespace crv::common::ui {
namespace {

// The kinds of top-level windows the rule looks after: not menus, tool tips
// or tool windows, which never hold the keyboard for long.
bool isRuledWindow(const QWidget* w) {
    if (!w || !w->isWindow()) return false;
    if (w->testAttribute(Qt::WA_DontShowOnScreen) && !w->property("_crv_held").toBool()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QWidget* widgetOf(const QWindow* window) {
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

bool isPress(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::TouchBegin || type == QEvent::Wheel || type == QEvent::TabletPress;
}

// True when `w` is `outer` or lies inside it.
bool isInside(const QWidget* w, const QWidget* outer) {
    for (; w; w = w->parentWidget())
        if (w == outer) return true;
    return false;
}

// The rule itself: one object per program.
class KeyboardRule : public QObject, public QAbstractNativeEventFilter, private detail::WindowEvents {
public:
    KeyboardRule() {
        setParent(qApp);
        qApp->installNativeEventFilter(this);
    }
    // As a child of the application it goes while the application itself
    // goes, when there is none to remove the filter from.
    ~KeyboardRule() override {
        if (qApp) qApp->removeNativeEventFilter(this);
    }

    void install() {
        if (installed_) return;
        installed_ = true;
        qApp->installEventFilter(this);
    }

    detail::WindowSystem& ws() {
        if (!ws_) ws_ = detail::makeWindowSystem();
        return *ws_;
    }
    bool ruling() { return installed_ && ws().present(); }

    bool userIsHere() { return !ruling() || presence_.here(); }

    bool userIsIn(QWidget* window) {
        if (!window || !userIsHere()) return false;
        window = window->window();
        if (window->isActiveWindow()) return true;
        if (!ruling() || !window->isVisible() || isHeld(window) || !window->windowHandle()) return false;
        return ws().keyboardFollowsPointer() && ws().pointerIsOver(window->windowHandle());
    }

    bool bringToFront(QWidget* window) {
        if (!window || !userIsHere()) return false;
        window = window->window();
        if (!window->isVisible() || isHeld(window)) return false;
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
        remember(window);
        if (!ruling()) {
            window->activateWindow();
            return true;
        }
        // The time of the user's act that asked for it (what reached the
        // program from a test's own input has none: the latest time known).
        const ServerTime act = presence_.lastAct().value_or(ws().latestTime());
        if (!presence_.mayActivate(act)) return false;
        // Where the program itself put windows on or off the screen since
        // that act, the window manager (or, without one, the server) weighs
        // the request against the times those came with (Qt stamps a window
        // it maps, and asks for the keyboard for a modal one, with the latest
        // time it knows) and against its own moves of the keyboard, all later
        // than the act and none of them the user's: the request then carries
        // the latest time the program knows. A later act of the user
        // elsewhere reaches the program as a leave from a window on the
        // screen before any event stamped after it.
        const ServerTime time = windowsMovedSinceAct_ ? laterOf(act, ws().latestTime()) : act;
        // (No time known yet: the program's first window, which the window
        // manager gives the keyboard as it maps it.)
        if (time == 0 || !window->windowHandle()) return true;
        ws().activate(window->windowHandle(), time);
        // A window manager's grant to a window of ours shown for a moment (a
        // page's progress) may arrive after the grant to this one: Qt then
        // believes the window that went holds the keyboard, or the keyboard
        // is left on nothing once it went. A moment later, Qt is told what
        // the server holds, and only where the keyboard is on no window at
        // all is it set on this one.
        QPointer<QWidget> guard(window);
        QTimer::singleShot(kStrandedKeyboardMs, this, [this, guard, act, time] {
            if (!guard || !guard->isVisible() || isHeld(guard) || guard->isActiveWindow() ||
                !presence_.mayActivate(act) || blockedByModal(guard) || !guard->windowHandle())
                return;
            if (QWindow* believed = QGuiApplication::focusWindow(); believed && !believed->isVisible())
                ws().tellQtOfKeyboard(guard->windowHandle());
            ws().focusFromNothing(guard->windowHandle(), laterOf(time, ws().latestTime()));
        });
        return true;
    }

    static bool isHeld(const QWidget* window) { return window && window->window()->property("_crv_held").toBool(); }

    std::uint32_t sendMark(QWidget* window, QObject* context, std::function<void()> done, bool dropsInput) {
        QWindow* handle = window ? window->window()->windowHandle() : nullptr;
        if (!ruling() || !handle) return 0;
        const std::uint32_t serial = ++serials_;
        if (!ws().sendMark(handle, serial)) return 0;
        marks_.push_back(Mark{serial, context, std::move(done), dropsInput});
        return serial;
    }
    bool markPending(std::uint32_t serial) const {
        return std::any_of(marks_.begin(), marks_.end(), [serial](const Mark& m) { return m.serial == serial; });
    }
    void forgetMark(std::uint32_t serial) {
        marks_.erase(
            std::remove_if(marks_.begin(), marks_.end(), [serial](const Mark& m) { return m.serial == serial; }),
            marks_.end());
    }

    void onChanceOfReturn(QObject* context, std::function<void()> check) {
        returnChecks_.push_back({context, std::move(check)});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!installed_ || !ws().present()) return false;
        const bool drop = std::any_of(marks_.begin(), marks_.end(), [](const Mark& m) { return m.dropsInput; });
        return ws().nativeEvent(type, message, *this, drop);
    }

private:
    // What the window system reports (WindowEvents).
    void pressed(QWindow*, ServerTime time) override {
        windowsMovedSinceAct_ = false;
        deviceTimes_[nextDeviceTime_++ % deviceTimes_.size()] = time;
        presence_.acted(time);
        changed();
    }
    void keyboardCame(QWindow* w) override {
        keyboardIn_ = w;
        presence_.keyboardCame(ws().latestTime());
        // A window manager's grant to a window the program has already taken
        // off the screen: it moves the keyboard on once it learns of that.
        if (QWidget* widget = widgetOf(w); widget && !widget->isVisible()) presence_.programHidKeyboardWindow();
        changed();
    }
    void keyboardLeft(QWindow* w) override {
        if (keyboardIn_ == w) keyboardIn_ = nullptr;
        presence_.keyboardLeft(ws().latestTime());
    }
    void pointerCame(QWindow* window, ServerTime time) override {
        pointerIn_ = window;
        // Where the keyboard follows the pointer (no window manager), pointing
        // at a window of ours gives it the keyboard: the user is back. (The
        // server reports no focus change for it.)
        if (!presence_.here() && ws().keyboardFollowsPointer()) presence_.keyboardCame(time);
        changed();
    }
    void pointerLeft(QWindow* window, ServerTime time) override;
    void markBack(std::uint32_t serial) override {
        const auto it =
            std::find_if(marks_.begin(), marks_.end(), [serial](const Mark& m) { return m.serial == serial; });
        if (it == marks_.end()) return;
        Mark back = std::move(*it);
        marks_.erase(it);
        if (back.context && back.done) QMetaObject::invokeMethod(back.context, back.done, Qt::QueuedConnection);
    }

    // The program's window the user was in last, other than `gone`.
    QWidget* nextWindow(const QWidget* gone) const {
        for (auto it = history_.rbegin(); it != history_.rend(); ++it)
            if (QWidget* w = *it; w && w != gone && w->isVisible() && !isHeld(w) && isRuledWindow(w)) return w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != gone && w->isVisible() && !isHeld(w) && isRuledWindow(w)) return w;
        return nullptr;
    }

    bool blockedByModal(const QWidget* w) const {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && !isInside(w, modal);
    }

    void remember(QWidget* w) {
        history_.erase(
            std::remove_if(history_.begin(), history_.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }),
            history_.end());
        history_.push_back(w);
    }

    // Something may have brought the user back: the held windows show, and
    // whatever waits for the user looks again.
    void changed() {
        if (!presence_.here()) return;
        if (!held_.empty() || attention_)
            QMetaObject::invokeMethod(
                this, [this] { releaseHeld(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            this, [this] { runReturnChecks(); }, Qt::QueuedConnection);
    }
    void runReturnChecks() {
        returnChecks_.erase(
            std::remove_if(returnChecks_.begin(), returnChecks_.end(), [](const ReturnCheck& c) { return !c.context; }),
            returnChecks_.end());
        const auto checks = returnChecks_;
        for (const ReturnCheck& c : checks)
            if (c.context) c.check();
    }

    void shown(QWidget* w);
    void hidden(QWidget* w);
    void hold(QWidget* w);
    void unhold(QWidget* w);
    void releaseHeld();
    void handOn(const QWidget* gone);
    bool forwardFromHiddenWindow(QWindow* window, QEvent* event);
    void noteQtInput(QEvent* event);
    bool filterEvent(QObject* watched, QEvent* event);

    static constexpr int kStrandedKeyboardMs = 300;

    std::unique_ptr<detail::WindowSystem> ws_;
    Presence presence_;
    bool installed_ = false;
    std::array<ServerTime, 16> deviceTimes_{};  // the server's times of presses that reached us
    std::size_t nextDeviceTime_ = 0;
    std::vector<QPointer<QWidget>> history_;  // windows the user was in, the last one last
    // Windows shown by themselves while the user was away, oldest first, and
    // the modal ones among them with their keepers.
    std::vector<QPointer<QWidget>> held_;
    std::vector<std::pair<QPointer<QWidget>, std::unique_ptr<ModalKeeper>>> heldModals_;
    int filtering_ = 0;  // an event is in the rule's filter (see releaseHeld)
    QPointer<QWindow> pointerIn_;        // the window the pointer last came into
    QPointer<QWindow> keyboardIn_;       // the window the keyboard last came to, while there
    QPointer<QWindow> attention_;        // the window asking for attention while others are held
    QWidget* releasing_ = nullptr;       // a held window going on the screen now
    bool windowsMovedSinceAct_ = false;  // the program showed or hid a window since the user's last act
    int deciding_ = 0;                   // marks out to tell the window manager's moves from the user's
    struct Mark {
        std::uint32_t serial;
        QPointer<QObject> context;
        std::function<void()> done;
        bool dropsInput;
    };
    std::vector<Mark> marks_;  // sent and not yet back
    std::uint32_t serials_ = 0;
    struct ReturnCheck {
        QPointer<QObject> context;
        std::function<void()> check;
    };
    std::vector<ReturnCheck> returnChecks_;
};

KeyboardRule& rule() {
    static QPointer<KeyboardRule> instance;
    if (!instance) instance = new KeyboardRule;
    return *instance;
}

// A window that shows while the user is here shows as usual and gets the
// keyboard; one that shows while they are in another program is held.
void KeyboardRule::shown(QWidget* w) {
    // A window that shows while the program has none on the screen is the
    // one the user started it for (or the program would have nothing the
    // user could come back to).
    const bool first = !nextWindow(w);
    bool here = !ruling() || first || presence_.here();
    bool undecided = false;
    if (here && ruling() && !first && !ws().keyboardIsOurs()) {
        // The one question says the keyboard is in another program. Just
        // after the program hid the window that had it, that may be the
        // window manager's choice and not the user's: what the program has
        // yet to read decides (a leave from a window still on the screen).
        if (presence_.programMovedTheKeyboard() || deciding_ > 0) {
            undecided = true;
        } else {
            presence_.serverSays(false, ws().latestTime());
        }
        here = false;
    }
    if (here) {
        unhold(w);
        remember(w);
        // Once the show is done: only the last window shown, and none that a
        // modal window blocks meanwhile.
        QPointer<QWidget> guard(w);
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                if (guard && guard->isVisible() && !history_.empty() && history_.back() == guard &&
                    !blockedByModal(guard))
                    bringToFront(guard);
            },
            Qt::QueuedConnection);
        return;
    }
    hold(w);
    if (undecided) {
        ++deciding_;
        if (sendMark(
                w, this,
                [this] {
                    --deciding_;
                    if (deciding_ == 0 && presence_.here()) releaseHeld();
                },
                false) == 0) {
            --deciding_;
            releaseHeld();
        }
    }
}

// Off the screen while Qt counts it as shown: the window's work goes on
// (a box's loop runs, a progress window moves its bar) and it waits for the
// user. The window the user was in asks for attention meanwhile.
void KeyboardRule::hold(QWidget* w) {
    w->setProperty("_crv_held", true);
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    held_.emplace_back(w);
    // A held modal window is kept modal by a filter of its own, not by Qt:
    // Qt's modality would hand the keyboard round the program's windows as
    // the held window comes and goes (activating the window it blocked once
    // it is gone), while the user is in another program.
    if (QWindow* handle = w->windowHandle(); handle && handle->modality() != Qt::NonModal) {
        handle->setModality(Qt::NonModal);
        // (Made while the window's show goes through the application's
        // filters: the rule hands the keeper its events, see eventFilter.)
        heldModals_.emplace_back(w, std::make_unique<ModalKeeper>(*w, ModalKeeper::Filtering::ByCaller));
    }
    if (QWidget* back = nextWindow(w); back && back->windowHandle()) {
        if (attention_ && attention_ != back->windowHandle()) ws().askForAttention(attention_, false);
        attention_ = back->windowHandle();
        ws().askForAttention(attention_, true);
    }
}

void KeyboardRule::unhold(QWidget* w) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }),
                held_.end());
    heldModals_.erase(std::remove_if(heldModals_.begin(), heldModals_.end(),
                                     [w](const auto& kept) { return !kept.first || kept.first == w; }),
                      heldModals_.end());
    if (!w->property("_crv_held").toBool()) return;
    w->setProperty("_crv_held", QVariant());
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Modal again in Qt's sense, as it goes on the screen.
    if (QWindow* handle = w->windowHandle(); handle && handle->modality() != w->windowModality())
        handle->setModality(w->windowModality());
}

// The user is back: the held windows come on the screen in the order they
// came, and the last of them (or the modal one) gets the keyboard.
void KeyboardRule::releaseHeld() {
    if (!presence_.here()) return;
    // The rule puts its filter first again below: while an event goes
    // through the application's filters, Qt would skip some of the others
    // for it (or run one twice). From the rule's own filter, a moment later.
    if (filtering_ > 0) {
        if (!held_.empty() || attention_)
            QMetaObject::invokeMethod(
                this, [this] { releaseHeld(); }, Qt::QueuedConnection);
        return;
    }
    if (attention_) ws().askForAttention(std::exchange(attention_, nullptr), false);
    const auto held = std::exchange(held_, {});
    QWidget* last = nullptr;
    for (const QPointer<QWidget>& w : held) {
        if (!w || !w->isVisible()) continue;
        unhold(w);
        remember(w);
        // Qt counted the window as shown all along; now it goes on the screen
        // (Qt tells the window it shows once more: it stays shown then).
        // Qt tells the window it shows once more as it goes on the screen;
        // it showed once already, for whatever watches it: the rule's filter,
        // put first, keeps that from everyone.
        releasing_ = w;
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
        if (QWindow* handle = w->windowHandle()) handle->setVisible(true);
        releasing_ = nullptr;
        last = w;
    }
    if (!last) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) last = modal;
    bringToFront(last);
}

// A window the program hides while the user works in it hands the keyboard
// to the program's window the user was in before, never to another program
// (the window manager may give it to whichever window it likes).
void KeyboardRule::hidden(QWidget* w) {
    windowsMovedSinceAct_ = true;
    const bool wasHeld = isHeld(w);
    unhold(w);
    if (wasHeld) return;
    if (ruling() && (w->isActiveWindow() || (w->windowHandle() && w->windowHandle() == keyboardIn_)))
        presence_.programHidKeyboardWindow();
    if (!userIsHere()) return;
    // (The window may be gone by then: a box is deleted once answered.)
    QPointer<QWidget> guard(w);
    const QWidget* gone = w;
    QMetaObject::invokeMethod(
        this,
        [this, guard, gone] {
            if (!guard || !guard->isVisible()) handOn(gone);
        },
        Qt::QueuedConnection);
}

void KeyboardRule::handOn(const QWidget* gone) {
    if (QWidget* next = nextWindow(gone); next && !blockedByModal(next)) bringToFront(next);
}

// Without a window manager the keyboard follows the pointer: once the
// pointer has left the program's windows for another program's (not for the
// bare desktop, as under a window that went), the keyboard goes where it is (the focus back on PointerRoot), not left fixed
// on the window the program gave it to. Whether it came into another window
// of ours meanwhile is known once everything the server sent up to the leave
// has been read: a mark goes through the server first.
void KeyboardRule::pointerLeft(QWindow* window, ServerTime time) {
    if (pointerIn_ == window) pointerIn_ = nullptr;
    QWidget* w = widgetOf(window);
    if (!w) return;
    sendMark(
        w, this,
        [this, time] {
            if (pointerIn_ && pointerIn_->isVisible()) return;
            if (!ws().pointerOverAnotherProgram()) return;
            // Where the keyboard follows the pointer already, it went with it.
            if (ws().keyboardFollowsPointer()) {
                presence_.keyboardLeft(time);
                return;
            }
            if (ws().windowManagerRuns() || !ws().keyboardIsOurs()) return;
            ws().followPointer(time);
        },
        false);
}

// Under a window manager the activation of a window shown for a moment (a
// plot page built in a second) may arrive after the window has gone, and Qt
// then sends the keys typed next to the vanished window: a Page Down meant
// for the page would be lost, an Escape would cancel the next operation.
// Keys that reach a hidden window go on to the window the user works in, as
// if typed there. (They arrive as plain keys: the window gets them as its
// focus widget does, which is what paging and typing need.)
bool KeyboardRule::forwardFromHiddenWindow(QWindow* window, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    QWidget* w = widgetOf(window);
    if (!w || w->isVisible() || !isRuledWindow(w)) return false;
    if (type != QEvent::ShortcutOverride)
        if (QWidget* next = nextWindow(w); next && next->windowHandle()) {
            auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count(), key->device());
            QCoreApplication::sendEvent(next->windowHandle(), &copy);
            if (!next->isActiveWindow()) handOn(w);
        }
    return true;
}

// Input that Qt delivers without the window system having sent it (a test's
// simulated keys and clicks) is the user's too.
void KeyboardRule::noteQtInput(QEvent* event) {
    if (!isPress(event->type()) || !event->spontaneous()) return;
    const auto time = static_cast<ServerTime>(static_cast<QInputEvent*>(event)->timestamp());
    if (time != 0 && std::find(deviceTimes_.begin(), deviceTimes_.end(), time) != deviceTimes_.end()) return;
    presence_.acted(laterOf(ws().latestTime(), presence_.lastAct().value_or(ws().latestTime())));
    changed();
}

bool KeyboardRule::eventFilter(QObject* watched, QEvent* event) {
    ++filtering_;
    const bool taken = filterEvent(watched, event);
    --filtering_;
    return taken;
}

bool KeyboardRule::filterEvent(QObject* watched, QEvent* event) {
    for (const auto& kept : heldModals_)
        if (kept.first && kept.second->filter(watched, event)) return true;
    const auto type = event->type();
    if (detail::isUserInput(type)) {
        noteQtInput(event);
        if (type == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton)
            QMetaObject::invokeMethod(
                this, [this] { runReturnChecks(); }, Qt::QueuedConnection);
        return watched->isWindowType() && forwardFromHiddenWindow(static_cast<QWindow*>(watched), event);
    }
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!isRuledWindow(w)) return false;
    switch (type) {
        case QEvent::Show:
            if (w == releasing_) return true;
            // Before the window is put on the screen.
            if (!event->spontaneous()) shown(w);
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) hidden(w);
            break;
        case QEvent::WindowActivate:
            if (w->isVisible()) {
                remember(w);
                changed();
            } else {
                // An activation that arrives once the window has gone goes on
                // to the window the user works in.
                QPointer<QWidget> guard(w);
                QMetaObject::invokeMethod(
                    this,
                    [this, guard] {
                        if (guard && !guard->isVisible() && guard->isActiveWindow()) handOn(guard);
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::Enter:
            // Where the keyboard follows the pointer, pointing at a window is
            // coming back to it.
            changed();
            break;
        default: break;
    }
    return false;
}

}  // namespace

namespace detail {

std::uint32_t sendMark(QWidget* window, QObject* context, std::function<void()> done, bool dropsInput) {
    return rule().sendMark(window, context, std::move(done), dropsInput);
}
bool markPending(std::uint32_t serial) { return rule().markPending(serial); }
void forgetMark(std::uint32_t serial) { rule().forgetMark(serial); }
void onChanceOfReturn(QObject* context, std::function<void()> check) {
    rule().onChanceOfReturn(context, std::move(check));
}

bool isUserInput(int eventType) {
    switch (static_cast<QEvent::Type>(eventType)) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease: return true;
        default: return false;
    }
}

}  // namespace detail

void installKeyboardRule() { rule().install(); }

bool userIsHere() { return rule().userIsHere(); }

bool userIsIn(QWidget* window) { return rule().userIsIn(window); }

bool bringToFront(QWidget* window) { return rule().bringToFront(window); }

bool isHeld(const QWidget* window) { return KeyboardRule::isHeld(window); }

}  // namespace crv::common::ui
