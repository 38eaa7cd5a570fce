/*
 * Asks for the RFI search parameters: a service volume type from a list and a search radius in one
 * model-checked box. model_ holds both; list changes go straight to setListIndex, while the radius
 * box is copied in with pushBox before model_.accept and back with pullBox after it. OK closes the
 * dialog only when accept returns -1, and GetParams then hands the chosen type and radius back.
 * TypeList gives the list its own Escape and Enter behaviour.
 */
#include "crv/main/dialogs/qt/frm_srch_par.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/main/dialogs/qt/box_edit.h"
#include "crv/main/dialogs/qt/dialog_runner.h"

namespace crv::main::qt {

using crv::common::ui::toQt;

namespace {
// The type list: Escape puts back the entry it had when it got the focus
// (and closes the dialog, as in every box, when there is nothing to put
// back), Enter moves on as Tab.
class TypeList : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QComboBox::focusInEvent(event);
        // Taken after the base handling on every focus-in, so Escape restores the entry as it
        // stood at the latest focus.
        entryIndex_ = currentIndex();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            if (currentIndex() == entryIndex_) {
                // The ignored event passes to the dialog, whose Escape handling rejects it.
                event->ignore();  // on to the dialog: Cancel
                return;
            }
            // setCurrentIndex emits currentIndexChanged, so the model is put back too.
            setCurrentIndex(entryIndex_);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            focusNextChild();
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    }

private:
    // The index at the latest focus-in; 0 until the list first gets the focus.
    int entryIndex_ = 0;
};
}  // namespace

frmSrchPar::frmSrchPar(bool backCrs, int svType, float srchRad, const std::string& modelType,
                       crv::common::MessagePresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter), model_(backCrs, svType, srchRad, modelType) {
    initMainDialogsHelp();
    setObjectName(QStringLiteral("frmSrchPar"));
    setWindowTitle(QStringLiteral(" RFI Search Parameters"));
    auto* typeLabel = new QLabel(QStringLiteral("Navaid Service Volume Type"), this);
    list_ = new TypeList(this);
    list_->setObjectName(QStringLiteral("cboSVType"));
    // The list is filled in the model's group order, so a list index and the model's index mean
    // the same entry.
    for (const auto& entry : model_.group().entries) list_->addItem(toQt(entry));
    list_->setCurrentIndex(model_.listIndex());
    list_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(list_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.setListIndex(i); });

    auto* note = new QLabel(toQt(kBackCourseNote), this);
    note->setObjectName(QStringLiteral("lblBackCrs"));
    note->setWordWrap(true);
    // The back course note is shown only when the model asks for it.
    note->setVisible(model_.backCourseNote());

    auto* radiusFrame = new QGroupBox(this);
    radiusFrame->setObjectName(QStringLiteral("fraSrchRad"));
    auto* radiusLabel = new QLabel(QStringLiteral("Search Radius (nmi)"), radiusFrame);
    // Box 0 is the only box of the model's field set used here.
    radius_ = makeBoxEdit(model_.fields(), 0, presenter_, radiusFrame);
    radius_->setObjectName(QStringLiteral("txtSrchRad"));
    // At most five digits' width.
    radius_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    // Only the label follows radiusEditable here; the box's own enabled state comes from the model
    // through pullBox.
    radiusLabel->setEnabled(model_.radiusEditable());
    auto* radiusLayout = new QHBoxLayout(radiusFrame);
    radiusLayout->addWidget(radiusLabel);
    radiusLayout->addWidget(radius_);
    radiusLayout->addStretch();

    using crv::common::ui::DialogButtons;
    auto* buttons = new DialogButtons(Qt::Horizontal, DialogButtons::Space::Before, this);
    const auto [ok, cancel, help] = buttons->addOkCancelHelp(this);
    ok_ = ok;
    // Cancel and Help skip field validation, so they work while the radius is invalid.
    markNoValidate(cancel);
    markNoValidate(help);  // help is read without the field being checked
    for (auto* b : {ok_, cancel, help}) b->setAutoDefault(false);

    auto* top = new QVBoxLayout(this);
    top->addWidget(typeLabel);
    top->addWidget(list_);
    top->addWidget(note);
    top->addWidget(radiusFrame);
    top->addWidget(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (crv::common::ui::focusRefused()) return;
        pushBox(radius_, model_.fields(), 0);
        int type = 0;
        float radius = 0;
        const int bad = model_.accept(presenter_, type, radius);
        // Pulled back before the result is tested, so any text the model rewrote shows even when
        // the check failed.
        pullBox(radius_, model_.fields(), 0);
        // bad is the index of the failing box, which can only be the radius; its text is selected
        // for retyping.
        if (bad >= 0) {
            radius_->setFocus();
            radius_->selectAll();
            return;
        }
        // Kept on the dialog so GetParams can read them after runDialog returns.
        type_ = type;
        radiusValue_ = radius;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { crv::common::ui::showHelp(QStringLiteral("search_parameters")); });
    crv::common::ui::PlaceForm(this);
}

void frmSrchPar::GetParams(QWidget* parent, const std::string& modelType, crv::common::MessagePresenter& presenter,
                           bool backCrs, std::int16_t& svType, float& srchRad, bool& canceled) {
    // The dialog starts from the caller's svType and srchRad.
    frmSrchPar dialog(backCrs, svType, srchRad, modelType, presenter, parent);
    canceled = runDialog(dialog) != QDialog::Accepted;
    // On cancel svType and srchRad stay as the caller passed them.
    if (canceled) return;
    svType = static_cast<std::int16_t>(dialog.chosenType());
    srchRad = dialog.chosenRadius();
}

}  // namespace crv::main::qt
