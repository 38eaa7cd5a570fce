// The keyboard rule's X side: the only file of the programs that speaks to
// the X server. It works on Qt's own connection (so a program started with
// -display talks to that display only) and reads only the events Qt's
// connection carries for the program's own windows; it selects no input of
// any other window, so no key or click of another program ever reaches it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include "window_system.h"

namespace crv::common::ui::detail {
namespace {

// Frees an xcb reply at the end of its scope.
template <typename T>
struct Reply {
    T* p = nullptr;
    explicit Reply(T* reply) : p(reply) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

class XWindowSystem final : public WindowSystem {
public:
    XWindowSystem() {
        if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return;
        c_ = x11->connection();
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
        if (screens.rem) root_ = screens.data->root;
        if (const xcb_query_extension_reply_t* input = xcb_get_extension_data(c_, &xcb_input_id);
            input && input->present)
            inputOpcode_ = input->major_opcode;
        mark_ = atom("_CRV_INPUT_MARK");
        protocols_ = atom("WM_PROTOCOLS");
        deleteWindow_ = atom("WM_DELETE_WINDOW");
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        supported_ = atom("_NET_SUPPORTED");
        netWmState_ = atom("_NET_WM_STATE");
        demandsAttention_ = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    }

    bool present() const override { return c_ != nullptr; }
    ServerTime latestTime() const override { return latest_; }

    bool nativeEvent(const QByteArray& type, void* message, WindowEvents& events, bool dropInput) override {
        if (!c_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Events another program sent (0x80) are no act of the user's.
        const bool sent = (event->response_type & 0x80) != 0;
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS: {
                const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
                noteTime(e->time);
                if (!sent) pressed(events, e->event, e->time);
                return dropInput;
            }
            case XCB_BUTTON_PRESS: {
                const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
                noteTime(e->time);
                if (!sent) pressed(events, e->event, e->time);
                return dropInput;
            }
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_RELEASE:
                noteTime(reinterpret_cast<const xcb_key_release_event_t*>(event)->time);
                return dropInput;
            case XCB_MOTION_NOTIFY:
                noteTime(reinterpret_cast<const xcb_motion_notify_event_t*>(event)->time);
                return false;
            case XCB_PROPERTY_NOTIFY:
                noteTime(reinterpret_cast<const xcb_property_notify_event_t*>(event)->time);
                return false;
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
                noteTime(e->time);
                if (e->mode == XCB_NOTIFY_MODE_NORMAL && e->detail != XCB_NOTIFY_DETAIL_INFERIOR)
                    crossed(events, e->event, e->time, (event->response_type & 0x7F) == XCB_ENTER_NOTIFY);
                return false;
            }
            case XCB_MAP_NOTIFY: {
                const xcb_window_t id = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
                mapped_.insert(id);
                if (pendingFocus_ == id) {
                    pendingFocus_ = XCB_WINDOW_NONE;
                    requestFocus(id, pendingFocusTime_);
                }
                return false;
            }
            case XCB_UNMAP_NOTIFY:
                mapped_.erase(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
                return false;
            case XCB_FOCUS_IN:
            case XCB_FOCUS_OUT: focus(events, reinterpret_cast<const xcb_focus_in_event_t*>(event)); return false;
            case XCB_CLIENT_MESSAGE: {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (m->type == mark_ && mark_ != XCB_ATOM_NONE) {
                    // A mark of ours, also one that comes back after its wait
                    // ended: nothing else in the program knows it.
                    events.markBack(m->data.data32[0]);
                    return true;
                }
                // The window frame's close box is input too.
                return dropInput && m->type == protocols_ && m->data.data32[0] == deleteWindow_;
            }
            case XCB_GE_GENERIC: return inputExtensionEvent(event, events, dropInput, sent);
            default: return false;
        }
    }

    bool keyboardIsOurs() override {
        if (!c_) return true;
        const xcb_window_t focus = inputFocus();
        // The keyboard on nothing: no other program has it either.
        if (focus == XCB_WINDOW_NONE) return true;
        if (followsPointer(focus)) return holdsOurs(windowUnderPointer());
        return isOursOrInside(focus) || holdsOurs(focus);
    }

    bool keyboardOnNothing() override {
        if (!c_) return false;
        const xcb_window_t focus = inputFocus();
        if (focus == XCB_WINDOW_NONE) return true;
        if (followsPointer(focus)) return windowUnderPointer() == XCB_WINDOW_NONE;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, focus), nullptr));
        return !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
    }

    void askForAttention(QWindow* window, bool on) override {
        if (!c_ || !window || !window->handle()) return;
        const auto id = static_cast<xcb_window_t>(window->winId());
        // WM_HINTS: nine 32-bit fields, the first the flags; bit 8 is the
        // urgency hint.
        constexpr std::uint32_t kUrgency = 1u << 8;
        std::uint32_t hints[9] = {};
        {
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
            if (reply && reply->format == 32)
                std::memcpy(hints, xcb_get_property_value(reply.p),
                            std::min<std::size_t>(sizeof hints,
                                                  static_cast<std::size_t>(xcb_get_property_value_length(reply.p))));
        }
        hints[0] = on ? (hints[0] | kUrgency) : (hints[0] & ~kUrgency);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        if (netWmState_ != XCB_ATOM_NONE && demandsAttention_ != XCB_ATOM_NONE) {
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = id;
            m.type = netWmState_;
            m.data.data32[0] = on ? 1 : 0;  // add, remove
            m.data.data32[1] = demandsAttention_;
            m.data.data32[3] = 1;  // asked by an application
            xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&m));
        }
        xcb_flush(c_);
    }

    void focusFromNothing(QWindow* window, ServerTime time) override {
        if (!c_ || !window || !window->handle() || !keyboardOnNothing()) return;
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()), time);
        xcb_flush(c_);
    }

    void tellQtOfKeyboard(QWindow* window) override {
        if (!c_ || !window || !window->handle()) return;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (inputFocus() != id) return;
        xcb_focus_in_event_t in{};
        in.response_type = XCB_FOCUS_IN;
        in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        in.event = id;
        in.mode = XCB_NOTIFY_MODE_NORMAL;
        xcb_send_event(c_, 0, id, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&in));
        xcb_flush(c_);
    }

    bool keyboardFollowsPointer() override { return c_ && followsPointer(inputFocus()); }

    bool pointerIsOver(QWindow* window) override {
        if (!c_ || !window || !window->handle()) return false;
        const xcb_window_t under = windowUnderPointer();
        return under != XCB_WINDOW_NONE && under == topLevelOf(static_cast<xcb_window_t>(window->winId()));
    }

    bool pointerOverAnotherProgram() override {
        if (!c_) return false;
        const xcb_window_t under = windowUnderPointer();
        return under != XCB_WINDOW_NONE && !holdsOurs(under);
    }

    // A window manager puts each window it manages in a frame of its own:
    // a shown window of ours whose parent is not the root window is framed.
    bool windowManagerRuns() override {
        if (!c_) return false;
        for (QWindow* w : QGuiApplication::allWindows()) {
            if (!w->handle() || !w->isTopLevel() || !mapped_.count(static_cast<xcb_window_t>(w->winId()))) continue;
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c_, xcb_query_tree(c_, static_cast<xcb_window_t>(w->winId())), nullptr));
            if (tree) return tree->parent != root_;
        }
        return false;
    }

    void activate(QWindow* window, ServerTime actTime) override {
        if (!c_ || !window || !window->handle()) return;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (!mapped_.count(id)) {
            // Neither a window manager nor the server gives the keyboard to
            // a window not yet on the screen: asked once it is there.
            pendingFocus_ = id;
            pendingFocusTime_ = actTime;
            return;
        }
        requestFocus(id, actTime);
    }

    void followPointer(ServerTime time) override {
        if (!c_) return;
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, time);
        xcb_flush(c_);
    }

    bool sendMark(QWindow* window, std::uint32_t serial) override {
        if (!c_ || !window || !window->handle() || mark_ == XCB_ATOM_NONE) return false;
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = static_cast<xcb_window_t>(window->winId());
        m.type = mark_;
        m.data.data32[0] = serial;
        xcb_send_event(c_, 0, m.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
        return true;
    }

private:
    void requestFocus(xcb_window_t id, ServerTime actTime) {
        if (supportsActiveWindow()) {
            // Asked of the window manager, with the act's time: it weighs
            // that against what the user did since, and decides.
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = id;
            m.type = activeWindow_;
            m.data.data32[0] = 1;  // asked by an application
            m.data.data32[1] = actTime;
            QWindow* active = QGuiApplication::focusWindow();
            m.data.data32[2] = active && active->handle() ? static_cast<std::uint32_t>(active->winId()) : 0;
            xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&m));
        } else {
            // No window manager to ask (or one that takes no such request):
            // the server itself ignores a focus change older than the last.
            xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, id, actTime);
        }
        xcb_flush(c_);
    }

    xcb_atom_t atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void noteTime(xcb_timestamp_t time) {
        if (time != XCB_CURRENT_TIME) latest_ = latest_ == 0 ? time : laterOf(latest_, time);
    }

    static QWindow* ours(xcb_window_t id) {
        if (id == XCB_WINDOW_NONE) return nullptr;
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && static_cast<xcb_window_t>(w->winId()) == id) return w;
        return nullptr;
    }
    // The program's top-level window that `id` is or lies in.
    static QWindow* topOfOurs(xcb_window_t id) {
        QWindow* w = ours(id);
        while (w && w->parent()) w = w->parent();
        return w;
    }

    void pressed(WindowEvents& events, xcb_window_t id, xcb_timestamp_t time) {
        if (QWindow* w = topOfOurs(id)) events.pressed(w, time);
    }

    void crossed(WindowEvents& events, xcb_window_t id, xcb_timestamp_t time, bool enter) {
        QWindow* w = ours(id);
        if (!w || w->parent()) return;
        if (enter)
            events.pointerCame(w, time);
        else
            events.pointerLeft(w, time);
    }

    void focus(WindowEvents& events, const xcb_focus_in_event_t* e) {
        if (e->mode != XCB_NOTIFY_MODE_NORMAL && e->mode != XCB_NOTIFY_MODE_WHILE_GRABBED) return;
        // Within the window (to or from a child of it) it neither came nor left.
        if (e->detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
        QWindow* w = ours(e->event);
        if (!w || w->parent()) return;
        if ((e->response_type & 0x7F) == XCB_FOCUS_IN) {
            // Also where it follows the pointer (detail Pointer): pointing at
            // the window is giving it the keyboard then.
            events.keyboardCame(w);
        } else if (mapped_.count(e->event)) {
            // It left a window that was still on the screen when it left. A
            // window the program takes off the screen loses it too, and where
            // the window manager puts it then is no act of the user's: that
            // leave comes after the window's unmap and is not reported.
            events.keyboardLeft(w);
        }
    }

    bool inputExtensionEvent(const xcb_generic_event_t* event, WindowEvents& events, bool dropInput, bool sent) {
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (!inputOpcode_ || ge->extension != inputOpcode_) return false;
        switch (ge->event_type) {
            case XCB_INPUT_KEY_PRESS:
            case XCB_INPUT_BUTTON_PRESS:
            case XCB_INPUT_TOUCH_BEGIN: {
                const auto* e = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
                noteTime(e->time);
                if (!sent) pressed(events, e->event, e->time);
                return dropInput;
            }
            case XCB_INPUT_KEY_RELEASE:
            case XCB_INPUT_BUTTON_RELEASE:
            case XCB_INPUT_TOUCH_UPDATE:
            case XCB_INPUT_TOUCH_END:
                noteTime(reinterpret_cast<const xcb_input_button_press_event_t*>(event)->time);
                return dropInput;
            case XCB_INPUT_MOTION:
                noteTime(reinterpret_cast<const xcb_input_motion_event_t*>(event)->time);
                return false;
            case XCB_INPUT_ENTER:
            case XCB_INPUT_LEAVE: {
                const auto* e = reinterpret_cast<const xcb_input_enter_event_t*>(event);
                noteTime(e->time);
                if (e->mode == XCB_INPUT_NOTIFY_MODE_NORMAL && e->detail != XCB_INPUT_NOTIFY_DETAIL_INFERIOR)
                    crossed(events, e->event, e->time, ge->event_type == XCB_INPUT_ENTER);
                return false;
            }
            default: return false;
        }
    }

    xcb_window_t inputFocus() const {
        Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    }

    bool followsPointer(xcb_window_t focus) const { return focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root_; }

    // The top-level window (a child of the root: a window manager's frame,
    // or the window itself without one) under the pointer.
    xcb_window_t windowUnderPointer() const {
        Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        return reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
    }

    // The top-level window (see above) that holds `id`.
    xcb_window_t topLevelOf(xcb_window_t id) const {
        for (int depth = 0; depth < 16 && id != XCB_WINDOW_NONE; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, id), nullptr));
            if (!tree) return XCB_WINDOW_NONE;
            if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return id;
            id = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    // Whether `id` is a window of ours or lies inside one.
    bool isOursOrInside(xcb_window_t id) const {
        for (int depth = 0; depth < 16 && id != XCB_WINDOW_NONE && id != root_; ++depth) {
            if (QWindow* w = ours(id)) return w->isVisible();
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, id), nullptr));
            if (!tree) return false;
            id = tree->parent;
        }
        return false;
    }

    // Whether the top-level window `id` is a shown window of ours or the
    // frame a window manager put round one (its title and close box).
    bool holdsOurs(xcb_window_t id) const {
        if (id == XCB_WINDOW_NONE || id == root_) return false;
        if (QWindow* w = ours(id)) return w->isVisible();
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->isVisible() && w->isTopLevel() &&
                mapped_.count(static_cast<xcb_window_t>(w->winId())) &&
                topLevelOf(static_cast<xcb_window_t>(w->winId())) == id)
                return true;
        return false;
    }

    bool supportsActiveWindow() const {
        if (activeWindow_ == XCB_ATOM_NONE || supported_ == XCB_ATOM_NONE) return false;
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, supported_, XCB_ATOM_ATOM, 0, 4096), nullptr));
        if (!reply || reply->format != 32) return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.p));
        const int count = xcb_get_property_value_length(reply.p) / 4;
        return std::find(atoms, atoms + count, activeWindow_) != atoms + count;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::uint8_t inputOpcode_ = 0;  // the input extension's, 0 without it
    xcb_atom_t mark_ = XCB_ATOM_NONE;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t supported_ = XCB_ATOM_NONE;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
    xcb_atom_t demandsAttention_ = XCB_ATOM_NONE;
    ServerTime latest_ = 0;
    std::set<xcb_window_t> mapped_;                // the program's windows on the screen, as the server last said
    xcb_window_t pendingFocus_ = XCB_WINDOW_NONE;  // to get the keyboard once it is on the screen
    ServerTime pendingFocusTime_ = 0;
};

}  // namespace

std::unique_ptr<WindowSystem> makeWindowSystem() { return std::make_unique<XWindowSystem>(); }

}  // namespace crv::common::ui::detail
