#pragma once
// The logic of the receiver test points editor: up to 5000 positions in one of
// four formats, the texts of the table and every command. The window binds
// widgets to it; tests drive it alone.
#include <string>
#include <vector>

#include "crv/common/field_check.h"
#include "crv/editors/site_file_editor.h"
#include "crv/formats/rcvr_points_file.h"

namespace crv::editors {

class RcvrPointsEditor : public SiteFileEditor {
public:
    explicit RcvrPointsEditor(SiteEditorHost& host);

    int format() const { return format_; }
    std::string caption() const override { return " CRV Receiver Points -- " + fileTitle_; }
    std::string helpTopic() const override { return "receiver_points"; }

    // The table: rows 1..5000 (index 0..4999), columns 1..3.
    static constexpr int kRows = crv::formats::kMaxRcvrPoints;
    std::string heading(int column) const;
    // The field record of a column in the current format (kind, width, range).
    common::FieldCheck columnRecord(int column) const;
    const std::string& cellText(int row, int column) const;
    bool rowInvalid(int row) const { return invalid_[static_cast<std::size_t>(row)]; }
    const std::vector<crv::formats::RcvrPoint>& points() const { return points_; }

    bool commitCell(int row, int column, std::string& text, const std::string& before);

    // Its menu commands besides the shared New, Save and Exit.
    bool Open() override;
    bool Import();
    // A click on a position format or notation option; the values stay.
    void changeFormat(int format);

    void ClearData() override;
    void ShowData() override;
    void ReadGrid();
    bool SaveDataAs() override;

private:
    std::string formatValue(double value, int column, bool invalid) const;
    void takeRead(const crv::formats::RcvrPointsRead& read, const std::string& path, const std::string& title);

    int format_ = 1;
    std::vector<crv::formats::RcvrPoint> points_;
    std::vector<std::string> cells_;  // kRows x 3
    bool markedByFormat_ = false;     // the marks came from a change of format
};

}  // namespace crv::editors
