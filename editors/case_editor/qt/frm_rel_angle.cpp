/*
 * Shows a modal dialog for a grid angle relative to a localizer course: three orientation buttons,
 * a box of at most three characters with up and down buttons, and OK, Cancel and Help. The values
 * and rules live in logic_. The widgets push changes into it through setText, step,
 * selectOrientation and keyPress, and refresh reads back the text and the enabled state. An event
 * filter on the box sends typed and pasted characters through logic_.keyPress, turns arrow keys
 * into steps and validates when the box loses focus; OK validates too. GetGridAngle runs the
 * dialog and writes the angle back only when it was not canceled.
 */
#include "frm_rel_angle.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/editors/case_editor/qt/edit_data_file.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this free function registers the help
// resources before showHelp needs them.
static void initRelAngleHelp() { Q_INIT_RESOURCE(case_editor_help); }

namespace crv::editors {

using crv::common::ui::fromQt;
using crv::common::ui::keyCodeOf;
using crv::common::ui::keyText;
using crv::common::ui::toQt;

frmRelAngle::frmRelAngle(float locAngle, float gridAngle, crv::common::MessagePresenter& presenter, QWidget* parent)
    : QDialog(parent), logic_(locAngle, gridAngle), presenter_(presenter) {
    setObjectName("frmRelAngle");
    setWindowTitle(" Relative Grid Angle");
    auto* frame = new QGroupBox("Orientation", this);
    frame->setObjectName("fraOrient");
    left_ = new QRadioButton("Left", frame);
    right_ = new QRadioButton("Right", frame);
    center_ = new QRadioButton("Center", frame);
    auto* fl = new QVBoxLayout(frame);
    fl->addWidget(left_);
    fl->addWidget(right_);
    fl->addWidget(center_);

    auto* caption = new QLabel("Angle Relative to Localizer Course", this);
    box_ = new QLineEdit(this);
    box_->setObjectName("txtRelAngle");
    box_->setMaxLength(3);
    box_->setAlignment(Qt::AlignRight);
    box_->setFixedWidth(box_->fontMetrics().horizontalAdvance("0000") + 16);
    // The dialog filters the box's events (eventFilter), so keys, paste and focus changes go
    // through logic_ rather than straight into the text.
    box_->installEventFilter(this);
    crv::common::ui::keepStorable(box_);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    auto* updown = new QVBoxLayout;
    updown->setSpacing(0);
    updown->addWidget(up_);
    updown->addWidget(down_);
    auto* angleRow = new QHBoxLayout;
    angleRow->addWidget(box_);
    angleRow->addLayout(updown);
    angleRow->addWidget(new QLabel("deg", this));
    angleRow->addStretch();

    using crv::common::ui::DialogButtons;
    auto* buttons = new DialogButtons(Qt::Vertical, DialogButtons::Space::After, this);
    auto* okButton = buttons->addOk(this);
    okButton->setObjectName("cmdOK");
    // No button is default or auto-default, so Return presses no button. In the box it moves the
    // focus on instead, which validates.
    okButton->setDefault(false);
    okButton->setAutoDefault(false);
    auto* cancelButton = buttons->addCancel(this);
    cancelButton->setObjectName("cmdCancel");
    cancelButton->setAutoDefault(false);
    auto* helpButton = buttons->addHelp(this);
    helpButton->setObjectName("cmdHelp");
    helpButton->setAutoDefault(false);

    auto* leftSide = new QVBoxLayout;
    leftSide->addWidget(frame);
    leftSide->addWidget(caption);
    leftSide->addLayout(angleRow);
    auto* all = new QHBoxLayout(this);
    all->addLayout(leftSide);
    all->addWidget(buttons);

    connect(left_, &QRadioButton::clicked, this, [this] { orient(Orientation::Left); });
    connect(right_, &QRadioButton::clicked, this, [this] { orient(Orientation::Right); });
    connect(center_, &QRadioButton::clicked, this, [this] { orient(Orientation::Center); });
    connect(up_, &QToolButton::clicked, this, [this] {
        logic_.step(1);
        refresh();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        logic_.step(-1);
        refresh();
    });
    connect(box_, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setText(fromQt(t)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &frmRelAngle::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmRelAngle::cancel);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { crv::common::ui::showHelp("rel_angle"); });
    // setChecked does not emit clicked, so the initial button is shown without calling orient.
    orientationButton(logic_.orientation())->setChecked(true);
    refresh();
}

QRadioButton* frmRelAngle::orientationButton(Orientation o) const {
    // Any orientation other than Left or Right maps to the Center button.
    return o == Orientation::Left ? left_ : o == Orientation::Right ? right_ : center_;
}

void frmRelAngle::orient(Orientation o) {
    logic_.selectOrientation(o, isVisible());
    refresh();
}

void frmRelAngle::refresh() {
    box_->setText(toQt(logic_.text()));
    box_->setEnabled(logic_.boxEnabled());
    up_->setEnabled(logic_.boxEnabled());
    down_->setEnabled(logic_.boxEnabled());
}

// Returns whether the box holds a valid value. A call that arrives while validate is running
// returns true at once without validating again. The box is reloaded from logic_ after validation,
// which may have changed the text. On failure the focus and selection go back to the box.
bool frmRelAngle::leaveBox() {
    if (validating_) return true;
    validating_ = true;
    logic_.setText(fromQt(box_->text()));
    const bool valid = logic_.validate(presenter_);
    validating_ = false;
    box_->setText(toQt(logic_.text()));
    if (!valid) {
        box_->setFocus(Qt::OtherFocusReason);
        box_->selectAll();
    }
    return valid;
}

void frmRelAngle::ok() {
    // An invalid angle keeps the dialog open and canceled_ unchanged.
    if (!leaveBox()) return;
    canceled_ = false;
    hide();
    done(QDialog::Accepted);
}

void frmRelAngle::cancel() {
    canceled_ = true;
    done(QDialog::Rejected);
}

// Qt's reject, from Escape or closing, goes through cancel so canceled_ is set.
void frmRelAngle::reject() { cancel(); }

void frmRelAngle::closeEvent(QCloseEvent* event) {
    canceled_ = true;
    QDialog::closeEvent(event);
}

bool frmRelAngle::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // entryText_ is what Escape restores. selectAll waits until this focus event is done, and
        // is skipped if the focus has moved on by then.
        entryText_ = box_->text();
        QMetaObject::invokeMethod(
            box_,
            [this] {
                if (box_->hasFocus()) box_->selectAll();
            },
            Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        // Focus lost to a popup or another window does not validate, nor does a disabled box.
        if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason && box_->isEnabled())
            leaveBox();
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        switch (ke->key()) {
            case Qt::Key_Left:
            case Qt::Key_Down:
                // The box text is passed to logic_ first, so the step starts from what was typed:
                // Left/Down subtract 1, Up/Right add 1.
                logic_.setText(fromQt(box_->text()));
                logic_.step(-1);
                refresh();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Right:
                logic_.setText(fromQt(box_->text()));
                logic_.step(1);
                refresh();
                return true;
            case Qt::Key_Return:
            // Moving the focus on causes the FocusOut above, so Return validates the box.
            case Qt::Key_Enter: focusNextChild(); return true;
            case Qt::Key_Escape:
                // Nothing to put back: on to the dialog, which closes.
                if (box_->text() == entryText_) return false;
                box_->setText(entryText_);
                logic_.setText(fromQt(entryText_));
                return true;
            // Editing and movement keys go to the line edit unfiltered.
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Home:
            case Qt::Key_End: return false;
            default: break;
        }
        if (ke->matches(QKeySequence::Paste)) {
            // Pasted text meets the same filter as typed keys.
            for (QChar c : QGuiApplication::clipboard()->text()) {
                std::int16_t k = keyCodeOf(c);
                if (k >= 32 && logic_.keyPress(k) == crv::common::KeyVerdict::Passed) box_->insert(keyText(k));
            }
            logic_.setText(fromQt(box_->text()));
            return true;
        }
        const QString t = ke->text();
        // Keys without text and Ctrl or Alt chords are left to the line edit.
        if (t.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        std::int16_t k = keyCodeOf(t.at(0));
        if (k < 32 || logic_.keyPress(k) != crv::common::KeyVerdict::Passed) {
            QApplication::beep();
            return true;
        }
        box_->insert(keyText(k));
        logic_.setText(fromQt(box_->text()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// GridAngle is both the starting value and the result, and stays unchanged when the dialog is
// canceled. The dialog is sized before PlaceForm, so placement uses its final size.
void GetGridAngle(float LocAngle, float& GridAngle, bool& Canceled, QWidget* parent) {
    initRelAngleHelp();
    frmRelAngle dialog(LocAngle, GridAngle, crv::common::ui::appPresenter(), parent);
    dialog.adjustSize();
    crv::common::ui::PlaceForm(&dialog);
    dialog.exec();
    Canceled = dialog.canceled();
    if (!Canceled) GridAngle = dialog.logic().result();
}

}  // namespace crv::editors
