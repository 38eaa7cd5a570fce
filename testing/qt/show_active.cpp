/*
 * Shows the window, waits for exposure, asks both the window and QApplication for activation, then
 * waits for it; a failed QVERIFY returns at once.
 */
#include "crv/testing/qt/show_active.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace crv::testing {

void showActive(QWidget& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace crv::testing
