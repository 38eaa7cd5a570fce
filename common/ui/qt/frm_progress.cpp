#include "crv/common/ui/qt/frm_progress.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/common/ui/qt/window_focus.h"

#include <xcb/xcb.h>

#include "x11_atoms.h"

namespace crv::common::ui {
namespace {

int running = 0;  // progress windows between Initialize and Remove

// A precise timer: it runs on a monotonic clock, whatever the time of day
// does meanwhile, and does not go off early as a coarse one may.
void startLimit(QTimer& timer, std::chrono::milliseconds length) {
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(length);
}

// Repaints go on; the pause ends when its time is up. Input is thrown away
// meanwhile (see InputDiscarder).
void pauseShowing(std::chrono::milliseconds length) {
    QEventLoop loop;
    QTimer end;
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    startLimit(end, length);
    loop.exec();
}

// Handles events as they come until `done` holds or `limit` has passed.
// Whatever ends the wait (a release, a drag off the button, the window
// hidden) reaches `watched` as an event; `done` is looked at once that event
// has been handled.
class WaitUntil : public QObject {
public:
    WaitUntil(QObject* watched, std::function<bool()> done) : watched_(watched), done_(std::move(done)) {}

    void run(std::chrono::milliseconds limit) {
        if (done_()) return;
        QTimer end;
        connect(&end, &QTimer::timeout, &loop_, &QEventLoop::quit);
        startLimit(end, limit);
        watched_->installEventFilter(this);
        loop_.exec();
        watched_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        if (!checkPosted_) {
            checkPosted_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    checkPosted_ = false;
                    if (done_()) loop_.quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QObject* watched_;
    std::function<bool()> done_;
    QEventLoop loop_;
    bool checkPosted_ = false;
};

// While a result is shown, a click or key is not held back for later: held
// back, a click on the greyed Cancel would cancel the next step the moment its
// Cancel is enabled. Input arriving during the pause is taken and dropped.
class InputDiscarder : public QObject {
public:
    explicit InputDiscarder(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputDiscarder() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd: return true;
            case QEvent::Close:
                // The window frame's close box is input too.
                if (watched == window_) {
                    event->ignore();
                    return true;
                }
                return false;
            default: return false;
        }
    }

private:
    QWidget* window_;
};

// The X names the progress window uses, asked once.
struct ProgressAtoms {
    explicit ProgressAtoms(xcb_connection_t* c)
        : mark(atomNamed(c, "_CRV_PROGRESS_INPUT_MARK", false)),
          protocols(atomNamed(c, "WM_PROTOCOLS", false)),
          deleteWindow(atomNamed(c, "WM_DELETE_WINDOW", false)) {
        static const char kInput[] = "XInputExtension";
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kInput - 1, kInput), nullptr);
        if (reply) {
            if (reply->present) inputOpcode = reply->major_opcode;
            std::free(reply);
        }
    }
    xcb_atom_t mark;
    xcb_atom_t protocols;
    xcb_atom_t deleteWindow;
    std::uint8_t inputOpcode = 0;
};

// Keys and clicks the user made while the greyed Cancel (or nothing of the
// window yet) was on the screen may reach the program only once Cancel is
// enabled again: the X server sends them on as the program reads, and the
// program reads no input while a step computes. A Return meant for the shown
// result would then cancel the next step. So from the moment the enabled
// Cancel is put on the screen until the window system has handed over
// everything the user did before that moment, input is dropped: a mark is
// sent through the window system behind the new picture, and what arrives
// before the mark goes.
class InputSettle : public QObject, public QAbstractNativeEventFilter {
public:
    explicit InputSettle(QWidget* window) {
        connect(&limit_, &QTimer::timeout, this, [this] { end(); });
        limit_.setSingleShot(true);
        limit_.start(1000);  // the mark always comes back far sooner
        if (sendMark(window)) {
            qApp->installNativeEventFilter(this);
            native_ = true;
        } else {
            // Without an X server the program's own queue is all there is:
            // what was queued before the mark goes.
            discard_ = std::make_unique<InputDiscarder>(window);
            QMetaObject::invokeMethod(this, [this] { end(); }, Qt::QueuedConnection);
        }
    }
    ~InputSettle() override {
        if (native_) qApp->removeNativeEventFilter(this);
    }
    bool settling() const { return active_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!active_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: return true;
            case XCB_GE_GENERIC: {
                // Mouse buttons and touches come as input extension events.
                const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
                // (key press 2 to button release 5, touch begin 18 to end 20)
                constexpr std::uint16_t kKeyPress = 2, kButtonRelease = 5, kTouchBegin = 18, kTouchEnd = 20;
                if (atoms_->inputOpcode == 0 || ge->extension != atoms_->inputOpcode) return false;
                return (ge->event_type >= kKeyPress && ge->event_type <= kButtonRelease) ||
                       (ge->event_type >= kTouchBegin && ge->event_type <= kTouchEnd);
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (m->type == atoms_->mark && m->data.data32[0] == serial_) {
                    end();
                    return true;
                }
                // The window frame's close box is input too.
                return m->type == atoms_->protocols && m->data.data32[0] == atoms_->deleteWindow;
            }
            default: return false;
        }
    }

private:
    void end() {
        active_ = false;
        discard_.reset();
        limit_.stop();
    }

    bool sendMark(QWidget* window) {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle()) return false;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return false;
        static const ProgressAtoms atoms(c);
        atoms_ = &atoms;
        static std::uint32_t serials = 0;
        serial_ = ++serials;
        xcb_client_message_event_t mark{};
        mark.response_type = XCB_CLIENT_MESSAGE;
        mark.format = 32;
        mark.window = static_cast<xcb_window_t>(window->windowHandle()->winId());
        mark.type = atoms.mark;
        mark.data.data32[0] = serial_;
        xcb_send_event(c, 0, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
        xcb_flush(c);
        return atoms.mark != XCB_ATOM_NONE;
    }


    bool active_ = true;
    bool native_ = false;
    std::unique_ptr<InputDiscarder> discard_;
    QTimer limit_;
    const ProgressAtoms* atoms_ = nullptr;  // set where the mark went through the X server
    std::uint32_t serial_ = 0;
};

// A progress text as the labels show it: a carriage return is a line break
// (the step texts put the case name and the step on lines of their own), file
// names are the system's, and a long path may break after any "/" so that it
// wraps inside the window instead of widening it past the screen.
QString labelText(const std::string& message) {
    QString text = displayToQt(message);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return text;
}

}  // namespace

frmProgress::frmProgress(QWidget* parent) : QDialog(parent), pause_(pauseShowing) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(tr("Please Wait"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    // The window takes the size of its texts each time they change, so no
    // line is clipped or covered by the next label.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    message1_ = new QLabel(this);
    message1_->setObjectName(QStringLiteral("lblMessage1"));
    message1_->setWordWrap(true);
    message1_->setMinimumWidth(320);
    message1_->setMaximumWidth(em * 40);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("pbProgBar"));
    bar_->setRange(0, 100);
    message2_ = new QLabel(this);
    message2_->setObjectName(QStringLiteral("lblMessage2"));
    message2_->setWordWrap(true);
    message2_->setMaximumWidth(em * 40);
    message2_->hide();
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(message1_);
    layout->addWidget(bar_);
    layout->addWidget(message2_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, &frmProgress::cancel);
}

frmProgress::~frmProgress() {
    if (busyCursor_) QApplication::restoreOverrideCursor();
    if (running_) --running;
}

bool frmProgress::inUse() { return running > 0; }

void frmProgress::Initialize(const std::string& message) {
    if (!busyCursor_) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
    }
    if (!running_) {
        running_ = true;
        ++running;
    }
    canceled_ = false;
    message1_->setText(labelText(message));
    message2_->hide();
    bar_->show();
    cancel_->setEnabled(true);
    // In front of the program's own windows, with the keyboard, while the
    // user works in the program; while they work in another, a step that
    // starts neither takes the keyboard nor rises above that program.
    const bool ours = programHasKeyboard();
    if (!isVisible()) {
        PlaceForm(this);
        setShowWithoutActivating(this, !ours);
        show();
        // Keys reach the window system's window before any widget of it.
        if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
        if (!ours) QApplication::alert(this);
    }
    if (ours) {
        if (QWidget* active = QApplication::activeWindow(); active && active != this) returnTo_ = active;
        raise();
        activateWindow();
    }
    bar_->setValue(0);
    repaint();
    settling_ = std::make_unique<InputSettle>(this);
    QApplication::processEvents();
}

void frmProgress::MaxValue(std::int32_t value) {
    bar_->setMaximum(std::max<std::int32_t>(0, value));
    bar_->setValue(std::clamp(bar_->value(), 0, bar_->maximum()));
}

void frmProgress::Value(std::int32_t value) {
    bar_->setValue(std::clamp<std::int32_t>(value, 0, bar_->maximum()));
    QApplication::processEvents();
}

bool frmProgress::Canceled() const { return canceled_; }

void frmProgress::FinalMsg(const std::string& message) {
    settling_.reset();
    // Input made while Cancel was enabled belongs to the step that just
    // ended: it is delivered first, before Cancel greys out. A click is a
    // press and a release; a step that ends between the two still gets its
    // click, so a press on the enabled Cancel waits for its release (as long
    // as the pause would last at most). A Cancel seen here closes the window
    // at once, and the operation reads Canceled as after any other Cancel.
    QApplication::processEvents();
    WaitUntil(cancel_, [this] { return !cancel_->isDown() || canceled_; }).run(std::chrono::milliseconds(1500));
    if (canceled_) return;
    message2_->setText(labelText(message));
    message2_->show();
    bar_->hide();
    cancel_->setEnabled(false);
    repaint();
    const InputDiscarder discard(this);
    QApplication::processEvents();
    if (pause_) pause_(std::chrono::milliseconds(1500));
    QApplication::processEvents();  // what came in at the very end goes too
}

void frmProgress::Remove() {
    if (busyCursor_) {
        QApplication::restoreOverrideCursor();
        busyCursor_ = false;
    }
    if (running_) {
        running_ = false;
        --running;
    }
    settling_.reset();
    goAway();
    returnTo_.clear();
    bar_->setMaximum(100);  // as the window is loaded, for the next operation
    bar_->setValue(0);
}

void frmProgress::setPause(Pause pause) { pause_ = std::move(pause); }
int frmProgress::barValue() const { return bar_->value(); }
int frmProgress::barMaximum() const { return bar_->maximum(); }
QPushButton* frmProgress::cancelButton() const { return cancel_; }
QLabel* frmProgress::resultLabel() const { return message2_; }
bool frmProgress::inputSettling() const {
    const auto* settle = static_cast<const InputSettle*>(settling_.get());
    return settle && settle->settling();
}

// Cancel, Escape and the window frame all mean Cancel: the flag is set and
// the window goes at once; the operation sees the flag and calls Remove.
void frmProgress::cancel() {
    canceled_ = true;
    goAway();
}

// Under a window manager the activation of a window shown for a moment (a
// plot page built in a second) may arrive after the window has gone; every
// key then went to the vanished window instead of the one the user works in.
// The window the operation started from is asked to be active again.
void frmProgress::goAway() {
    if (!isVisible()) return;
    // Handed back only while the keyboard is the program's: a step that ends
    // while the user types in another program leaves the keyboard there.
    const bool ours = programHasKeyboard();
    hide();
    if (ours) handBack();
}

QWidget* frmProgress::windowBehind() const {
    if (handedTo_ && handedTo_->isVisible()) return handedTo_;
    // The window active before the operation, or the one the progress window
    // belongs to when that one has been hidden meanwhile.
    QWidget* back = returnTo_ && returnTo_->isVisible() ? returnTo_.data() : nullptr;
    if (!back && parentWidget() && parentWidget()->window()->isVisible()) back = parentWidget()->window();
    // Else the window the user sees (the plot window the main window opened).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (back) break;
        const Qt::WindowType type = w->windowType();
        if (w != this && w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) back = w;
    }
    return back;
}

void frmProgress::handBack() {
    handedTo_.clear();
    QWidget* back = windowBehind();
    if (!back) return;
    handedTo_ = back;
    giveKeyboardTo(back);
    // Once more when the hiding has gone through the window system.
    QPointer<QWidget> later(back);
    QMetaObject::invokeMethod(
        qApp,
        [later, self = QPointer<frmProgress>(this)] {
            if (later && later->isVisible() && (!self || !self->isVisible()) && !later->isActiveWindow())
                giveKeyboardTo(later);
        },
        Qt::QueuedConnection);
}

bool frmProgress::event(QEvent* event) {
    // An activation that arrives once the window has gone goes on to the
    // window the user works in.
    if (event->type() == QEvent::WindowActivate && !isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isVisible() && isActiveWindow()) handBack();
            },
            Qt::QueuedConnection);
    return QDialog::event(event);
}

// A window manager that is slow to map the window may give it the keyboard
// after it has gone, and the X server then sends the next keys here: a Page
// Down pressed once a plot page shows would be lost, an Escape would cancel
// the next operation. Keys that reach the window while it is hidden go on to
// the window it handed the keyboard back to, as if typed there. (They arrive
// as plain keys: the window behind gets them as its focus widget does, which
// is what paging and typing need.)
bool frmProgress::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == windowHandle() && !isVisible() &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
        if (type != QEvent::ShortcutOverride)
            if (QWidget* back = windowBehind(); back && back->windowHandle()) {
                auto* key = static_cast<QKeyEvent*>(event);
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                               key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                               key->count(), key->device());
                QCoreApplication::sendEvent(back->windowHandle(), &copy);
                if (!back->isActiveWindow()) handBack();
            }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmProgress::closeEvent(QCloseEvent* event) {
    canceled_ = true;
    event->accept();
}

void frmProgress::reject() { cancel(); }

}  // namespace crv::common::ui
