/*
 * Answers questions about the X desktop by sending requests on Qt's own xcb connection and waiting
 * for each reply; every exported function first fetches that connection and gives an empty or
 * false answer without it. The helpers in the anonymous namespace hold replies in pointers that
 * free them, intern atoms, read 32-bit properties, and walk the window tree either up to the
 * root's child or down to the window that carries WM_STATE. Windows travel between functions as
 * decimal strings, and windowId turns them back into xcb ids. afterTheServer writes a property on
 * the program's window and counts the PropertyNotify events that return, through a native event
 * filter that is installed only for the length of the wait.
 */
#include "x_server.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace crv::journeys {

namespace {

// xcb's replies are the caller's to free.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
// A null reply gives an empty pointer, so every caller tests the pointer before it reads a field.
template <typename Reply>
Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// Only the first screen's root is used; the other screens of a display with several are never
// looked at.
xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// With onlyIfExists set, the server creates no atom and answers NONE for a name that nobody
// interned. A failed request also ends in NONE.
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
    auto reply =
        own(xcb_intern_atom_reply(c, xcb_intern_atom(c, onlyIfExists, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property (empty when it has none).
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // At most 1024 units of 32 bits are read from offset 0, so a longer property is cut there. A
    // value of format 8 or 16 gives an empty vector. So does a property of another type than the
    // one asked for, because the server then sends no bytes.
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length counts bytes, so it is divided by four: a 12-byte property gives three
    // values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// A string that is not a number, or "", becomes 0, which is no window. Requests on 0 fail, and the
// callers return their empty answers.
xcb_window_t windowId(const QString& window) { return xcb_window_t(window.toULongLong()); }

// The window a window manager announced itself with, checked to be still
// there (one that ended leaves its word on the root window).
std::optional<xcb_window_t> announcingWindow(xcb_connection_t* c) {
    // When the atom was never interned, no manager can have set it, so the answer is no without
    // reading any property.
    const xcb_atom_t check = atomNamed(c, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE) return std::nullopt;
    const std::vector<uint32_t> onRoot = property32(c, rootWindow(c), check, XCB_ATOM_WINDOW);
    if (onRoot.size() != 1) return std::nullopt;
    const std::vector<uint32_t> onItself = property32(c, onRoot[0], check, XCB_ATOM_WINDOW);
    // The window named on the root must carry the same property, and it must name itself;
    // otherwise the word on the root is a leftover.
    if (onItself.size() != 1 || onItself[0] != onRoot[0]) return std::nullopt;
    return onRoot[0];
}

QString namedManager() {
    // An unset variable and "none" both give "", so a run can say outright that no manager is
    // present.
    const QString named = qEnvironmentVariable("CRV_WINDOW_MANAGER").trimmed();
    return named == QLatin1String("none") ? QString() : named;
}

bool hasWmState(xcb_connection_t* c, xcb_window_t window) {
    // Interned once, on the first call, and reused by every later call.
    static const xcb_atom_t wmState = atomNamed(c, "WM_STATE");
    // Zero units are asked for: only whether the property exists matters, and the type is NONE
    // when it does not.
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, XCB_ATOM_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

// The top-level window under the pointer: the program's own window inside
// the frame a window manager put round it, or, without one, the root's
// child itself.
xcb_window_t windowUnderPointer(xcb_connection_t* c) {
    // The reply's child is the root's child under the pointer, or NONE when the pointer is over
    // the bare root.
    auto top = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr));
    if (!top || top->child == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    // Goes down one child under the pointer at a time until a window carries WM_STATE, the
    // property a window manager sets on the client windows it manages.
    for (xcb_window_t w = top->child; w != XCB_WINDOW_NONE;) {
        if (hasWmState(c, w)) return w;
        auto below = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr));
        w = below ? below->child : xcb_window_t(XCB_WINDOW_NONE);
    }
    // No window on the way carried WM_STATE, so the root's child itself is taken.
    return top->child;
}

// The root's child that holds `window` (its frame under a window manager).
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window) {
    // Climbs one parent at a time. A window that is gone makes query_tree fail and yields NONE,
    // and the root, whose parent is NONE, is returned as it is.
    for (xcb_window_t w = window;;) {
        auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree) return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return w;
        w = tree->parent;
    }
}

// Counts the marks of afterTheServer coming back to the program.
class MarkWatch : public QAbstractNativeEventFilter {
public:
    MarkWatch(xcb_window_t window, xcb_atom_t mark) : window_(window), mark_(mark) {}
    // Every event passes through: the filter returns false each time, so Qt still handles all of
    // them.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks an event sent by another client; masking it off
        // counts both kinds.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        // `seen` is read by afterTheServer's wait, on the same thread, in the event loop that
        // qWaitFor turns.
        if (change->window == window_ && change->atom == mark_) ++seen;
        return false;
    }
    int seen = 0;

private:
    xcb_window_t window_;
    xcb_atom_t mark_;
};

}  // namespace

xcb_connection_t* xConnection() {
    // With no QGuiApplication, or on a platform whose native interface is not X11, every caller
    // gets null.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool windowManagerAnnounced() {
    xcb_connection_t* c = xConnection();
    return c && announcingWindow(c);
}

// The variable is read first, so a named manager answers yes without a request to the server.
bool windowManagerRuns() { return !namedManager().isEmpty() || windowManagerAnnounced(); }

QString windowManagerName() {
    if (const QString named = namedManager(); !named.isEmpty()) return named;
    xcb_connection_t* c = xConnection();
    const std::optional<xcb_window_t> wm = c ? announcingWindow(c) : std::nullopt;
    if (!wm) return QStringLiteral("no window manager");
    // Reads the manager window's _NET_WM_NAME as UTF8_STRING, at most 256 units. A manager with no
    // name, or an empty one, is called "a window manager". The name is lowered so that one name
    // gives one title whatever its case.
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, *wm, atomNamed(c, "_NET_WM_NAME"), atomNamed(c, "UTF8_STRING"), 0, 256), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) == 0) return QStringLiteral("a window manager");
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()))
        .toLower();
}

QString xWindowOf(const QWidget* w) {
    const QWindow* handle = w ? w->window()->windowHandle() : nullptr;
    // The handle exists only once the top-level widget has a native window, from show() or
    // winId(); before that the answer is "".
    return handle ? QString::number(handle->winId()) : QString();
}

QString keyboardHolder() {
    xcb_connection_t* c = xConnection();
    if (!c) return {};
    auto focus = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE) return {};
    // On PointerRoot, or on the root window itself, the keys go to the
    // window under the pointer.
    xcb_window_t holder = focus->focus;
    // The focus holds either a real window or PointerRoot; on PointerRoot, and on the root itself,
    // the holder comes from the pointer's position.
    if (holder == XCB_INPUT_FOCUS_POINTER_ROOT || holder == rootWindow(c)) holder = windowUnderPointer(c);
    return holder == XCB_WINDOW_NONE ? QString() : QString::number(holder);
}

QRect screenRect(const QString& window) {
    xcb_connection_t* c = xConnection();
    if (!c || window.isEmpty()) return {};
    // The geometry's width and height exclude the border, and translating the window's point (0,
    // 0) to the root gives its top-left inside the border, so a frame's title bar is left out.
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, windowId(window)), nullptr));
    if (!geometry) return {};
    auto at = own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, windowId(window), rootWindow(c), 0, 0), nullptr));
    if (!at) return {};
    return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

bool onScreen(const QString& window) {
    xcb_connection_t* c = xConnection();
    if (!c || window.isEmpty()) return false;
    auto attributes = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowId(window)), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool stackedOver(const QString& window, const QString& other) {
    xcb_connection_t* c = xConnection();
    if (!c) return false;
    // Both windows are climbed to the root's child first, because under a window manager only the
    // frames are siblings that can be compared.
    const xcb_window_t mine = topLevelOf(c, windowId(window)), theirs = topLevelOf(c, windowId(other));
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow(c)), nullptr));
    if (!tree || mine == XCB_WINDOW_NONE || theirs == XCB_WINDOW_NONE) return false;
    // The root's children from the bottom of the stack to its top.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    int at = -1, theirsAt = -1;
    // Records where each frame sits; a window that is not a child of the root leaves its index at
    // -1 and the answer is false.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (children[i] == mine) at = i;
        if (children[i] == theirs) theirsAt = i;
    }
    // Children [theirs, mine] give at = 1 and theirsAt = 0, so mine is over theirs.
    return at >= 0 && theirsAt >= 0 && at > theirsAt;
}

bool demandsAttention(const QString& window) {
    xcb_connection_t* c = xConnection();
    if (!c || window.isEmpty()) return false;
    // Interned on every call, and the state list is read as atoms.
    const xcb_atom_t attention = atomNamed(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
    for (uint32_t state : property32(c, windowId(window), atomNamed(c, "_NET_WM_STATE"), XCB_ATOM_ATOM))
        if (state == attention) return true;
    return false;
}

bool urgent(const QString& window) {
    xcb_connection_t* c = xConnection();
    if (!c || window.isEmpty()) return false;
    constexpr uint32_t kUrgencyHint = 1u << 8;  // ICCCM's XUrgencyHint, in the hints' first word
    // The hints are read as 32-bit values; hints[0] is the flags word, and a window without
    // WM_HINTS gives an empty vector and false.
    const std::vector<uint32_t> hints = property32(c, windowId(window), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    return !hints.empty() && (hints[0] & kUrgencyHint);
}

bool afterTheServer(QWidget* w, int timeoutMs) {
    xcb_connection_t* c = xConnection();
    const QWindow* handle = w ? w->window()->windowHandle() : nullptr;
    if (!c || !handle) return false;
    // The mark goes on the program's own top-level window, which Qt watches for property changes.
    const auto window = xcb_window_t(handle->winId());
    const xcb_atom_t mark = atomNamed(c, "_CRV_JOURNEY_MARK");
    MarkWatch watch(window, mark);
    qGuiApp->installNativeEventFilter(&watch);
    bool back = true;
    // Mark n = 1 is written and awaited, then n = 2, which must bring the count to 2. The loop
    // stops at the first mark that does not come back, and false is returned.
    for (uint32_t n = 1; n <= 2 && back; ++n) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, mark, XCB_ATOM_CARDINAL, 32, 1, &n);
        // Sends the request from xcb's buffer at once, so the wait starts with the mark already on
        // its way to the server.
        xcb_flush(c);
        back = QTest::qWaitFor([&] { return watch.seen >= int(n); }, timeoutMs);
    }
    // The filter is removed before `watch` goes out of scope, on the timeout path too.
    qGuiApp->removeNativeEventFilter(&watch);
    return back;
}

}  // namespace crv::journeys
