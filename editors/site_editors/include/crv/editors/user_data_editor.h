#pragma once
// The logic of the pattern and calibration editor: the data of one file, the
// texts its table and boxes show, every command and question. The window
// binds widgets to it; tests drive it alone.
#include <string>
#include <vector>

#include "crv/editors/site_file_editor.h"
#include "crv/formats/user_data_file.h"

namespace crv::editors {

class UserDataEditor : public SiteFileEditor {
public:
    UserDataEditor(SiteEditorHost& host, bool patternMode);

    bool patternMode() const { return patternMode_; }
    const crv::formats::UserData& data() const { return data_; }
    int kind() const { return data_.kind; }
    int scale() const { return data_.scale; }
    const crv::formats::UserDataKind& kindInfo() const { return crv::formats::userDataKind(data_.kind); }
    crv::formats::ValueCell valueCell() const { return crv::formats::valueCell(data_.kind, data_.scale); }
    std::string caption() const override;
    std::string helpTopic() const override;

    // The table: one value row per shown point (row r is point r).
    int rows() const { return kindInfo().lastShownRow + 1; }
    std::string xText(int row) const;
    const std::string& cellText(int row) const { return cells_[static_cast<std::size_t>(row)]; }
    // A value read from a file outside the cell's range, not yet corrected.
    bool cellInvalid(int row) const { return invalid_[static_cast<std::size_t>(row)]; }
    const std::string& gainText() const { return gainText_; }
    bool gainShown() const { return data_.kind == 3; }

    // Checks and stores an editor's text (messages through the host);
    // `before` is the text when the edit began. False when it is invalid.
    bool commitCell(int row, std::string& text, const std::string& before);
    bool commitGain(std::string& text, const std::string& before);

    // Menu commands and option clicks (New, Save and Exit are the shared
    // ones); each returns whether it went through.
    bool Open() override;
    bool Normalize();
    bool Plot();
    bool changeKind(int kind);
    void changeScale(int scale);

    // The steps the commands are made of.
    void ClearData() override;
    void ShowData() override;
    void ReadGrid();
    bool SaveDataAs() override;
    // The pattern plot file's lines for the current data (Plot).
    std::vector<std::string> patternPlotLines() const;

private:
    bool patternMode_;
    crv::formats::UserData data_;
    std::vector<std::string> cells_;
    std::string gainText_;
};

}  // namespace crv::editors
