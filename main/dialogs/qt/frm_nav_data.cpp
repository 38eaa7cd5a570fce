/*
 * Builds the manual navaid entry window on SiteEntryDialog: nine labelled boxes from
 * ManualNavaidModel, a group of four navaid type options, then the shared format options and
 * buttons through finish. A type click goes to the model and pullAll refreshes every box, so the
 * model decides what each type shows, enables or fills. ManualNavaidEntry runs the window modally
 * and reports only whether it was cancelled.
 */
#include "crv/main/dialogs/qt/frm_nav_data.h"

#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "crv/main/dialogs/qt/dialog_runner.h"

namespace crv::main::qt {

using M = ManualNavaidModel;

frmNavData::frmNavData(crv::common::AppState& state, crv::platform::SettingsStore& store,
                       crv::common::MessagePresenter& presenter, QWidget* parent)
    : SiteEntryDialog(state, store, presenter, parent), model_(state) {
    setObjectName(QStringLiteral("frmNavData"));
    setWindowTitle(QStringLiteral(" Manual Navaid Entry"));
    // Captions are matched to the model's boxes by index, and addBoxes reads captions.at(k) for
    // every field, so this list must be at least as long as the field set.
    addBoxes(model_, {"Identifier", "Frequency (MHz)", "Rwy Hdg (true deg)", "Latitude", "Longitude",
                      "Field Elevation (ft)", "SV Radius (nmi)", "SV Height (ft)", "Airspace Case"});
    // The two position boxes are renamed after their index, replacing the txtEditBoxK name
    // addBoxes gave them.
    for (int k : {M::Latitude, M::Longitude}) edit(k)->setObjectName(QStringLiteral("mskEditBox%1").arg(k));
    for (int k : {M::Latitude, M::Longitude, M::AirspaceCase}) widenBox(k, 17);

    auto* typeBox = new QGroupBox(QStringLiteral("Navaid Type "), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    const char* types[] = {"ILS", "TLS", "VOR", "COM"};
    // n runs 1 to 4 because it is the type number the model takes; the option array is indexed n -
    // 1.
    for (int n = 1; n <= 4; ++n) {
        auto* o = new QRadioButton(QString::fromLatin1(types[n - 1]), typeBox);
        typeOptions_[static_cast<std::size_t>(n - 1)] = o;
        typeLayout->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, n] {
            model_.setNavaidType(n);
            pullAll();
        });
    }
    // setChecked does not emit clicked, so the model is not told here; it keeps the type it was
    // built with.
    typeOptions_[0]->setChecked(true);

    // A fixed size follows the size hint, so the window shrinks and grows as pullAll hides and
    // shows boxes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    finish(typeBox, QStringLiteral("manual_navaid"));
}

void frmNavData::ManualNavaidEntry(QWidget* parent, crv::common::AppState& state, crv::platform::SettingsStore& store,
                                   crv::common::MessagePresenter& presenter, bool& canceled) {
    frmNavData dialog(state, store, presenter, parent);
    // Any result but Accepted counts as cancelled; what OK stores is done by the model's accept.
    canceled = runDialog(dialog) != QDialog::Accepted;
}

}  // namespace crv::main::qt
