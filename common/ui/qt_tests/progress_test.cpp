#include <cstdlib>
#include <cstring>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include "crv/common/ui/qt/frm_progress.h"
#include "crv/common/ui/qt/keyboard_rule.h"
#include "crv/testing/qt/snapshot.h"

#if defined(CRV_X11)
#include <xcb/xcb.h>
#endif

using crv::common::ui::frmProgress;

namespace {
Qt::CursorShape cursorShape() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

// Counts the key presses that reach a window from the window system.
struct KeysReaching : QObject {
    QWindow* window = nullptr;
    int presses = 0;
    explicit KeysReaching(QWindow* w) : window(w) { qApp->installEventFilter(this); }
    ~KeysReaching() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window && e->type() == QEvent::KeyPress && e->spontaneous()) ++presses;
        return false;
    }
};

#if defined(CRV_X11)
// Holds back the input marks the program sends `window` through the X
// server (client messages of type _CRV_INPUT_MARK) while `holding`, and lets
// them go again: through the server once more, to the window, as a mark
// comes back from a server that was busy. (Marks for other windows, a gone
// one's from an earlier test, pass.) Installed after the keyboard rule, it
// sees the server's events before the rule does.
struct MarkHolder : QAbstractNativeEventFilter {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t mark = XCB_ATOM_NONE;
    bool holding = true;
    std::vector<xcb_client_message_event_t> held;
    int passed = 0;  // marks that went on to the program once no longer held

    explicit MarkHolder(QWidget& w) : window(static_cast<xcb_window_t>(w.winId())) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        c = x11 ? x11->connection() : nullptr;
        if (!c) return;
        const char name[] = "_CRV_INPUT_MARK";
        if (xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
            mark = reply->atom;
            std::free(reply);
        }
        qApp->installNativeEventFilter(this);
    }
    ~MarkHolder() override {
        if (c) qApp->removeNativeEventFilter(this);
    }

    void letGo() {
        holding = false;
        for (xcb_client_message_event_t m : held) {
            m.response_type = XCB_CLIENT_MESSAGE;
            xcb_send_event(c, 0, m.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        }
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->type != mark || mark == XCB_ATOM_NONE || m->window != window) return false;
        if (holding) {
            held.push_back(*m);
            return true;
        }
        ++passed;
        return false;
    }
};
#endif
}  // namespace

class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void clampsTheBar() {
        frmProgress p;
        p.setPause([](std::chrono::milliseconds) {});
        p.Initialize("Searching the databases ...");
        QCOMPARE(p.windowTitle(), QString("Please Wait"));
        QCOMPARE(p.barMaximum(), 100);  // as loaded
        p.Value(150);
        QCOMPARE(p.barValue(), 100);
        p.MaxValue(-5);
        QCOMPARE(p.barMaximum(), 0);
        p.MaxValue(10);
        struct {
            int in, out;
        } cases[] = {{-1, 0}, {0, 0}, {7, 7}, {10, 10}, {11, 10}};
        for (auto c : cases) {
            p.Value(c.in);
            QCOMPARE(p.barValue(), c.out);
        }
        p.Value(4);
        crv::testing::saveSnapshot(&p, "common/frmProgress");
        p.Remove();
        p.Initialize("Again");
        QCOMPARE(p.barMaximum(), 100);
        QCOMPARE(p.barValue(), 0);
        p.Remove();
    }

    void modalWhileRunning() {
        QWidget main;
        main.show();
        frmProgress p(&main);
        QVERIFY(!frmProgress::inUse());
        p.Initialize("Working");
        QVERIFY(p.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&p));
        QVERIFY(frmProgress::inUse());
        p.Remove();
        QVERIFY(!p.isVisible());
        QVERIFY(!frmProgress::inUse());
    }

    void cancelSurvivesTheClose() {
        frmProgress p;
        p.setPause([](std::chrono::milliseconds) {});
        p.Initialize("Working");
        QVERIFY(!p.Canceled());
        p.cancelButton()->click();
        QVERIFY(p.Canceled());
        QVERIFY(!p.isVisible());  // closed at once
        p.Value(50);              // the operation's next steps show nothing
        QVERIFY(!p.isVisible());
        QVERIFY(p.Canceled());
        p.Remove();
        QVERIFY(p.Canceled());
        QVERIFY(!p.isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
        p.Initialize("Again");
        QVERIFY(!p.Canceled());
        // Escape and the window frame are Cancel too.
        QTest::keyClick(&p, Qt::Key_Escape);
        QVERIFY(p.Canceled());
        p.Initialize("Once more");
        p.close();
        QVERIFY(p.Canceled());
        QVERIFY(!p.isVisible());
        p.Remove();
    }

    void finalMessagePausesThroughTheSeam() {
        frmProgress p;
        std::vector<std::chrono::milliseconds> pauses;
        bool shownDuringPause = false;
        p.setPause([&](std::chrono::milliseconds ms) {
            pauses.push_back(ms);
            shownDuringPause = p.resultLabel()->isVisible();
        });
        p.Initialize("Generating the receiver grid ...");
        p.MaxValue(100);
        p.Value(100);
        p.FinalMsg("12345 grid points generated.");
        QCOMPARE(pauses.size(), std::size_t(1));
        QCOMPARE(pauses[0].count(), 1500);
        QVERIFY(shownDuringPause);
        QCOMPARE(p.resultLabel()->text(), QString("12345 grid points generated."));
        QVERIFY(!p.cancelButton()->isEnabled());
        crv::testing::saveSnapshot(&p, "common/frmProgress_final");
        p.Remove();
        p.Initialize("Next");
        QVERIFY(!p.resultLabel()->isVisible());
        QVERIFY(p.cancelButton()->isEnabled());
        p.Remove();
    }

    void inputDuringTheResultPauseIsDropped() {
        // The greyed Cancel clicked (and Escape pressed) while a result shows:
        // nothing is kept for the next step, which runs to its end.
        frmProgress p;
        p.setPause([&](std::chrono::milliseconds) {
            QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
            QTest::keyClick(&p, Qt::Key_Escape);
            QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
        });
        p.Initialize("Generating the receiver grid ...");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.FinalMsg("100001 grid points generated.");
        QVERIFY(!p.Canceled());
        QVERIFY(p.isVisible());
        p.Initialize("Evaluating A2/B2 interference ...");
        for (int v = 0; v <= 100; v += 25) p.Value(v);
        QCoreApplication::processEvents();
        QVERIFY(!p.Canceled());
        QVERIFY(p.cancelButton()->isEnabled());
        // Cancel works again once the step runs.
        QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
        QVERIFY(p.Canceled());
        p.Remove();
    }

    void aClickOnTheEnabledCancelCountsWhenTheStepEndsFirst() {
        // The step ends before the program gets to the user's click on the
        // enabled Cancel: the click was queued, or only its press came while
        // the step ran and its release comes after. Either way it cancels:
        // no result pause, the window gone, Canceled true for the operation.
        auto post = [](QWidget* w, QEvent::Type type) {
            const QPointF at = QRectF(w->rect()).center();
            QCoreApplication::postEvent(
                w, new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton,
                                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        };
        struct Case {
            const char* what;
            bool pressDuringStep;  // the press handled by the step's last callback
        };
        for (const Case c : {Case{"click queued", false}, Case{"release after the step", true}}) {
            frmProgress p;
            int pauses = 0;
            p.setPause([&](std::chrono::milliseconds) { ++pauses; });
            p.Initialize("Checking for A2 and/or B2 interference...");
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            post(p.cancelButton(), QEvent::MouseButtonPress);
            if (c.pressDuringStep) {
                p.Value(100);  // the last callback sees the press only
                QVERIFY2(p.cancelButton()->isDown(), c.what);
                QTimer::singleShot(50, p.cancelButton(), [&] { post(p.cancelButton(), QEvent::MouseButtonRelease); });
            } else {
                post(p.cancelButton(), QEvent::MouseButtonRelease);
            }
            p.FinalMsg("One case of A2/B2 interference found.");
            QVERIFY2(p.Canceled(), c.what);
            QCOMPARE(pauses, 0);
            QVERIFY2(!p.isVisible(), c.what);
            p.Remove();
        }
    }

    void aPressDraggedOffTheCancelShowsTheResult() {
        // Pressed on the enabled Cancel and dragged off it before the step
        // ends: no click comes, so the wait for the release ends there and
        // the result shows as after any step.
        frmProgress p;
        int pauses = 0;
        p.setPause([&](std::chrono::milliseconds) { ++pauses; });
        p.Initialize("Checking for A2 and/or B2 interference...");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QPushButton* cancel = p.cancelButton();
        const QPointF on = QRectF(cancel->rect()).center();
        const QPointF off = on + QPointF(0, 3 * cancel->height());
        QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseButtonPress, on, cancel->mapToGlobal(on),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        p.Value(100);
        QVERIFY(cancel->isDown());
        QTimer::singleShot(50, cancel, [&] {
            QCoreApplication::postEvent(cancel, new QMouseEvent(QEvent::MouseMove, off, cancel->mapToGlobal(off),
                                                                Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
        });
        p.FinalMsg("No A2/B2 interference found.");
        QVERIFY(!p.Canceled());
        QCOMPARE(pauses, 1);
        QVERIFY(p.resultLabel()->isVisible());
        QVERIFY(!cancel->isEnabled());
        p.Remove();
    }

    void theShownResultPausesWithTheWindowLive() {
        // The pause as the program makes it: timers and repaints go on, and
        // it lasts its full time.
        frmProgress p;
        p.Initialize("Generating the receiver grid ...");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        bool timerRan = false;
        QTimer::singleShot(0, &p, [&] { timerRan = true; });
        QElapsedTimer clock;
        clock.start();
        p.FinalMsg("12345 grid points generated.");
        QVERIFY(clock.elapsed() >= 1500);
        QVERIFY(timerRan);
        QVERIFY(p.isVisible());
        QVERIFY(!p.Canceled());
        p.Remove();
    }

    void textsBreakAtCarriageReturnsAndFit() {
        frmProgress p;
        p.setPause([](std::chrono::milliseconds) {});
        const std::string name =
            "/home/engineer/Corvane/Data/Projects 2026/Regional airport studies/Big Copy \xC3\xA4 of the long case.dat";
        p.Initialize("Running simulation for " + name + ":\r\rEvaluating B1 two-signal intermodulation ...");
        p.FinalMsg("12 cases of 2-signal B1 interference found.\r37 combinations checked.");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        auto* step = p.findChild<QLabel*>("lblMessage1");
        auto* result = p.resultLabel();
        QString shown = step->text();
        shown.remove(QChar(0x200B));  // break chances after each "/"
        QCOMPARE(shown, QString::fromUtf8("Running simulation for " + QByteArray::fromStdString(name) +
                                          ":\n\nEvaluating B1 two-signal intermodulation ..."));
        QCOMPARE(result->text(), QString("12 cases of 2-signal B1 interference found.\n37 combinations checked."));
        // Each label has the height its wrapped text needs, and they do not overlap.
        QTRY_VERIFY(step->height() >= step->heightForWidth(step->width()));
        QVERIFY(result->height() >= result->heightForWidth(result->width()));
        QVERIFY(step->geometry().bottom() < result->geometry().top());
        QVERIFY(p.width() <= p.screen()->availableGeometry().width());
        crv::testing::saveSnapshot(&p, "common/frmProgress_long_texts");
        p.Remove();
    }

    void keysReachingTheGoneWindowGoOnToTheWindowBehind() {
        // Under a window manager a progress window shown for a moment (a plot
        // page built at once) may be given the keyboard after the program
        // has hidden it. What the user types then is meant for the window
        // they work in, and an Escape there cancels nothing.
        crv::common::ui::installKeyboardRule();
        QWidget main;
        auto* box = new QLineEdit(&main);
        main.show();
        main.activateWindow();
        box->setFocus();
        frmProgress p(&main);
        p.setPause([](std::chrono::milliseconds) {});
        p.Initialize("Processing plot page");
        p.Remove();
        QVERIFY(!p.isVisible());
        QVERIFY(p.windowHandle());
        QTest::keyClick(p.windowHandle(), Qt::Key_X);
        QTest::keyClick(p.windowHandle(), Qt::Key_Escape);
        QTest::keyClick(p.windowHandle(), Qt::Key_Y);
        QTRY_COMPARE(box->text(), QString("xy"));
        QVERIFY(!p.Canceled());
        QVERIFY(!p.isVisible());
    }

    void aKeyMadeWhileCancelWasGreyedStopsNothing() {
        // The user presses Return or Escape while a step's result shows (the
        // greyed Cancel on the screen), and the program reads the key only
        // once the next step has enabled Cancel: on an X server the key
        // waits in the connection while the program computes; elsewhere it
        // waits in the program's own queue. It is dropped there: the next
        // step runs on, and a key made once the enabled Cancel shows still
        // cancels.
        const bool x = QGuiApplication::platformName() == "xcb";
        if (x && QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("needs xdotool on an X server");
        QWidget main;
        main.show();
        frmProgress p(&main);
        p.setPause([](std::chrono::milliseconds) {});
        p.Initialize("Running simulation for Largest.dat:\r\rGenerating grid of receiver positions...");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        if (x) QTRY_VERIFY(p.isActiveWindow());
        for (const char* key : {"Return", "Escape", "space", "click"}) {
            p.FinalMsg("100001 grid points generated.");
            QVERIFY(!p.cancelButton()->isEnabled());
            const bool click = QByteArray(key) == "click";  // on the greyed Cancel
            QPushButton* cancel = p.cancelButton();
            const QPoint on = cancel->mapToGlobal(cancel->rect().center());
            if (x && click) {
                // Made while the program reads nothing (as while a step computes).
                QCOMPARE(QProcess::execute(
                             "xdotool", {"mousemove", QString::number(on.x()), QString::number(on.y()), "click", "1"}),
                         0);
            } else if (x) {
                QCOMPARE(QProcess::execute("xdotool", {"key", key}), 0);
            } else if (click) {
                const QPointF at = QRectF(cancel->rect()).center();
                for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        cancel, new QMouseEvent(type, at, QPointF(on), Qt::LeftButton,
                                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                Qt::NoModifier));
            } else {
                const int code = QKeySequence::fromString(key)[0].key();
                QCoreApplication::postEvent(&p, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier));
                QCoreApplication::postEvent(&p, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier));
            }
            p.Initialize("Running simulation for Largest.dat:\r\rChecking for A2 and/or B2 interference...");
            QTRY_VERIFY(!p.inputSettling());
            for (int v = 0; v <= 100; v += 20) p.Value(v);
            QVERIFY2(!p.Canceled(), key);
            QVERIFY2(p.isVisible(), key);
        }
        // Escape made while the enabled Cancel shows cancels at once.
        if (x)
            QCOMPARE(QProcess::execute("xdotool", {"key", "Escape"}), 0);
        else
            QTest::keyClick(&p, Qt::Key_Escape);
        QTRY_VERIFY(p.Canceled());
        p.Remove();
    }

    void cancelStaysWhereTheUserAimsAtIt() {
        // From a step's result (Cancel greyed) to the next step (Cancel
        // enabled) the window keeps its size, and Cancel its place on the
        // screen: a click aimed at the greyed button lands on the enabled
        // one. Also when the next step's text needs a line more, and after a
        // result of two lines.
        QWidget main;
        main.resize(640, 480);
        main.show();
        frmProgress p(&main);
        p.setPause([](std::chrono::milliseconds) {});
        const std::string header = "Running simulation for Largest.dat:\r\r";
        p.Initialize(header + "Generating grid of receiver positions...");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        struct Step {
            const char* result;
            const char* next;
        } steps[] = {
            {"100001 grid points generated.", "Checking for A2 and/or B2 interference..."},
            {"12 cases of two-signal B1 interference found\rin 37 intermod combinations.",
             "Checking for two-signal B1 interference..."},
            {"No A2/B2 interference found.",
             "Checking for three-signal B1 interference at each of the receiver points of the service volume, "
             "which takes a while..."},
        };
        QPushButton* cancel = p.cancelButton();
        for (const Step& step : steps) {
            p.FinalMsg(step.result);
            QVERIFY(!cancel->isEnabled());
            QCoreApplication::processEvents();
            const QPoint greyed = cancel->mapToGlobal(cancel->rect().center());
            const QSize size = p.size();
            p.Initialize(header + step.next);
            QVERIFY(cancel->isEnabled());
            // Where the window system has it once the step has started.
            QTRY_COMPARE(cancel->mapToGlobal(cancel->rect().center()), greyed);
            if (std::strlen(step.next) < 60) QCOMPARE(p.size(), size);
            crv::testing::saveSnapshot(&p, "common/frmProgress_next_step");
        }
        p.Remove();
    }

    void aMarkBackAfterItsWaitEndedDropsNothingAndStaysOutOfQtsLog() {
        // A step drops the input made before its window was on the screen
        // until the mark it sent through the X server comes back, or for a
        // second at most. A mark that comes back after its wait has ended (a
        // server busy for longer; a step that ended before its mark was back)
        // is the program's own all the same: none reaches Qt, which would log
        // it as an unknown client message, and input made after the wait
        // ended, before or after the mark came back, reaches the window. The
        // marks are held back here until the wait has ended and let go then.
#if defined(CRV_X11)
        if (QGuiApplication::platformName() != "xcb") QSKIP("the mark goes through an X server");
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("needs xdotool on an X server");
        static QStringList logged;
        logged.clear();
        struct Log {
            QtMessageHandler before =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
            ~Log() { qInstallMessageHandler(before); }
        } log;
        QWidget main;
        main.show();
        frmProgress p(&main);
        p.setPause([](std::chrono::milliseconds) {});
        // The rule is set up first, so that the holder sees the marks first.
        crv::common::ui::installKeyboardRule();
        MarkHolder holder(p);
        QVERIFY(holder.c && holder.mark != XCB_ATOM_NONE);

        // The wait ends by its time limit.
        p.Initialize("Checking for A2 and/or B2 interference...");
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QTRY_VERIFY(p.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!p.inputSettling(), 5000);
        QVERIFY2(!holder.held.empty(), "the step sent no mark through the X server");
        KeysReaching keys(p.windowHandle());
        QCOMPARE(QProcess::execute("xdotool", {"key", "x"}), 0);
        QTRY_COMPARE(keys.presses, 1);
        const int marks = int(holder.held.size());
        holder.letGo();
        QTRY_COMPARE(holder.passed, marks);
        QCOMPARE(QProcess::execute("xdotool", {"key", "Escape"}), 0);
        QTRY_VERIFY(p.Canceled());
        QCOMPARE(keys.presses, 2);

        // The wait ends with the step.
        holder.holding = true;
        holder.held.clear();
        holder.passed = 0;
        p.Initialize("Checking for A2 and/or B2 interference...");
        p.FinalMsg("No A2/B2 interference found.");
        QVERIFY(!p.inputSettling());
        QTRY_VERIFY2(!holder.held.empty(), "the step sent no mark through the X server");
        holder.letGo();
        QTRY_COMPARE(holder.passed, int(holder.held.size()));
        p.Remove();
        QVERIFY2(logged.filter(QRegularExpression("client message|_CRV_INPUT_MARK")).isEmpty(),
                 qPrintable(logged.join('\n')));
#else
        QSKIP("the mark goes through an X server");
#endif
    }

    void busyCursorSetAndClearedOnce() {
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);  // someone else's
        {
            frmProgress p;
            p.Initialize("One");
            p.Initialize("Two");
            QCOMPARE(cursorShape(), Qt::BusyCursor);
            p.Remove();
            QCOMPARE(cursorShape(), Qt::CrossCursor);
            p.Remove();  // after Cancel or twice: nothing more to restore
            QCOMPARE(cursorShape(), Qt::CrossCursor);
            p.Initialize("Three");  // dropped without Remove
        }
        QCOMPARE(cursorShape(), Qt::CrossCursor);
        QVERIFY(!frmProgress::inUse());
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
