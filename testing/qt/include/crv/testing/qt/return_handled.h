#pragma once
// Waits until `window` is active and what its activation set off has run,
// also what waits for the input made until then (the File menu after a run
// waits for it): two marks go through the input so far, the second behind
// whatever the first one's arrival set off. False when the window never
// became active or the marks never came back.
class QWidget;

namespace crv::testing {
bool returnHandled(QWidget& window);
}
