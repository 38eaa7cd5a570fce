// Another program on the desktop, for the journeys that type in it while a
// program of ours works: one window, "Typing Target", with one text box.
// Everything the box holds is written to FILE at each change, so a journey
// reads what the user's keys put there. Keys the X server sends it while Qt
// does not count it active (the keyboard following the pointer, as a
// terminal takes it) go into the box too.
// Usage: crv_typing_target FILE
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {
// Takes the keys that reach the window itself, none of its boxes having the
// focus, for its box.
class KeysToTheBox : public QObject {
public:
    explicit KeysToTheBox(QLineEdit* box) : box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A click asks for the keyboard each time, also when this program
        // believes it has it still (Qt asks only when it believes not): one
        // focus change it did not take in, and without a window manager
        // nobody else would give it the keyboard back.
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
            static_cast<QWindow*>(watched)->requestActivate();
        if (event->type() != QEvent::KeyPress || watched == box_ || box_->hasFocus()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace)
            box_->backspace();
        else if (!key->text().isEmpty() && key->text().at(0).isPrint())
            box_->insert(key->text());
        return true;
    }

private:
    QLineEdit* box_;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Typing Target"));
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    box->setMinimumWidth(480);
    layout->addWidget(box);
    // What is typed goes at the end, wherever the click that brought the
    // user here put the cursor: the file holds the words in the order typed.
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box,
                     [box] { box->setCursorPosition(int(box->text().size())); });
    QObject::connect(box, &QLineEdit::textChanged, [&out](const QString& text) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
    });
    KeysToTheBox keys(box);
    window.installEventFilter(&keys);
    window.winId();
    window.windowHandle()->installEventFilter(&keys);
    window.move(40, 40);
    window.show();
    return app.exec();
}
