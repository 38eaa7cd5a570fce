#pragma once
// What waits for the user to come back to a window: the File menu that
// opens on Display Results after a run that ended while they were away.
#include <functional>

class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace crv::common::ui {

// Runs `then` once, as soon as the user is in `window` (userIsIn) and what
// brought them back has reached the program: a click's press and its
// release, so that nothing of it closes what `then` opens. At once (after
// the input so far) when they are in it now. A later call for the same
// window and context replaces the earlier one; the wait ends with `context`.
void whenUserIsIn(QWidget* window, QObject* context, std::function<void()> then);

// While the pointer rests within a few pixels of where it stood when `menu`
// opened from `bar`, its moves reach neither: the hand that brought the user
// back rests on the mouse, maybe over another title of the menu bar, which an
// open menu would follow. The first real move, or the menu closing, ends it.
void ignoreRestingPointer(QMenuBar* bar, QMenu* menu);

}  // namespace crv::common::ui
