#include "crv/common/ui/qt/keyboard_rule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// The X side is built where Qt has its X platform and libxcb with the input
// extension was found (CRV_WITH_XCB); elsewhere the user always counts as
// here (see the header).
#if defined(CRV_WITH_XCB) && QT_CONFIG(xcb)
#define CRV_KEYBOARD_X11 1
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#else
#define CRV_KEYBOARD_X11 0
#endif

namespace crv::common::ui {
namespace {

// The kinds of top-level windows the rule looks after: not menus, tool tips
// or tool windows, which never hold the keyboard for long.
bool isRuledWindow(const QWidget* w) {
    if (!w || !w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QWidget* widgetOf(const QWindow* window) {
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// True when `w` is `outer` or lies inside it, its popups (a list's drop
// down, a menu) and child windows included.
bool isInside(const QWidget* w, const QWidget* outer) {
    for (; w; w = w->parentWidget())
        if (w == outer) return true;
    return false;
}

void setShowWithoutActivating(QWidget* window, bool on) {
    window->setAttribute(Qt::WA_ShowWithoutActivating, on);
    // The attribute reaches the window system only when its window is
    // created; a window shown again later carries it on its handle.
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", on);
}

// The input a person makes: keys, buttons, wheel turns, touches.
bool isUserInput(QEvent::Type type) {
    switch (type) {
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

bool isPress(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::TouchBegin || type == QEvent::Wheel || type == QEvent::TabletPress;
}

// Drops input: see DropInput.
class InputDropper : public QObject {
public:
    explicit InputDropper(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputDropper() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isUserInput(event->type())) return true;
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

// ---------------------------------------------------------------------------
// The X server: the connection Qt reads, and what the rule asks of it.
#if CRV_KEYBOARD_X11

struct XServer {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::uint8_t inputOpcode = 0;  // the input extension's on Qt's connection, 0 without it
    xcb_atom_t mark = XCB_ATOM_NONE;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The program's X server, or null where it runs on none.
const XServer* xserver() {
    static XServer server;
    static bool asked = false;
    if (asked) return server.c ? &server : nullptr;
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    asked = true;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    server.c = x11->connection();
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(server.c));
    if (screens.rem) server.root = screens.data->root;
    if (const xcb_query_extension_reply_t* input = xcb_get_extension_data(server.c, &xcb_input_id);
        input && input->present)
        server.inputOpcode = input->major_opcode;
    server.mark = atomNamed(server.c, "_CRV_INPUT_MARK");
    server.protocols = atomNamed(server.c, "WM_PROTOCOLS");
    server.deleteWindow = atomNamed(server.c, "WM_DELETE_WINDOW");
    return &server;
}

QWindow* windowOfOurs(xcb_window_t id) {
    if (id == XCB_WINDOW_NONE) return nullptr;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<xcb_window_t>(w->winId()) == id) return w;
    return nullptr;
}

xcb_window_t inputFocus(const XServer& x) {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    if (!reply) return XCB_WINDOW_NONE;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}

// The top-level window (a child of the root: a window manager's frame, or
// the window itself without one) that holds `id`.
xcb_window_t topLevelOf(const XServer& x, xcb_window_t id) {
    for (int depth = 0; depth < 16 && id != XCB_WINDOW_NONE; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, id), nullptr);
        if (!tree) return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == x.root || parent == XCB_WINDOW_NONE) return id;
        id = parent;
    }
    return XCB_WINDOW_NONE;
}

// True when `id` is a shown window of ours, or the frame a window manager
// put round one (its title and close box).
bool holdsOurs(const XServer& x, xcb_window_t id) {
    if (id == XCB_WINDOW_NONE || id == x.root) return false;
    if (QWindow* w = windowOfOurs(id)) return w->isVisible();
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->isVisible() && w->isTopLevel() &&
            topLevelOf(x, static_cast<xcb_window_t>(w->winId())) == id)
            return true;
    return false;
}

// The top-level window under the pointer.
xcb_window_t windowUnderPointer(const XServer& x) {
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, x.root), nullptr);
    if (!reply) return XCB_WINDOW_NONE;
    const xcb_window_t child = reply->child;
    std::free(reply);
    return child;
}

// The server's focus on PointerRoot or the root window (no window manager,
// or one whose keyboard follows the pointer): keys go to the window under
// the pointer.
bool followsPointer(const XServer& x, xcb_window_t focus) {
    return focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == x.root;
}
bool keyboardFollowsPointer(const XServer& x) { return followsPointer(x, inputFocus(x)); }

// Whether the keys typed now reach this program: the server's focus is on
// a window of ours, or (where the keyboard follows the pointer) the pointer
// is over one.
bool keyboardIsOurs(const XServer& x) {
    const xcb_window_t focus = inputFocus(x);
    return holdsOurs(x, followsPointer(x, focus) ? windowUnderPointer(x) : focus);
}

// Every key, button and touch press on the server, wherever it goes, read
// on a connection of the rule's own: Qt reads its connection only between
// the program's work, and a press the user made in another program while a
// search computed must be known when the search's window shows.
class RawPresses {
public:
    // A press at the server's `time`: a key, or a button or touch.
    using Seen = std::function<void(std::uint32_t time, bool key)>;

    explicit RawPresses(Seen seen) : seen_(std::move(seen)) {
        const QByteArray display = qgetenv("DISPLAY");
        c_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (!select()) close();
    }
    ~RawPresses() { close(); }
    RawPresses(const RawPresses&) = delete;
    RawPresses& operator=(const RawPresses&) = delete;

    bool open() const { return c_ != nullptr; }

    // Reads what has arrived; with `upToNow`, after a round trip, so that
    // every press the server had made before is in.
    void read(bool upToNow = false) {
        if (!c_) return;
        if (upToNow) std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7F) == XCB_GE_GENERIC) {
                const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
                if (raw->extension == opcode_ &&
                    (raw->event_type == XCB_INPUT_RAW_KEY_PRESS || raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
                     raw->event_type == XCB_INPUT_RAW_TOUCH_BEGIN))
                    seen_(raw->time, raw->event_type == XCB_INPUT_RAW_KEY_PRESS);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c_)) close();
    }

private:
    bool select() {
        if (!c_ || xcb_connection_has_error(c_)) return false;
        const xcb_query_extension_reply_t* input = xcb_get_extension_data(c_, &xcb_input_id);
        if (!input || !input->present) return false;
        opcode_ = input->major_opcode;
        // Raw events reach a client that selects them whatever grabs are
        // active from version 2.1 of the extension on.
        xcb_input_xi_query_version_reply_t* version =
            xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr);
        const bool raw =
            version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
        if (!raw || !screens.rem) return false;
        struct {
            xcb_input_event_mask_t header;
            std::uint32_t mask;
        } select{};
        // The master devices only, so that each press comes once.
        select.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        select.header.mask_len = 1;
        select.mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                      XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN;
        xcb_input_xi_select_events(c_, screens.data->root, 1, &select.header);
        xcb_flush(c_);
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read(); });
        return true;
    }

    void close() {
        notifier_.reset();
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
    }

    Seen seen_;
    xcb_connection_t* c_ = nullptr;
    std::uint8_t opcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

#endif  // CRV_KEYBOARD_X11

// ---------------------------------------------------------------------------
// The rule itself: one object per program.
class KeyboardRule : public QObject, public QAbstractNativeEventFilter {
public:
    KeyboardRule() {
        setParent(qApp);
        qApp->installNativeEventFilter(this);
        owed_.setSingleShot(true);
        connect(&owed_, &QTimer::timeout, this, [this] { payOwedKeyboard(); });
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
#if CRV_KEYBOARD_X11
        if (const XServer* x = xserver())
            raw_ = std::make_unique<RawPresses>([this, x](std::uint32_t time, bool key) {
                // Resolved as it is read: a key goes where the keyboard is, a
                // click to the window under the pointer (a frame's title or
                // close box counts as its window's).
                const bool ours = key ? keyboardIsOurs(*x) : holdsOurs(*x, windowUnderPointer(*x));
                if (ours)
                    actedHere(time);
                else
                    actedElsewhere(time);
            });
#endif
    }

    bool userIsHere() {
        if (!installed_) return true;
#if CRV_KEYBOARD_X11
        const XServer* x = xserver();
        if (!x) return true;
        if (raw_) raw_->read(true);
        if (maybeLeft_) {
            // The keyboard left a window of ours that is still shown: the
            // user went to another program, unless it came back meanwhile.
            maybeLeft_ = false;
            if (!keyboardIsOurs(*x)) elsewhereTime_ = std::max(hereTime_, elsewhereTime_) + 1;
        }
        return hereTime_ >= elsewhereTime_;
#else
        return true;
#endif
    }

    bool userIsIn(QWidget* window) {
        if (!window || !userIsHere()) return false;
        window = window->window();
        if (window->isActiveWindow()) return true;
#if CRV_KEYBOARD_X11
        if (const XServer* x = xserver(); x && window->isVisible() && window->windowHandle())
            return keyboardFollowsPointer(*x) &&
                   windowUnderPointer(*x) == topLevelOf(*x, static_cast<xcb_window_t>(window->windowHandle()->winId()));
#endif
        return false;
    }

    bool bringToFront(QWidget* window) {
        if (!window || !userIsHere()) return false;
        window = window->window();
        if (!window->isVisible()) return false;
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
        window->activateWindow();
        remember(window);
#if CRV_KEYBOARD_X11
        if (const XServer* x = xserver()) {
            correctStaleFocus(*x, window);
            // Whatever the window manager does with the request, the
            // keyboard is the window's while the user stays (see
            // payOwedKeyboard).
            owedTo_ = window;
            owed_.start(kOwedKeyboardMs);
        }
#endif
        return true;
    }

    // Sends a mark through the X server to `window`, behind everything the
    // program has asked of the server so far (a picture just drawn); `done`
    // runs once it comes back, after every event the server sent before it.
    // Input reaching the program meanwhile is dropped when `dropsInput`.
    // Returns the mark's serial, 0 where there is no X server.
    std::uint32_t sendMark(QWidget* window, QObject* context, std::function<void()> done, bool dropsInput);
    bool markPending(std::uint32_t serial) const {
        return std::any_of(marks_.begin(), marks_.end(), [serial](const Mark& m) { return m.serial == serial; });
    }
    void forgetMark(std::uint32_t serial) {
        marks_.erase(
            std::remove_if(marks_.begin(), marks_.end(), [serial](const Mark& m) { return m.serial == serial; }),
            marks_.end());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    static constexpr int kOwedKeyboardMs = 300;

    // The program's window the user was in last, other than `gone`.
    QWidget* nextWindow(const QWidget* gone) const {
        for (auto it = history_.rbegin(); it != history_.rend(); ++it)
            if (QWidget* w = *it; w && w != gone && w->isVisible() && isRuledWindow(w)) return w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != gone && w->isVisible() && isRuledWindow(w)) return w;
        return nullptr;
    }

    bool blockedByModal(const QWidget* w) const {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !isInside(w, modal)) return true;
        for (const auto& kept : quietModals_)
            if (kept.first && kept.first->isVisible() && !isInside(w, kept.first)) return true;
        return false;
    }

    void remember(QWidget* w) {
        history_.erase(
            std::remove_if(history_.begin(), history_.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }),
            history_.end());
        history_.push_back(w);
    }

    // Evidence of where the user's last act went, by the server's time; a
    // later act outweighs an earlier one read later.
    void actedHere(std::uint32_t time) {
        hereTime_ = std::max(hereTime_, time);
        maybeLeft_ = false;
    }
    void actedElsewhere(std::uint32_t time) { elsewhereTime_ = std::max(elsewhereTime_, time); }
    // Evidence without a time that holds now (the keyboard came back, a
    // test's simulated input): after everything known so far.
    void actedHereNow() { actedHere(std::max(hereTime_, elsewhereTime_)); }

    void shown(QWidget* w);
    void hidden(QWidget* w);
    void handOn(const QWidget* gone);
    bool forwardFromHiddenWindow(QWindow* window, QEvent* event);
    void noteQtInput(QEvent* event);
    void payOwedKeyboard();
#if CRV_KEYBOARD_X11
    void noteNativeInput(const XServer& x, const xcb_generic_event_t* event);
    bool dropWhileSettling(const XServer& x, const xcb_generic_event_t* event) const;
    void correctStaleFocus(const XServer& x, QWidget* window);
    std::unique_ptr<RawPresses> raw_;
#endif

    bool installed_ = false;
    std::uint32_t hereTime_ = 0;                   // the last act that went to this program
    std::uint32_t elsewhereTime_ = 0;              // the last act that went to another
    bool maybeLeft_ = false;                       // the keyboard left a shown window of ours since
    bool shownAny_ = false;                        // a window of ours has shown (the first one is the user's)
    std::array<std::uint32_t, 16> deviceTimes_{};  // the server's times of input that reached us
    std::size_t nextDeviceTime_ = 0;
    std::vector<QPointer<QWidget>> history_;  // windows the user was in, the last one last
    std::vector<std::pair<QPointer<QWidget>, std::unique_ptr<ModalKeeper>>> quietModals_;
    QPointer<QWidget> owedTo_;
    QTimer owed_;
    struct Mark {
        std::uint32_t serial;
        QPointer<QObject> context;
        std::function<void()> done;
        bool dropsInput;
    };
    std::vector<Mark> marks_;  // sent and not yet back
    std::uint32_t serials_ = 0;
};

KeyboardRule& rule() {
    static QPointer<KeyboardRule> instance;
    if (!instance) instance = new KeyboardRule;
    return *instance;
}

// A window that shows while the user is here takes the keyboard; one that
// shows while they are in another program shows quietly.
void KeyboardRule::shown(QWidget* w) {
    // The program's first window is the one the user started it for.
    const bool here = !shownAny_ || userIsHere();
    shownAny_ = true;
    setShowWithoutActivating(w, !here);
    QWindow* handle = w->windowHandle();
    if (!here) {
        // Qt activates a modal window as it maps it, which the window manager
        // grants (raising the window it belongs to as well). Shown quietly,
        // such a window is kept modal by a filter of its own instead.
        if (handle && handle->modality() != Qt::NonModal) {
            handle->setModality(Qt::NonModal);
            quietModals_.emplace_back(w, std::make_unique<ModalKeeper>(*w));
        }
        QPointer<QWidget> guard(w);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard && guard->isVisible()) QApplication::alert(guard);
            },
            Qt::QueuedConnection);
        return;
    }
    // Modal again in Qt's sense after a quiet show.
    if (handle && handle->modality() != w->windowModality()) handle->setModality(w->windowModality());
    remember(w);
    // Once the show is done: only the last window shown, and none that a
    // modal window blocks meanwhile.
    QPointer<QWidget> guard(w);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            if (guard && guard->isVisible() && !history_.empty() && history_.back() == guard && !blockedByModal(guard))
                bringToFront(guard);
        },
        Qt::QueuedConnection);
}

// A window the program hides while the user works in it hands the keyboard
// to the program's window the user was in before, never to another program
// (the window manager may give it to whichever window it likes).
void KeyboardRule::hidden(QWidget* w) {
    quietModals_.erase(std::remove_if(quietModals_.begin(), quietModals_.end(),
                                      [w](const auto& kept) { return !kept.first || kept.first == w; }),
                       quietModals_.end());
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
    // Asked again also where Qt already counts the window active: an
    // activation still on its way (the gone window's own, granted late)
    // would otherwise be the last word.
    if (QWidget* next = nextWindow(gone); next && !blockedByModal(next)) bringToFront(next);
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

// Input that Qt delivers without the X server having sent it (a test's
// simulated keys and clicks) is the user's too.
void KeyboardRule::noteQtInput(QEvent* event) {
    if (!isPress(event->type()) || !event->spontaneous()) return;
    const auto time = static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
    if (time != 0 && std::find(deviceTimes_.begin(), deviceTimes_.end(), time) != deviceTimes_.end()) return;
    actedHereNow();
}

bool KeyboardRule::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (isUserInput(type)) {
        noteQtInput(event);
        return watched->isWindowType() && forwardFromHiddenWindow(static_cast<QWindow*>(watched), event);
    }
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!isRuledWindow(w)) return false;
    switch (type) {
        case QEvent::Enter:
#if CRV_KEYBOARD_X11
            // Where the keyboard follows the pointer, pointing at a window of
            // ours is coming back to the program: the keys go there now.
            if (const XServer* x = xserver();
                x && installed_ && keyboardFollowsPointer(*x) && holdsOurs(*x, windowUnderPointer(*x)))
                actedHereNow();
#endif
            break;
        case QEvent::Show:
            // Before the window is put on the screen.
            if (!event->spontaneous()) shown(w);
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) hidden(w);
            break;
        case QEvent::WindowActivate:
            if (w->isVisible()) {
                remember(w);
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
        default: break;
    }
    return false;
}

// The keyboard owed to a window the user opened: a window manager may have
// given it to another program as ours hid a window, or refused a request
// made just after a short-lived window of ours had it. While the user stays
// and no window of ours has it, it is set on the window directly.
void KeyboardRule::payOwedKeyboard() {
    QPointer<QWidget> to = std::exchange(owedTo_, nullptr);
#if CRV_KEYBOARD_X11
    const XServer* x = xserver();
    if (!x || !to || !to->isVisible() || !to->windowHandle() || !to->windowHandle()->isExposed()) return;
    if (blockedByModal(to) || !userIsHere() || keyboardIsOurs(*x)) return;
    xcb_set_input_focus(x->c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(to->windowHandle()->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(x->c);
#endif
}

std::uint32_t KeyboardRule::sendMark(QWidget* window, QObject* context, std::function<void()> done, bool dropsInput) {
#if CRV_KEYBOARD_X11
    const XServer* x = xserver();
    QWindow* handle = window ? window->window()->windowHandle() : nullptr;
    if (!x || !handle || !handle->handle() || x->mark == XCB_ATOM_NONE) return 0;
    const std::uint32_t serial = ++serials_;
    marks_.push_back(Mark{serial, context, std::move(done), dropsInput});
    xcb_client_message_event_t mark{};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = static_cast<xcb_window_t>(handle->winId());
    mark.type = x->mark;
    mark.data.data32[0] = serial;
    xcb_send_event(x->c, 0, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
    xcb_flush(x->c);
    return serial;
#else
    (void)window;
    (void)context;
    (void)done;
    (void)dropsInput;
    return 0;
#endif
}

bool KeyboardRule::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#if CRV_KEYBOARD_X11
    if (type != "xcb_generic_event_t") return false;
    const XServer* x = xserver();
    if (!x) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The presses made before this event are known before it is handled (a
    // window manager's key that closes a window of ours, say).
    if (raw_) raw_->read();
    if (installed_) noteNativeInput(*x, event);
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (m->type == x->mark && x->mark != XCB_ATOM_NONE) {
            // A mark of ours, also one that comes back after its wait has
            // ended: nothing else in the program knows it.
            const auto it = std::find_if(marks_.begin(), marks_.end(),
                                         [m](const Mark& mark) { return mark.serial == m->data.data32[0]; });
            if (it != marks_.end()) {
                Mark back = std::move(*it);
                marks_.erase(it);
                if (back.context && back.done) QMetaObject::invokeMethod(back.context, back.done, Qt::QueuedConnection);
            }
            return true;
        }
    }
    return dropWhileSettling(*x, event);
#else
    (void)type;
    (void)message;
    return false;
#endif
}

#if CRV_KEYBOARD_X11
// Input that reaches the program while a settle's mark is on its way goes.
bool KeyboardRule::dropWhileSettling(const XServer& x, const xcb_generic_event_t* event) const {
    if (std::none_of(marks_.begin(), marks_.end(), [](const Mark& m) { return m.dropsInput; })) return false;
    switch (event->response_type & 0x7F) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: return true;
        case XCB_GE_GENERIC: {
            // Mouse buttons and touches come as input extension events.
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (!x.inputOpcode || ge->extension != x.inputOpcode) return false;
            return (ge->event_type >= XCB_INPUT_KEY_PRESS && ge->event_type <= XCB_INPUT_BUTTON_RELEASE) ||
                   (ge->event_type >= XCB_INPUT_TOUCH_BEGIN && ge->event_type <= XCB_INPUT_TOUCH_END);
        }
        case XCB_CLIENT_MESSAGE: {
            // The window frame's close box is input too.
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
            return m->type == x.protocols && m->data.data32[0] == x.deleteWindow;
        }
        default: return false;
    }
}

// Where Qt believes a window that has gone holds the keyboard (a window
// manager's grant to a progress window shown for a few milliseconds came
// late), every key would be addressed to nothing: Qt is told what the
// server holds, or the server's focus is set on the window.
void KeyboardRule::correctStaleFocus(const XServer& x, QWidget* window) {
    QWindow* handle = window->windowHandle();
    QWindow* believed = QGuiApplication::focusWindow();
    if (!handle || !believed || believed == handle || believed->isVisible()) return;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    const xcb_window_t focus = inputFocus(x);
    if (focus == id) {
        // The server already has the keyboard on the window, so it reports
        // no change: the program is told.
        xcb_focus_in_event_t in;
        std::memset(&in, 0, sizeof in);
        in.response_type = XCB_FOCUS_IN;
        in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        in.event = id;
        in.mode = XCB_NOTIFY_MODE_NORMAL;
        xcb_send_event(x.c, false, id, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&in));
    } else if (QWindow* shown = windowOfOurs(focus); (!shown || !shown->isVisible()) && handle->isExposed()) {
        xcb_set_input_focus(x.c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(x.c);
}

// Keys and clicks that reached a window of ours, and the keyboard coming to
// or leaving one, as the server reports them on Qt's connection.
void KeyboardRule::noteNativeInput(const XServer& x, const xcb_generic_event_t* event) {
    if (event->response_type & 0x80) return;  // sent by a program, not made by the user
    auto device = [this](std::uint32_t time) {
        deviceTimes_[nextDeviceTime_++ % deviceTimes_.size()] = time;
        actedHere(time);
    };
    switch (event->response_type & 0x7F) {
        case XCB_KEY_PRESS: device(reinterpret_cast<const xcb_key_press_event_t*>(event)->time); return;
        case XCB_BUTTON_PRESS: device(reinterpret_cast<const xcb_button_press_event_t*>(event)->time); return;
        case XCB_GE_GENERIC: {
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (!x.inputOpcode || ge->extension != x.inputOpcode) return;
            if (ge->event_type == XCB_INPUT_KEY_PRESS || ge->event_type == XCB_INPUT_BUTTON_PRESS ||
                ge->event_type == XCB_INPUT_TOUCH_BEGIN)
                device(reinterpret_cast<const xcb_input_button_press_event_t*>(event)->time);
            return;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (f->mode != XCB_NOTIFY_MODE_NORMAL && f->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return;
            if (f->detail == XCB_NOTIFY_DETAIL_INFERIOR || f->detail == XCB_NOTIFY_DETAIL_POINTER) return;
            QWindow* w = windowOfOurs(f->event);
            if (!w) return;
            if ((event->response_type & 0x7F) == XCB_FOCUS_IN) {
                // The keyboard came to a window of ours: the user is back (or
                // never left), as long as it is still there.
                if (owedTo_ && owedTo_->windowHandle() == w) owed_.stop();
                if (keyboardIsOurs(x)) actedHereNow();
            } else if (w->isVisible()) {
                // It left a window that is still shown: not the program's
                // own doing (a hidden window's keyboard goes wherever the
                // window manager likes, and that is no act of the user's).
                // Where it went is asked when it matters.
                maybeLeft_ = true;
            }
            return;
        }
        default: return;
    }
}
#endif  // CRV_KEYBOARD_X11

}  // namespace

// ---------------------------------------------------------------------------
// Input settling and marks.

namespace detail {
// An InputSettle's wait: its mark, or the program's own queue.
class SettleState : public QObject {
public:
    std::uint32_t serial = 0;  // the mark's, 0 where none went through the X server
    bool queued = false;       // without an X server: until the queue's events are gone
    QTimer limit;
    std::unique_ptr<QObject> drop;
};
}  // namespace detail

InputSettle::InputSettle(QWidget* window) : state_(std::make_unique<detail::SettleState>()) {
    detail::SettleState* s = state_.get();
    s->serial = rule().sendMark(
        window, s, [] {}, true);
    if (s->serial == 0) {
        // Without an X server the program's own queue is all there is: what
        // was queued before goes.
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
    QObject::connect(&s->limit, &QTimer::timeout, s, [s] { rule().forgetMark(s->serial); });
    s->limit.start(1000);
}

InputSettle::~InputSettle() {
    if (state_->serial) rule().forgetMark(state_->serial);
}

bool InputSettle::settling() const { return state_->queued || (state_->serial && rule().markPending(state_->serial)); }

void afterInputSoFar(QWidget* window, QObject* context, std::function<void()> then) {
    if (rule().sendMark(window, context, then, false) == 0)
        QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
}

DropInput::DropInput(QWidget* window) : filter_(std::make_unique<InputDropper>(window)) {}
DropInput::~DropInput() = default;

// ---------------------------------------------------------------------------
// Modal windows kept by a filter.
class ModalKeeper::Filter : public QObject {
public:
    Filter(ModalKeeper& keeper, QWidget& window) : keeper_(keeper), window_(&window) { qApp->installEventFilter(this); }
    ~Filter() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    QWidget& window() const { return *window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (!isUserInput(type) && type != QEvent::Close && type != QEvent::WindowActivate) return false;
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
                // the window manager) hands it to the modal window, as Qt
                // does for a window its modality blocks.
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
};

ModalKeeper::ModalKeeper(QWidget& window) : filter_(std::make_unique<Filter>(*this, window)) {}
ModalKeeper::~ModalKeeper() = default;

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

// ---------------------------------------------------------------------------

void installKeyboardRule() { rule().install(); }

bool userIsHere() { return rule().userIsHere(); }

bool userIsIn(QWidget* window) { return rule().userIsIn(window); }

bool bringToFront(QWidget* window) { return rule().bringToFront(window); }

}  // namespace crv::common::ui
