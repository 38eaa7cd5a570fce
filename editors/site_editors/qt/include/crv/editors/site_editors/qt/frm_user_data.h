#pragma once
// The pattern and calibration editor window: a two-column table (the fixed x
// values and the editable values), the description and gain boxes, the data
// kind and scale options, and the menus File, Normalize, Plot and Help. A thin
// window over UserDataEditor.
#include <array>
#include <functional>

#include "crv/editors/site_editors/qt/site_editor_window.h"
#include "crv/editors/user_data_editor.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace crv::editors {

class UserDataTable : public SiteEditorTable {
public:
    explicit UserDataTable(const UserDataEditor& editor) : editor_(editor) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : editor_.rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    QString text(int row, int column) const override;
    bool marked(int row, int) const override { return editor_.cellInvalid(row); }

private:
    const UserDataEditor& editor_;
};

class frmUserData : public SiteEditorWindow {
    Q_OBJECT
public:
    frmUserData(SiteEditorHost& host, bool patternMode, QWidget* parent = nullptr);
    ~frmUserData() override;

    UserDataEditor& editor() { return editor_; }
    QGroupBox* gainFrame() const { return gainFrame_; }
    QRadioButton* kindOption(int kind) const { return kinds_[static_cast<std::size_t>(kind - 1)]; }
    QRadioButton* scaleOption(int scale) const { return scales_[static_cast<std::size_t>(scale)]; }

    // Lays the window out for the kind and scale and shows the editor's data.
    void SetUpForm() override;
    void ShowData() override;

protected:
    SiteFileEditor& fileEditor() override { return editor_; }
    bool commitBoxText(QLineEdit* box, std::string& text, const std::string& before) override;

private:
    UserDataEditor editor_;
    UserDataTable table_;
    QLineEdit* gain_ = nullptr;
    QGroupBox* gainFrame_ = nullptr;
    QGroupBox* kindFrame_ = nullptr;
    QGroupBox* scaleFrame_ = nullptr;
    std::array<QRadioButton*, 5> kinds_{};
    std::array<QRadioButton*, 2> scales_{};
};

// The entries: each hides the main window, runs the editor until it is
// closed and shows the main window again. `script` (tests) is called with the
// window once it is shown.
void EditRadiationPattern(SiteEditorHost& host, QWidget* mainWindow,
                          const std::function<void(frmUserData&)>& script = {});
void EditCalibrationData(SiteEditorHost& host, QWidget* mainWindow,
                         const std::function<void(frmUserData&)>& script = {});

}  // namespace crv::editors
