/*
 * Edits either radiation pattern or calibration data over UserDataEditor, chosen by patternMode.
 * The mode decides which of the five kinds appear and whether the scale frame and the Normalize
 * and Plot commands are shown. The two-column table pairs the fixed x text with one editable value
 * per row; cell edits go through CellEditing hooks to the editor. Kind and scale clicks commit the
 * open edit first, then change the editor and call SetUpForm and ShowData. The gain box is a
 * window text box whose commits are sent to the editor's gain check.
 */
#include "crv/editors/site_editors/qt/frm_user_data.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "crv/common/ui/qt/qt_text.h"

namespace crv::editors {

using crv::formats::isPatternKind;
using crv::formats::UserDataKind;
using crv::formats::userDataKind;
using crv::formats::ValueCell;

namespace {
using common::ui::toQt;
// Carriage returns in a heading become line breaks, so the heading can span several lines.
QString heading(const char* text) { return toQt(text).replace('\r', '\n'); }
}  // namespace

QString UserDataTable::text(int row, int column) const {
    return toQt(column == 0 ? editor_.xText(row) : editor_.cellText(row));
}

QVariant UserDataTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const UserDataKind& k = editor_.kindInfo();
    // Both headings come from the current kind, so a kind change needs a model refresh to show
    // them.
    return heading(section == 0 ? k.xHeading : k.valueHeading);
}

frmUserData::frmUserData(SiteEditorHost& host, bool patternMode, QWidget* parent)
    : SiteEditorWindow(host, parent), editor_(host, patternMode), table_(editor_) {
    grid()->setModel(&table_);
    grid()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    CellEditing::Hooks hooks;
    hooks.rows = [this] { return editor_.rows(); };
    hooks.commit = [this](int row, int, std::string& text, const std::string& before) {
        const bool ok = editor_.commitCell(row, text, before);
        // The whole table is refreshed, not just the row, after every good commit.
        if (ok) table_.refresh();
        return ok;
    };
    // Every cell is checked as a real number at the width and decimals of the editor's value cell,
    // whatever the row.
    hooks.record = [this](int, int) {
        const ValueCell v = editor_.valueCell();
        common::FieldCheck r;
        r.kind = common::kFieldReal;
        r.width = static_cast<std::int16_t>(v.width);
        r.decimals = static_cast<std::int16_t>(v.decimals);
        return r;
    };
    hooks.text = [this](int row, int) { return toQt(editor_.cellText(row)); };
    startCells(hooks);

    gainFrame_ = new QGroupBox;
    gain_ = new QLineEdit;
    // The box takes at most four characters.
    gain_->setMaxLength(4);
    auto* gainRow = new QHBoxLayout(gainFrame_);
    gainRow->addWidget(new QLabel("Main Beam Gain"));
    gainRow->addWidget(gain_);
    gainRow->addWidget(new QLabel("dBi"));
    // Registering the gain box routes its commit through commitBoxText below and gives it the
    // Enter and Escape handling of the window's text boxes.
    addTextBox(gain_);

    kindFrame_ = new QGroupBox(patternMode ? "Pattern Type" : "Calibration Type");
    auto* kindLayout = new QVBoxLayout(kindFrame_);
    for (int k = 1; k <= 5; ++k) {
        // Owned by the frame even when hidden (the other mode's kinds are
        // never laid out), so they go with the window.
        kinds_[static_cast<std::size_t>(k - 1)] = new QRadioButton(userDataKind(k).option, kindFrame_);
        kinds_[static_cast<std::size_t>(k - 1)]->installEventFilter(this);
        // Only the kinds belonging to this mode are laid out; kindOption still reaches all five by
        // number.
        if (isPatternKind(k) == patternMode)
            kindLayout->addWidget(kinds_[static_cast<std::size_t>(k - 1)]);
        else
            kinds_[static_cast<std::size_t>(k - 1)]->hide();
        connect(kinds_[static_cast<std::size_t>(k - 1)], &QRadioButton::clicked, this, [this, k] {
            // When the commit or the kind change fails, the button for the editor's unchanged kind
            // is checked again and takes the focus.
            if (!CommitEdit() || !editor_.changeKind(k)) {
                kindOption(editor_.kind())->setChecked(true);
                kindOption(editor_.kind())->setFocus();
                return;
            }
            SetUpForm();
            ShowData();
        });
    }
    scaleFrame_ = new QGroupBox("Scale");
    auto* scaleLayout = new QVBoxLayout(scaleFrame_);
    for (int s = 0; s < 2; ++s) {
        scales_[static_cast<std::size_t>(s)] = new QRadioButton(s == 0 ? "Linear" : "Decibels");
        scales_[static_cast<std::size_t>(s)]->installEventFilter(this);
        scaleLayout->addWidget(scales_[static_cast<std::size_t>(s)]);
        connect(scales_[static_cast<std::size_t>(s)], &QRadioButton::clicked, this, [this, s] {
            if (!CommitEdit()) {
                // A failed commit puts the check back on the editor's current scale.
                scaleOption(editor_.scale())->setChecked(true);
                return;
            }
            editor_.changeScale(s);
            SetUpForm();
            ShowData();
        });
    }
    // The scale options are shown only in pattern mode.
    scaleFrame_->setVisible(patternMode);

    layOut({gainFrame_, kindFrame_, scaleFrame_}, 3, 2);
    addMenus({}, {{"&Normalize", "mnuNormalize", [this] { return editor_.Normalize(); }},
                  {"&Plot", "mnuPlot", [this] { return editor_.Plot(); }}});
    // The Normalize and Plot actions exist in both modes but appear only for patterns.
    action("mnuNormalize")->setVisible(patternMode);
    action("mnuPlot")->setVisible(patternMode);

    SetUpForm();
    ShowData();
    resize(640, 520);
}

frmUserData::~frmUserData() = default;

void frmUserData::SetUpForm() {
    // Whether the gain frame shows is the editor's decision for the current kind, so a kind change
    // can show or hide it.
    gainFrame_->setVisible(editor_.gainShown());
    table_.refresh();
}

void frmUserData::ShowData() {
    cells().reset();
    kindOption(editor_.kind())->setChecked(true);
    scaleOption(editor_.scale())->setChecked(true);
    setWindowTitle(common::ui::displayToQt(editor_.caption()));
    descriptionBox()->setText(toQt(editor_.descriptionText()));
    gain_->setText(toQt(editor_.gainText()));
    table_.refresh();
    cells().moveTo(0, 1);
}

bool frmUserData::commitBoxText(QLineEdit* box, std::string& text, const std::string& before) {
    // The gain box goes to the editor's gain check; any other box, such as the description, goes
    // to the base window.
    return box == gain_ ? editor_.commitGain(text, before) : SiteEditorWindow::commitBoxText(box, text, before);
}

namespace {
void runEditor(SiteEditorHost& host, bool patternMode, QWidget* mainWindow,
               const std::function<void(frmUserData&)>& script) {
    // The window lives on this stack frame, so it is destroyed when runUntilFinished returns.
    frmUserData window(host, patternMode);
    SiteEditorWindow::runUntilFinished(window, mainWindow, script ? [&] { script(window); } : std::function<void()>());
}
}  // namespace

void EditRadiationPattern(SiteEditorHost& host, QWidget* mainWindow, const std::function<void(frmUserData&)>& script) {
    runEditor(host, true, mainWindow, script);
}

void EditCalibrationData(SiteEditorHost& host, QWidget* mainWindow, const std::function<void(frmUserData&)>& script) {
    runEditor(host, false, mainWindow, script);
}

}  // namespace crv::editors
