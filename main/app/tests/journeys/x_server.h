#pragma once
// What the X server says about the desktop, for the journeys that check who
// has the keyboard and what is on the screen: asked on Qt's own connection,
// so a question and the program's own requests meet the server in order.
// Every function answers "no" (or "") on another platform.
#include <QRect>
#include <QString>

class QWidget;
struct xcb_connection_t;

namespace crv::journeys {

// Qt's connection to the X server (null on another platform).
xcb_connection_t* xConnection();

// A window manager runs: one announced itself on the root window, or
// CRV_WINDOW_MANAGER names one (twm announces nothing).
bool windowManagerRuns();
// One announced itself on the root window: it keeps the windows' states
// (_NET_WM_STATE) and the stacking list, and activates windows when asked.
bool windowManagerAnnounced();
// The window manager by name, for a table's title: CRV_WINDOW_MANAGER, the
// name it announced, or "no window manager".
QString windowManagerName();

// The X window of `w`'s top-level window, in decimal as xdotool writes it
// ("" before it has one).
QString xWindowOf(const QWidget* w);
// The X window that holds the keyboard: the server's input focus, or, with
// the focus on PointerRoot (the keyboard following the pointer), the
// top-level window under the pointer. "" when none can be told.
QString keyboardHolder();
// Where the X window `window` is on the screen (inside its border, without
// a window manager's frame); empty when there is no such window.
QRect screenRect(const QString& window);
// True when the X window `window` is mapped and viewable: on the screen (a
// window the program holds back, or never showed, is not).
bool onScreen(const QString& window);
// True when the top-level window holding `window` (its frame, under a window
// manager) is stacked over the one holding `other`.
bool stackedOver(const QString& window, const QString& other);
// True when `window` asks for attention: its _NET_WM_STATE holds
// _NET_WM_STATE_DEMANDS_ATTENTION (kept by a window manager that announced
// itself).
bool demandsAttention(const QString& window);
// True when `window`'s WM_HINTS carry the urgency hint (what a window
// manager that keeps no _NET_WM_STATE reads).
bool urgent(const QString& window);

// Returns once the program has handled what the X server sent it so far
// (the user's keys and clicks included) and what that set going: a mark
// sent through the server to `w`'s window comes back, twice over (the
// second behind whatever the program asked of the server on reading the
// first). False when a mark did not come back within `timeoutMs`.
bool afterTheServer(QWidget* w, int timeoutMs = 5000);

}  // namespace crv::journeys
