#include "crv/common/ui/qt/message_presenter.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QString>

#include <cstdint>
#include <vector>

#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/keep_on_screen.h"
#include "crv/common/ui/qt/keyboard_rule.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/platform/message_box.h"

namespace crv::common::ui {
namespace {

using crv::common::Message;
using crv::common::MessageAnswer;
using crv::common::MessageButtons;
using crv::common::MessageIcon;

QString boxText(const std::string& text) {
    QString s = displayToQt(text);  // messages name files
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        default: return QMessageBox::NoIcon;
    }
}

QtMessagePresenter& qtPresenter() {
    static QtMessagePresenter presenter;
    return presenter;
}

crv::common::MessagePresenter* current = nullptr;

void platformPresenter(const std::string& text, const std::string& title, MessageIcon icon, void*) {
    appPresenter().present(Message{text, title, icon, MessageButtons::Ok});
}

// A box centred over the window that asks, as the program places its
// windows: Qt sizes a box to its text as it shows it, and would then set it
// where it guesses the window manager's frame goes (a caption's height too
// high over a window that has its frame).
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) centreOver(this, parentWidget());
    }
};

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const Message& message, QWidget* parent) {
    std::unique_ptr<QMessageBox> box = std::make_unique<PlacedMessageBox>(
        boxIcon(message.icon), toQt(message.title), boxText(message.text), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    switch (message.buttons) {
        case MessageButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MessageButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MessageButtons::YesNoCancel:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MessageButtons::RetryCancel: box->setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // A box sized to its text alone may be narrower than its title, which a
    // window manager then elides (" About CRV_Sci" as "A... ci").
    fitTitle(*box);
    return box;
}

namespace {
// The window that asks: the active one; while activation has not yet
// followed a window switch (the main window just hidden, an editor just
// shown), the visible window instead, so the box never stands over a
// hidden one.
QWidget* askingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return w;
    }
    return nullptr;
}

// Keeps what a typist types on while a question is up for the field behind
// it: printable characters and Backspace typed without Ctrl, Alt or Meta
// never reach the box, which the rest of its keys still answer.
//
// Such a box is not modal in Qt's sense: the keys already on their way to
// the field when it asked, and those typed before the window manager has
// handed the box the keyboard, would reach a window that a modal box blocks,
// which refuses them unseen. They reach this keeper instead, which takes
// them as typed into the box; it keeps every other window from input while
// the box is up, as a modal box would, a click on another field included:
// that moves no focus, so what was kept goes to the field that asked.
class TypingKeeper : public ModalKeeper {
public:
    TypingKeeper(QMessageBox& box, std::vector<std::int16_t>& typed) : ModalKeeper(box), box_(box), typed_(typed) {}

protected:
    bool keyInsideWindow(QKeyEvent& key) override {
        const std::int16_t code = typingCode(key);
        if (code == 0) return false;  // the box's own key
        if (key.type() == QEvent::KeyPress) typed_.push_back(code);
        key.accept();
        return true;
    }

    // A key for another window while the box is up: no shortcut of that
    // window's, and the key goes to the box.
    void keyForAnotherWindow(QKeyEvent& key) override {
        if (key.type() == QEvent::ShortcutOverride) {
            key.accept();
            return;
        }
        if (key.type() != QEvent::KeyPress) return;
        if (const std::int16_t code = typingCode(key); code != 0) {
            typed_.push_back(code);
        } else if (isBoxKey(key)) {
            QWidget* to = box_.focusWidget() ? box_.focusWidget() : &box_;
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key.key(), key.modifiers()));
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key.key(), key.modifiers()));
        }
    }

private:
    static bool isBoxKey(const QKeyEvent& key) {
        switch (key.key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Space:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down: return true;
            default: return (key.modifiers() & Qt::AltModifier) != 0;  // a button's letter
        }
    }

    // The field's key code of a key that is typing, 0 for the box's keys.
    static std::int16_t typingCode(const QKeyEvent& key) {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
        if (key.key() == Qt::Key_Backspace) return 8;
        const QString text = key.text();
        if (text.isEmpty() || key.key() == Qt::Key_Space) return 0;
        const QChar c = text.at(0);
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || !c.isPrint()) return 0;
        return keyCodeOf(c);
    }

    QMessageBox& box_;
    std::vector<std::int16_t>& typed_;
};

}  // namespace

MessageAnswer QtMessagePresenter::present(const Message& message) {
    QPointer<QWidget> owner = askingWindow();
    auto box = makeMessageBox(message, owner);
    int answer = 0;
    if (message.typedAhead) {
        // Shown without Qt's modality (see TypingKeeper), answered in a loop
        // of its own as exec() would.
        const TypingKeeper keeper(*box, *message.typedAhead);
        QEventLoop loop;
        QObject::connect(box.get(), &QDialog::finished, &loop, &QEventLoop::quit);
        box->setWindowModality(Qt::NonModal);
        box->show();
        // With the keyboard, as a modal box comes up (the question came on a
        // key the user typed here).
        bringToFront(box.get());
        loop.exec(QEventLoop::DialogExec);
        answer = box->result();
    } else {
        // Whether the box takes the keyboard is the keyboard rule's (a box
        // that comes up at a run's end while the user works in another
        // program shows quietly); as it goes, the keyboard goes back to the
        // window the user was in.
        answer = box->exec();
    }
    box.reset();
    switch (answer) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Retry: return MessageAnswer::Retry;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default:
            // Closing a question box with Escape or the title bar is its safe choice.
            if (message.buttons == MessageButtons::YesNo) return MessageAnswer::No;
            if (message.buttons != MessageButtons::Ok) return MessageAnswer::Cancel;
            return MessageAnswer::Ok;
    }
}

crv::common::MessagePresenter& installQtMessagePresenter() {
    current = &qtPresenter();
    crv::platform::setMessagePresenter(&platformPresenter, nullptr);
    return qtPresenter();
}

void setAppPresenter(crv::common::MessagePresenter* presenter) {
    current = presenter ? presenter : &qtPresenter();
    crv::platform::setMessagePresenter(&platformPresenter, nullptr);
}

crv::common::MessagePresenter& appPresenter() { return current ? *current : qtPresenter(); }

}  // namespace crv::common::ui

// The engine loaded at run time has its own copy of the platform layer; it
// finds the program's boxes through this hook.
extern "C" __attribute__((visibility("default"))) void crv_host_show_message(const char* text, const char* title,
                                                                             int icon) {
    crv::common::ui::appPresenter().present(crv::common::Message{text ? text : "", title ? title : "",
                                                                 static_cast<crv::common::MessageIcon>(icon),
                                                                 crv::common::MessageButtons::Ok});
}
