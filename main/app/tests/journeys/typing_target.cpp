// Another program on the desktop, for the journeys that type in it while a
// program of ours works: one window, "Typing Target", with one text box.
// Everything the box holds is written to FILE at each change, so a journey
// reads what the user's keys put there.
// Usage: crv_typing_target FILE
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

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
    QObject::connect(box, &QLineEdit::textChanged, [&out](const QString& text) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
    });
    window.move(40, 40);
    window.show();
    return app.exec();
}
