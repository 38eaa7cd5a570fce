#pragma once
// The window tests' check of the File menu after a run: it opens on Display
// Results once the user is back in the main window, and stays shut on a
// later return (a menu that opened on every return passed a check that only
// waited for the count to reach one).
#include <functional>

#include <QTest>
#include <QWidget>

#include "crv/main/app/qt/frm_main_menu.h"
#include "crv/testing/qt/return_handled.h"

namespace crv::main::qt {

// `whileOpen` runs while the menu is open the first time (a picture of it).
inline void resultsMenuOpensOnce(frmMainMenu& w, const std::function<void()>& whileOpen = {}) {
    w.activateWindow();
    QTRY_COMPARE(w.resultsMenuOpenings(), 1);
    QVERIFY(crv::testing::returnHandled(w));
    QCOMPARE(w.resultsMenuOpenings(), 1);
    QVERIFY(w.fileMenu()->isVisible());
    QCOMPARE(w.fileMenu()->activeAction(), w.action(QStringLiteral("mnuFileResults")));
    if (whileOpen) whileOpen();
    w.fileMenu()->hide();
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(elsewhere.isActiveWindow());
    w.activateWindow();
    QVERIFY(crv::testing::returnHandled(w));
    QVERIFY(!w.fileMenu()->isVisible());
    QCOMPARE(w.resultsMenuOpenings(), 1);
}

}  // namespace crv::main::qt
