#include "crv/common/ui/qt/window_focus.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "x11_atoms.h"

namespace crv::common::ui {

namespace {

xcb_window_t inputFocus(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply) return XCB_WINDOW_NONE;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}

// The program's own window that has this X window, shown or not.
QWindow* windowOfOurs(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<xcb_window_t>(w->winId()) == id) return w;
    return nullptr;
}

// The window the window manager calls active (_NET_ACTIVE_WINDOW on the
// root window). False when no manager keeps that word.
bool managersActiveWindow(xcb_connection_t* connection, xcb_window_t root, xcb_window_t& active) {
    static xcb_atom_t property = XCB_ATOM_NONE;
    if (property == XCB_ATOM_NONE) property = atomNamed(connection, "_NET_ACTIVE_WINDOW", true);
    if (property == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply) return false;
    const bool known = reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4;
    if (known) active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return known;
}

enum class Holder { ThisProgram, OtherProgram, Nobody };

Holder keyboardHolder() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return Holder::Nobody;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return Holder::Nobody;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    const xcb_window_t root = screens.rem ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
    // The server's keyboard focus on a window of ours settles it (the
    // manager may note a change of the active window a moment after it
    // gave the focus); otherwise the manager's word, where it keeps one.
    xcb_window_t holder = inputFocus(connection);
    if (holder != XCB_WINDOW_NONE && windowOfOurs(holder)) return Holder::ThisProgram;
    if (xcb_window_t active = XCB_WINDOW_NONE; managersActiveWindow(connection, root, active)) holder = active;
    if (holder == XCB_WINDOW_NONE || holder == XCB_INPUT_FOCUS_POINTER_ROOT || holder == root) return Holder::Nobody;
    return windowOfOurs(holder) ? Holder::ThisProgram : Holder::OtherProgram;
}

}  // namespace

bool programHasKeyboard() {
    // A keyboard that nobody holds is taken from nobody.
    return keyboardHolder() != Holder::OtherProgram;
}

void setShowWithoutActivating(QWidget* window, bool on) {
    if (!window) return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, on);
    // The attribute reaches the window system only when its window is
    // created; a window shown again later carries it on its handle.
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", on);
}

namespace {

class KeyboardKeeping : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet)) return false;
        // The show event comes before the window is put on the screen.
        const bool ours = programHasKeyboard();
        setShowWithoutActivating(w, !ours);
        if (!ours)
            QMetaObject::invokeMethod(
                w, [w] { QApplication::alert(w); }, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

void installKeyboardKeeping() {
    static KeyboardKeeping* keeping = nullptr;
    if (keeping) return;
    keeping = new KeyboardKeeping;
    keeping->setParent(qApp);
    qApp->installEventFilter(keeping);
}

void giveKeyboardTo(QWidget* window) {
    if (!window) return;
    // The keyboard is handed on between this program's windows only; while
    // the user types in another program it stays there.
    if (!programHasKeyboard()) return;
    window = window->window();
    window->activateWindow();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QWindow* handle = window->windowHandle();
    if (!x11 || !x11->connection() || !handle || !window->isVisible()) return;
    // Only where the program believes it holds the keyboard on a window that
    // is no longer shown: a window manager may have given it to a window of
    // ours that went before the grant arrived.
    QWindow* believed = QGuiApplication::focusWindow();
    if (!believed || believed == handle || believed->isVisible()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(handle->winId());
    const xcb_window_t focus = inputFocus(connection);
    if (focus == id) {
        // The X server already has the keyboard on the window, so it reports
        // no change and the program would go on sending the keys to the one
        // that has gone: the program is told what the server holds.
        xcb_focus_in_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_FOCUS_IN;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        event.event = id;
        event.mode = XCB_NOTIFY_MODE_NORMAL;
        xcb_send_event(connection, false, id, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&event));
    } else if (QWindow* shown = windowOfOurs(focus); !shown || !shown->isVisible()) {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
}

}  // namespace crv::common::ui
