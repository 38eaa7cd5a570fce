#pragma once
// A dialog's row or column of OK, Cancel, Help and the like. It is a
// QDialogButtonBox, so every button carries its role and the dialog listens to
// accepted(), rejected() and helpRequested(); two things differ from the plain
// box, because users of these windows find their buttons by place and keys:
//   - the buttons stay in the order they are added, on every desktop (the
//     plain box rearranges them after the desktop's custom, and a GNOME or KDE
//     session would put Help first and OK last);
//   - the default button is the one the dialog sets, or none (the plain box
//     makes its first accept button the default when it is shown; several
//     dialogs have none, so that Enter in a field moves on to the next one).
#include <QDialogButtonBox>
#include <QList>
#include <QPointer>
#include <QPushButton>

namespace crv::common::ui {

class DialogButtons : public QDialogButtonBox {
    Q_OBJECT
public:
    // Where the free space of the row goes: before the buttons (a row pushed
    // to the right, a column to the bottom), after them, or nowhere.
    enum class Space { None, Before, After };

    DialogButtons(Qt::Orientation orientation, Space space, QWidget* parent = nullptr);

    // Takes the button after those added before, with its role (a button
    // added again keeps its place and takes the new role); returns it.
    QPushButton* add(QPushButton* button, ButtonRole role);

    // The system's own buttons, each with its one caption and role, made a
    // child of `owner` (the dialog, so it takes its place in the Tab order
    // where it is added; none: the box's own) and added after the others:
    // "OK" accepts, "Cancel" rejects, "Help" asks for help.
    QPushButton* addOk(QWidget* owner);
    QPushButton* addCancel(QWidget* owner);
    QPushButton* addHelp(QWidget* owner);
    // The column or row most dialogs have: OK, Cancel and Help, in that order.
    struct OkCancelHelp {
        QPushButton* ok;
        QPushButton* cancel;
        QPushButton* help;
    };
    OkCancelHelp addOkCancelHelp(QWidget* owner);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();

    Space space_;
    QList<QPointer<QPushButton>> order_;
};

}  // namespace crv::common::ui
