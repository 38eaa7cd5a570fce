#pragma once
// Shows a window and makes it the active one, failing the test when it is
// not exposed or not active in time. A bare X server has no window manager
// to activate a new window, and focus needs an active one, so the test asks
// for it itself.
class QWidget;

namespace crv::testing {
void showActive(QWidget& window);
}
