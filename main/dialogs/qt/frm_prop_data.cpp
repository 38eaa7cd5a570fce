/*
 * Builds the proponent site window on SiteEntryDialog: six boxes from ProponentEntryModel plus a
 * Method group choosing a database search or manual entry. A method click tells the model,
 * refreshes every box and moves the focus to the box the model names. On OK the model's accept
 * fills result_, and GetParams copies from it what the caller needs.
 */
#include "crv/main/dialogs/qt/frm_prop_data.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "crv/main/dialogs/qt/dialog_runner.h"

namespace crv::main::qt {

using M = ProponentEntryModel;

frmPropData::frmPropData(crv::common::AppState& state, crv::platform::SettingsStore& store,
                         crv::common::MessagePresenter& presenter, bool manual, QWidget* parent)
    : SiteEntryDialog(state, store, presenter, parent), model_(state, manual) {
    setWindowTitle(QStringLiteral("Proponent Data"));
    setObjectName(QStringLiteral("frmPropData"));
    addBoxes(model_,
             {"Identifier", "Frequency (MHz)", "Latitude", "Longitude", "Airspace Case", "Search Radius (nmi)"});
    // Only the two position boxes are widened, to 16 digits.
    for (int k : {M::Latitude, M::Longitude}) widenBox(k, 16);

    auto* methodBox = new QGroupBox(QStringLiteral("Method"), this);
    searchOption_ = new QRadioButton(QStringLiteral("Database Search"), methodBox);
    manualOption_ = new QRadioButton(QStringLiteral("Manual Entry"), methodBox);
    auto* methodLayout = new QVBoxLayout(methodBox);
    methodLayout->addWidget(searchOption_);
    methodLayout->addWidget(manualOption_);
    for (QRadioButton* option : {searchOption_, manualOption_}) {
        connect(option, &QRadioButton::clicked, this, [this, option] {
            model_.setMethod(option == manualOption_);
            pullAll();
            // The focus moves after pullAll so the target box is already enabled and shown.
            edit(model_.focusField())->setFocus();
        });
    }
    (model_.manual() ? manualOption_ : searchOption_)->setChecked(true);

    finish(methodBox, QStringLiteral("proponent_data"));
}

void frmPropData::GetParams(QWidget* parent, crv::common::AppState& state, crv::platform::SettingsStore& store,
                            crv::common::MessagePresenter& presenter, float& latitude, float& longitude,
                            float& searchRadius, bool& manual, bool& canceled) {
    frmPropData dialog(state, store, presenter, manual, parent);
    // Both must hold: the dialog closed with OK and the model's result was not marked cancelled.
    const bool accepted = runDialog(dialog) == QDialog::Accepted && !dialog.entryResult().Canceled;
    canceled = !accepted;
    if (!accepted) return;
    manual = dialog.entryResult().Manual;
    // For manual entry latitude, longitude and searchRadius are left as the caller passed them.
    if (!manual) {
        latitude = dialog.entryResult().Latitude;
        longitude = dialog.entryResult().Longitude;
        searchRadius = dialog.entryResult().SearchRadius;
    }
}

}  // namespace crv::main::qt
