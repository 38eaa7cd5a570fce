/*
 * Waits for the window to become active, then chains two afterInputSoFar calls, so done is set
 * only when the second, queued from the first's callback, has run.
 */
#include "crv/testing/qt/return_handled.h"

#include <QObject>
#include <QTest>
#include <QWidget>

#include "crv/common/ui/qt/input_settle.h"

namespace crv::testing {

bool returnHandled(QWidget& window) {
    if (!QTest::qWaitFor([&] { return window.isActiveWindow(); })) return false;
    QObject context;
    bool done = false;
    crv::common::ui::afterInputSoFar(
        &window, &context, [&] { crv::common::ui::afterInputSoFar(&window, &context, [&] { done = true; }); });
    return QTest::qWaitFor([&] { return done; });
}

}  // namespace crv::testing
