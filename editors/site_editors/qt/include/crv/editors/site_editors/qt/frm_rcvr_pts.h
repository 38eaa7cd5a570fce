#pragma once
// The receiver test points editor window: the description box, a four-column
// table (row number, two position columns, elevation) of 5000 rows, the
// position format options and the File and Help menus. A thin window over
// RcvrPointsEditor.
#include <array>
#include <functional>

#include "crv/editors/rcvr_points_editor.h"
#include "crv/editors/site_editors/qt/site_editor_window.h"

class QGroupBox;
class QRadioButton;

namespace crv::editors {

class RcvrPointsTable : public SiteEditorTable {
public:
    explicit RcvrPointsTable(const RcvrPointsEditor& editor) : editor_(editor) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : RcvrPointsEditor::kRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void refreshRow(int row) { emit dataChanged(index(row, 0), index(row, 3)); }

protected:
    QString text(int row, int column) const override;
    bool marked(int row, int) const override { return editor_.rowInvalid(row); }

private:
    const RcvrPointsEditor& editor_;
};

class frmRcvrPts : public SiteEditorWindow {
    Q_OBJECT
public:
    explicit frmRcvrPts(SiteEditorHost& host, QWidget* parent = nullptr);
    ~frmRcvrPts() override;

    RcvrPointsEditor& editor() { return editor_; }
    // Index 0 "Range (nmi) and Bearing (deg)", 1 "Latitude and Longitude".
    QRadioButton* positionOption(int i) const { return positions_[static_cast<std::size_t>(i)]; }
    // Notations 1 to 3.
    QRadioButton* notationOption(int format) const { return notations_[static_cast<std::size_t>(format - 1)]; }

    void SetUpForm() override;
    void ShowData() override;

protected:
    SiteFileEditor& fileEditor() override { return editor_; }

private:
    void formatClicked();

    RcvrPointsEditor editor_;
    RcvrPointsTable table_;
    QGroupBox* notationFrame_ = nullptr;
    std::array<QRadioButton*, 2> positions_{};
    std::array<QRadioButton*, 3> notations_{};
};

// Hides the main window, runs the editor until it is closed, shows the main
// window again. `script` (tests) is called with the window once it is shown.
void EditRcvrTestPts(SiteEditorHost& host, QWidget* mainWindow, const std::function<void(frmRcvrPts&)>& script = {});

}  // namespace crv::editors
