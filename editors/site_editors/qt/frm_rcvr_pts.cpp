/*
 * Shows receiver test points as a table with a fixed number of rows over RcvrPointsEditor. Cell
 * editing of the three editable columns is handed to CellEditing through hooks that call the
 * editor. The position format options switch the editor between range and bearing and one of three
 * latitude and longitude notations. The constructor wires the hooks, builds the option frame and
 * menus, and then calls SetUpForm to size the columns and ShowData to fill the form. A format
 * change commits any open edit first; when that fails, the form shows the editor's data again.
 */
#include "crv/editors/site_editors/qt/frm_rcvr_pts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "crv/common/ui/qt/lat_lon_options.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/formats/numbers.h"

namespace crv::editors {

namespace {
using common::ui::toQt;
}  // namespace

QString RcvrPointsTable::text(int row, int column) const {
    // Column 0 holds no data: it shows the row number counted from 1, so row 0 reads as 1. The
    // other columns come from the editor.
    return toQt(column == 0 ? crv::formats::FormatField(row + 1, 4, 0) : editor_.cellText(row, column));
}

QVariant RcvrPointsTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The row-number column has an empty heading; the others take the editor's heading for that
    // section.
    return section == 0 ? QString() : toQt(editor_.heading(section));
}

frmRcvrPts::frmRcvrPts(SiteEditorHost& host, QWidget* parent)
    : SiteEditorWindow(host, parent), editor_(host), table_(editor_) {
    grid()->setModel(&table_);
    CellEditing::Hooks hooks;
    hooks.rows = [] { return RcvrPointsEditor::kRows; };
    hooks.firstColumn = 1;
    hooks.lastColumn = 3;
    hooks.enterMovesAcross = true;
    // After a good commit only that row is redrawn, so its red mark follows the corrected value.
    hooks.commit = [this](int row, int column, std::string& text, const std::string& before) {
        const bool ok = editor_.commitCell(row, column, text, before);
        if (ok) table_.refreshRow(row);
        return ok;
    };
    hooks.record = [this](int, int column) { return editor_.columnRecord(column); };
    hooks.text = [this](int row, int column) { return toQt(editor_.cellText(row, column)); };
    startCells(hooks);

    auto* posFrame = new QGroupBox("Position Format");
    auto* posLayout = new QVBoxLayout(posFrame);
    positions_[0] = new QRadioButton("Range (nmi) and Bearing (deg)");
    positions_[1] = new QRadioButton("Latitude and Longitude");
    for (auto* b : positions_) {
        b->installEventFilter(this);
        posLayout->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &frmRcvrPts::formatClicked);
    }
    // Every notation option runs formatClicked, the same handler as the two position buttons.
    notationFrame_ = common::ui::LatLonFormatOptions(QString(), notations_, [this](int) { formatClicked(); });
    posLayout->addWidget(notationFrame_);
    // The filter lets an option reached by the keyboard commit the pending edit first, as the base
    // window does for its option buttons.
    for (int i = 1; i <= 3; ++i) notationOption(i)->installEventFilter(this);

    layOut({posFrame}, 0, 1);
    addMenus({{"&Import...", "mnuImport", [this] { return editor_.Import(); }}}, {});

    SetUpForm();
    ShowData();
    resize(760, 560);
}

frmRcvrPts::~frmRcvrPts() = default;

void frmRcvrPts::SetUpForm() {
    table_.refresh();
    // Every column as wide as its heading plus six pixels; the row numbers as " 9999 ".
    const QFontMetrics fm = grid()->fontMetrics();
    // Sized for four digits plus padding, matching the four-place row numbers.
    grid()->setColumnWidth(0, fm.horizontalAdvance(" 9999 ") + 6);
    for (int c = 1; c <= 3; ++c) {
        // Each column is as wide as the wider of its heading and a sample text: a position sample
        // for columns 1 and 2, five digits for column 3.
        const int text = std::max(fm.horizontalAdvance(toQt(editor_.heading(c))),
                                  fm.horizontalAdvance(c < 3 ? toQt("W 077\xB0 00' 00\"   ") : QString("99999")));
        grid()->setColumnWidth(c, text + 6);
    }
    // The table is as wide as its columns; the option frames stand beside it.
    int width = 2 * grid()->frameWidth() + grid()->verticalScrollBar()->sizeHint().width();
    // The fixed width adds the frame on both sides, the scroll bar and all four columns, so there
    // is no spare space to the right of the last column.
    for (int c = 0; c <= 3; ++c) width += grid()->columnWidth(c);
    grid()->setFixedWidth(width);
}

void frmRcvrPts::ShowData() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cells().reset();
    const int f = editor_.format();
    // Format 0 is range and bearing; any other value selects latitude and longitude, and that
    // value names the checked notation.
    positions_[f == 0 ? 0 : 1]->setChecked(true);
    for (int i = 1; i <= 3; ++i) {
        // The notations are enabled only when the format is latitude and longitude.
        notationOption(i)->setEnabled(f != 0);
        if (f == i) notationOption(i)->setChecked(true);
    }
    setWindowTitle(common::ui::displayToQt(editor_.caption()));
    descriptionBox()->setText(toQt(editor_.descriptionText()));
    table_.refresh();
    cells().moveTo(0, 1);
    QApplication::restoreOverrideCursor();
}

void frmRcvrPts::formatClicked() {
    // The click has already moved the radio buttons, so a failed commit redraws them from the
    // editor's unchanged format.
    if (!CommitEdit()) {
        ShowData();
        return;
    }
    int format = 0;
    // For example, latitude and longitude with notation 2 checked gives 2; with no notation
    // checked it stays 1.
    if (positions_[1]->isChecked()) {
        format = 1;
        for (int i = 1; i <= 3; ++i)
            if (notationOption(i)->isChecked()) format = i;
    }
    // Re-clicking the current choice changes nothing and keeps the layout as it is.
    if (format == editor_.format()) return;
    editor_.changeFormat(format);
    SetUpForm();
    ShowData();
}

void EditRcvrTestPts(SiteEditorHost& host, QWidget* mainWindow, const std::function<void(frmRcvrPts&)>& script) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmRcvrPts window(host);
    QApplication::restoreOverrideCursor();
    SiteEditorWindow::runUntilFinished(window, mainWindow, script ? [&] { script(window); } : std::function<void()>());
}

}  // namespace crv::editors
