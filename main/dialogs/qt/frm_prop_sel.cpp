/*
 * Lists the proponents read from the first search result file in the temp folder and lets the user
 * pick a row, choose manual entry, or cancel. shown_ holds the items in display order; resort
 * sorts it and rebuilds the table, and a header click keeps the selected item selected by its key.
 * SelectProponent sets state.ProponentRecord only when a row is chosen, and deletes the result
 * file on every path.
 */
#include "crv/main/dialogs/qt/frm_prop_sel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "crv/common/text_utils.h"
#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/formats/search_lines.h"
#include "crv/main/dialogs/qt/dialog_runner.h"
#include "crv/main/dialogs/qt/selection_list.h"
#include "crv/main/dialogs/qt/text_table_model.h"
#include "crv/platform/text_file.h"

namespace crv::main::qt {

frmPropSel::frmPropSel(ProponentList list, QWidget* parent) : QDialog(parent), data_(std::move(list)) {
    initMainDialogsHelp();
    setObjectName(QStringLiteral("frmPropSel"));
    setWindowTitle(QStringLiteral(" Proponent Selection"));
    model_ = new TextTableModel(
        kProponentHeaders,
        {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft}, this);
    list_ = new SelectionList(this);
    list_->setModel(model_);
    // A copy, so sorting never reorders data_.items that chosenRecord reads from.
    shown_ = data_.items;
    resort();
    list_->selectRow(0);
    list_->sizeToList();

    using crv::common::ui::DialogButtons;
    auto* buttons = new DialogButtons(Qt::Horizontal, DialogButtons::Space::Before, this);
    ok_ = buttons->addOk(this);
    auto* cancel = buttons->addCancel(this);
    // Manual closes the dialog as OK does, with manual entry chosen instead of a row.
    manual_ = buttons->add(new QPushButton(QStringLiteral("Manual"), this), QDialogButtonBox::AcceptRole);
    auto* help = buttons->addHelp(this);
    for (auto* b : {ok_, cancel, manual_, help}) b->setAutoDefault(false);
    auto* top = new QVBoxLayout(this);
    top->addWidget(list_);
    top->addWidget(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(list_, &SelectionList::headerClicked, this, [this](int column) {
        const int row = list_->selectedRow();
        // The key of the selected item, or empty with no selection; after the sort the last row
        // with the same key is selected.
        const std::string key = row >= 0 ? shown_[static_cast<std::size_t>(row)].key : std::string();
        sort_.clickHeader(column);
        resort();
        for (std::size_t i = 0; i < shown_.size(); ++i)
            if (shown_[i].key == key) list_->selectRow(static_cast<int>(i));
    });
    // Activating a row goes through OK so the same selection check applies.
    connect(list_, &SelectionList::activatedRow, this, [this] { ok_->click(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // OK with no row selected leaves the dialog open.
        if (list_->selectedRow() >= 0) accept();
    });
    connect(manual_, &QPushButton::clicked, this, [this] {
        // Set before accept so the caller, after runDialog returns, can tell Manual from OK.
        manualChosen_ = true;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { crv::common::ui::showHelp(QStringLiteral("proponent_selection")); });
    crv::common::ui::PlaceForm(this);
}

void frmPropSel::resort() {
    sort_.apply(shown_);
    std::vector<TextTableModel::Row> rows;
    for (const auto& item : shown_) rows.push_back(item.columns);
    model_->setRows(std::move(rows));
}

std::string frmPropSel::chosenRecord() const {
    const int row = list_->selectedRow();
    if (row < 0) return {};
    // The row indexes shown_, in sorted order, not data_.items.
    return ProponentRecordOf(data_, shown_[static_cast<std::size_t>(row)]);
}

void frmPropSel::SelectProponent(QWidget* parent, crv::common::AppState& state,
                                 crv::common::MessagePresenter& presenter, bool& canceled, bool& manual) {
    // Both flags are reset first; canceled turns true on a read error or when the dialog is not
    // accepted.
    canceled = false;
    manual = false;
    // The temp folder with a trailing backslash ensured, then the first search file's name.
    const std::string path = crv::common::AddBackslash(state.TempFolder) + crv::formats::kFirstSearchFile;
    ProponentList list = ReadProponentList(path);
    if (!list.error.empty()) {
        presenter.present({list.error, " Proponent Selection", crv::common::MessageIcon::Exclamation,
                           crv::common::MessageButtons::Ok});
        canceled = true;
    } else {
        frmPropSel dialog(std::move(list), parent);
        if (runDialog(dialog) != QDialog::Accepted) {
            canceled = true;
        } else if (dialog.manualChosen()) {
            manual = true;
        } else {
            state.ProponentRecord = dialog.chosenRecord();
        }
    }
    // The dialog owns the result file from the moment it opens.
    crv::platform::removeFile(path);
}

}  // namespace crv::main::qt
