/*
 * Mirrors pages 1, 2 and 4 of the case model as one flat list of editor boxes numbered from 16,
 * lays them out in columns, and carries edits between the boxes and the model. setUp builds the
 * boxes, and sync copies model values, enabled flags and list options into them. Each user action
 * then runs through gotFocus, which saves the old value in the box's tag, then keyPress or a click
 * handler, then CommitFieldEdit or escape. EditorState is shared with the caller and holds the
 * current field, whether an edit is open, and the modified and recheck flags.
 */
#include "crv/editors/case_editor/page_fields.h"

#include <cmath>
#include <utility>

#include "crv/common/lat_lon_mask.h"
#include "crv/formats/numbers.h"

namespace crv::editors {

using crv::common::kCR;
using crv::common::Message;
using crv::common::MessageAnswer;
using crv::common::MessageButtons;
using crv::common::MessageIcon;
using crv::formats::Val;

namespace {

// Box numbers start here, so a box's index in fields_ and gaps_ is its number minus 16, and
// setUpPage never gives any box the number 0.
constexpr int kFirstPageField = 16;
// Layout units: rows are 780 apart and start at 600, and once the next top passes 4800 a new
// column begins, which gives six rows per column (tops 600 to 4500).
constexpr int kRowStep = 780;
constexpr int kFirstRowTop = 600;
constexpr int kLastRowTop = 4800;

}  // namespace

// Gives the numeric value a diagram works with: a check box's state, or a list's selected index
// shifted by the record's minimum, so with minimum 1 the third option (index 2) gives 3. No
// selection, and any other kind of box, give 0.
int PageFieldBox::code() const {
    if (isCheck()) return checkState;
    if (isList()) return listIndex < 0 ? 0 : listIndex + static_cast<int>(std::lround(record.minimum));
    return 0;
}

PageFields::PageFields(CasePages& pages, const std::string& editionCode, EditorState& state,
                       crv::common::MessagePresenter& presenter)
    : pages_(pages), state_(state), presenter_(presenter), editionCode_(editionCode) {
    setUp();
}

// pages_ binds to *owned_, which only works if owned_ is declared before pages_, since members are
// initialized in declaration order.
PageFields::PageFields(const FieldDictionary& dictionary, EditorState& state, crv::common::MessagePresenter& presenter)
    : owned_(std::make_unique<CasePages>(dictionary)),
      pages_(*owned_),
      state_(state),
      presenter_(presenter),
      editionCode_(dictionary.editionCode()) {
    setUp();
}

void PageFields::setUp() {
    // Numbers run on across pages in the order 1, 2, 4, so each page's range starts where the
    // previous one ended; first_ must be set before setUpPage, which reads it when counting
    // columns.
    int next = kFirstPageField;
    for (int page : {1, 2, 4}) {
        first_[page] = next;
        setUpPage(page, next);
        last_[page] = next - 1;
    }
    // The boxes start empty; sync fills in their values, options and enabled flags from the model.
    sync();
}

void PageFields::setUpPage(int page, int& next) {
    int column = 0;
    int y = kFirstRowTop;
    // One box is made for every model field of the page, gaps included, so fields_ and gaps_ stay
    // indexed by number minus 16.
    const int count = pages_.lastField(page) - pages_.firstField(page) + 1;
    for (int k = 0; k < count; ++k) {
        const FieldRecord& r = pages_.field(pages_.firstField(page) + k).record;
        PageFieldBox f;
        f.number = next;
        f.page = page;
        f.record = r;
        // A gap takes up a row but gets no grid position and stays invisible; field() treats its
        // number as absent.
        if (r.isGap()) {
            y += kRowStep;
            gaps_.push_back(true);
            f.visible = false;
        } else {
            gaps_.push_back(false);
            // Only text boxes with a width of 15 or more are drawn wide.
            f.wide = r.width >= 15 && f.isTextBox();
            f.gridColumn = column;
            // Hidden fields are still given the current row but do not advance it, so the next
            // field lands in the same place.
            f.gridRow = (y - kFirstRowTop) / kRowStep;
            if (r.has(Hidden))
                f.visible = false;
            else
                y += kRowStep;
            // Labels pick out the fields that other code needs by number; if a label appears twice
            // on a page, the later box wins.
            const std::string& l = r.label;
            int* special = nullptr;
            if (page == 1 && l == "Site") special = &siteField;
            if (page == 2) {
                if (l == "Array Type")
                    special = &arrayTypeField;
                else if (l == "Service Volume Type")
                    special = &svTypeField;
                else if (l == "Frequency")
                    special = &frequencyField;
                else if (l == "Latitude")
                    special = &latitudeField;
                else if (l == "Longitude")
                    special = &longitudeField;
                else if (l == "Runway Heading")
                    special = &runwayHeadingField;
                else if (l == "Field Elevation")
                    special = &fieldElevationField;
                else if (l == "Runway Length")
                    special = &runwayLengthField;
                else if (l == "Service Volume Radius")
                    special = &svRadiusField;
                else if (l == "Service Volume Height")
                    special = &svHeightField;
            }
            if (page == 4) {
                if (l == "Grid Type")
                    special = &gridTypeField;
                else if (l == "Intermod Calculations")
                    special = &intermodField;
                else if (l == "Antenna Rejection")
                    special = &antennaRejectionField;
                else if (l == "Interference Criteria")
                    special = &interferenceField;
                else if (l == "Cutoff Criteria")
                    special = &cutoffField;
                else if (l == "Grid Altitude")
                    special = &gridAltitudeField;
                else if (l == "Grid Angle")
                    special = &gridAngleField;
                else if (l == "Horizontal Increment")
                    special = &horizontalIncrementField;
                else if (l == "Vertical Increment")
                    special = &verticalIncrementField;
                else if (l == "Coarse Grid Prescreening")
                    special = &coarseGridField;
            }
            if (special) *special = next;
        }
        fields_.push_back(std::move(f));
        ++next;
        // Checked after every box, hidden ones included; for example, once the sixth visible row
        // pushes y to 5280, layout moves to the top of the next column.
        if (y > kLastRowTop) {
            y = kFirstRowTop;
            ++column;
        }
    }
    // Only columns holding a visible field are counted, so a column opened by a wrap after the
    // last visible field does not add to the count.
    int used = 0;
    for (int n = first_[page]; n < next; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - kFirstPageField);
        if (!gaps_[i] && fields_[i].visible) used = std::max(used, fields_[i].gridColumn + 1);
    }
    columns_[page] = used;
}

int PageFields::firstField(int page) const { return first_[page]; }
int PageFields::lastField(int page) const { return last_[page]; }
int PageFields::columnCount(int page) const { return columns_[page]; }

// Returns null for numbers outside the built range and for gaps, so callers may pass a field
// number that was never found.
PageFieldBox* PageFields::field(int number) {
    const int i = number - kFirstPageField;
    if (i < 0 || i >= static_cast<int>(fields_.size()) || gaps_[static_cast<std::size_t>(i)]) return nullptr;
    return &fields_[static_cast<std::size_t>(i)];
}

const PageFieldBox* PageFields::field(int number) const { return const_cast<PageFields*>(this)->field(number); }

// Lists real boxes only, gaps left out, in number order.
std::vector<int> PageFields::fieldNumbers(int page) const {
    std::vector<int> out;
    for (int n = first_[page]; n <= last_[page]; ++n)
        if (field(n)) out.push_back(n);
    return out;
}

int PageFields::fieldNumber(int page, const std::string& label) const { return pages_.fieldNumber(page, label); }

void PageFields::sync() {
    for (auto& f : fields_) {
        // Gap boxes are skipped because they have no value to show.
        if (f.record.isGap() && f.number >= kFirstPageField &&
            gaps_[static_cast<std::size_t>(f.number - kFirstPageField)])
            continue;
        const PageField& m = pages_.field(f.number);
        f.record = m.record;
        // A hidden box is never enabled, whatever the model says.
        f.enabled = m.enabled && f.visible;
        if (f.isList()) {
            f.options = pages_.optionTexts(f.number);
            f.listIndex = pages_.selectedOption(f.number);
        } else if (f.isCheck()) {
            // Any nonzero stored text counts as checked.
            f.checkState = Val(m.text) != 0 ? 1 : 0;
        } else if (!(f.number == state_.currentField && state_.editState != 0)) {
            f.value = m.text;
            if (f.isPosition()) {
                const int fmt = 1;
                // The mask follows the hemisphere letter in the value; an empty value falls back
                // to N when the record's minimum is 1, and to W otherwise.
                const char h = f.value.empty() ? (f.record.minimum == 1 ? 'N' : 'W') : f.value[0];
                f.maskText = crv::common::LatLonMask(h, fmt);
            }
        }
        // Every box is announced, including the one being edited.
        notify(f.number);
    }
    // The page model's own flags are not the editor's: the editor decides
    // from the tags what the user changed.
    pages_.modified = false;
    pages_.checkDue = false;
}

std::optional<float> PageFields::bearing() const {
    // Without a proponentBearing callback there is no bearing, and the grid updates receive
    // nullopt.
    if (!proponentBearing) return std::nullopt;
    return proponentBearing(static_cast<float>(pages_.navaidLatitude()), static_cast<float>(pages_.navaidLongitude()));
}

void PageFields::notify(int n) const {
    if (fieldChanged) fieldChanged(n);
}

crv::common::FieldCheck PageFields::fieldCheck(PageFieldBox& f) const {
    // The check comes from the model, but its control is pointed at this box so that filtering and
    // validation act on the text being typed.
    crv::common::FieldCheck c = pages_.fieldCheck(f.number);
    c.control = &f;
    return c;
}

void PageFields::RestoreFieldRanges() {
    pages_.RestoreFieldRanges();
    sync();
}

void PageFields::load(const CaseData& data) {
    // The edit state is cleared first so that no box is treated as being typed in while the new
    // case is read and synced.
    state_.editState = 0;
    state_.currentField = -1;
    pages_.load(data, std::nullopt);
    // The proponent's bearing needs the navaid position just read.
    pages_.UpdateGridFields(bearing());
    shown();
}

// Clears any open edit, refusal and saved tags, then resyncs, so Escape has nothing to restore
// until a field gets focus again.
void PageFields::shown() {
    state_.editState = 0;
    refusedField_ = -1;
    state_.currentField = -1;
    for (auto& f : fields_) f.tag.clear();
    sync();
}

void PageFields::store(CaseData& data) const { pages_.store(data); }

DiagramKind PageFields::diagramStep(const PageFieldBox& f) const {
    // Position fields never show a diagram; the array and service volume type lists show theirs,
    // and any other field on page 4 shows the grid, but only in the FLD edition.
    const bool gridPage = f.page == 4 && editionCode_ == "FLD";
    if (f.isPosition()) return DiagramKind::Hidden;
    if (f.isList()) {
        if (f.number == arrayTypeField) return DiagramKind::ArrayPattern;
        if (f.number == svTypeField) return DiagramKind::ServiceVolume;
    }
    return gridPage ? DiagramKind::Grid : DiagramKind::Hidden;
}

DiagramKind PageFields::gotFocus(int n) {
    PageFieldBox* f = field(n);
    if (!f) return DiagramKind::Hidden;
    // The focus handed back to a field whose value was just refused is no
    // new entry: Escape must still put back what the field held before the
    // refused edit, not the refused text.
    const bool refusedReturn = n == refusedField_;
    if (refusedReturn) {
        // Position fields always get the caret back at 2, whether or not the focus is returning
        // after a refusal.
        if (f->isPosition()) f->caret = 2;
        return diagramStep(*f);
    }
    // The tag keeps the value as text at the moment of focus; escape restores from it, and
    // CommitFieldEdit compares against it to decide whether anything changed.
    if (f->isList())
        f->tag = std::to_string(f->listIndex);
    else if (f->isCheck())
        f->tag = std::to_string(f->checkState);
    else
        f->tag = f->value;
    if (f->isPosition()) f->caret = 2;
    state_.currentField = n;
    return diagramStep(*f);
}

bool PageFields::ConfirmFieldChange() {
    std::string text;
    // Only pages 2 and 4 carry a warning; on any other page the change goes ahead without a
    // question and false is returned.
    if (state_.currentPage == 2) {
        text = std::string(" Changing this parameter is inconsistent with ") + kCR +
               " the navaid data obtained during the search. ";
    } else if (state_.currentPage == 4) {
        text = std::string(" If Horizontal Increment is greater than 1000 feet, ") + kCR +
               " the \"Coarse Grid Prescreening\" option should " + kCR +
               " NOT be selected.  This reduces the chance of " + kCR + " missing small areas of interference. ";
    } else {
        return false;
    }
    text += std::string(1, kCR) + kCR + " Continue with the change? ";
    // The question comes on the first key of an edit, and a typist is
    // already on the next ones: they are the field's, never the box's.
    std::vector<std::int16_t> typed;
    Message question{text, "Warning", MessageIcon::Exclamation, MessageButtons::YesNo};
    question.typedAhead = &typed;
    // Any answer but Yes counts as declined, and the keys typed during the question are then
    // dropped.
    const bool declined = presenter_.present(question) != MessageAnswer::Yes;
    typedAhead_.clear();
    if (!declined) typedAhead_ = std::move(typed);
    return declined;
}

// Hands the kept keys to the caller once and leaves none behind.
std::vector<std::int16_t> PageFields::takeTypedAhead() { return std::exchange(typedAhead_, {}); }

KeyAction PageFields::keyPress(int n, std::int16_t& key) {
    PageFieldBox* f = field(n);
    if (!f) return KeyAction::Beep;
    // Enter moves on to the next field instead of entering text.
    if (key == 13) {
        key = 0;
        return KeyAction::SendTab;
    }
    // Escape undoes the edit and never reaches the box itself.
    if (key == 27) {
        key = 0;
        escape(n);
        return KeyAction::Swallow;
    }
    // Other control characters have no place in a field (a tab or a line
    // break would break the file's columns).
    if (key != 8 && key >= 0 && key < 32) {
        key = 0;
        return KeyAction::Beep;
    }
    // The question is asked only on the first key of an edit; when it is declined, editState stays
    // 0, so the next key asks again.
    if (state_.editState == 0 && f->record.has(ConfirmChange) && ConfirmFieldChange()) {
        key = 0;
        return KeyAction::Swallow;
    }
    state_.editState = 1;
    auto check = fieldCheck(*f);
    // A swallowed key was handled by the filter itself, so the view is told to redraw the field;
    // any other verdict beeps.
    switch (crv::common::FilterKeyPress(check, key)) {
        case crv::common::KeyVerdict::Passed: return KeyAction::Pass;
        case crv::common::KeyVerdict::Swallowed: notify(n); return KeyAction::Swallow;
        case crv::common::KeyVerdict::Rejected: return KeyAction::Beep;
    }
    return KeyAction::Beep;
}

std::string PageFields::filterPaste(int n, const std::string& text) {
    std::vector<std::int16_t> keys;
    keys.reserve(text.size());
    // Characters pass through unsigned char so that bytes above 127 become codes 128 to 255 rather
    // than negative numbers.
    for (char ch : text) keys.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(ch)));
    return filterPaste(n, keys);
}

std::string PageFields::filterPaste(int n, const std::vector<std::int16_t>& keys) {
    PageFieldBox* f = field(n);
    if (!f) return {};
    std::string out;
    for (const std::int16_t code : keys) {
        // Control characters and DEL are dropped before filtering, so unlike typed keys, a
        // backspace inside pasted text is ignored.
        if (code < 32 || code == 127) continue;
        std::int16_t key = code;
        // For position fields each key is only fed to keyPress, and nothing is added to the
        // returned text.
        if (f->isPosition()) {
            keyPress(n, key);
            continue;
        }
        // Only keys the filter passes are kept, in the form the filter left them.
        if (keyPress(n, key) == KeyAction::Pass && key != 0) out += static_cast<char>(key);
    }
    return out;
}

void PageFields::textChanged(int n, const std::string& text) {
    // Only the box's text changes here; the model receives it in CommitFieldEdit.
    if (PageFieldBox* f = field(n)) f->value = text;
}

void PageFields::escape(int n) {
    PageFieldBox* f = field(n);
    if (!f) return;
    state_.editState = 0;
    refusedField_ = -1;
    // Lists and check boxes write to the model on each click, so undoing means writing the saved
    // value back and running the same follow-up as a click.
    if (f->isList() || f->isCheck()) {
        const int old = static_cast<int>(Val(f->tag));
        if (f->isList())
            pages_.selectOption(n, old);
        else
            pages_.commitField(n, std::to_string(old));
        afterListChange(n);
    } else {
        // Puts back the hemisphere letter in the mask when the edit had changed it.
        if (f->isPosition() && !f->tag.empty() && !f->maskText.empty() && f->maskText[0] != f->tag[0])
            f->maskText[0] = f->tag[0];
        // A text edit has not reached the model yet, so only the box is reset.
        f->value = f->tag;
        if (f->isPosition()) f->caret = 2;
        notify(n);
    }
}

void PageFields::afterListChange(int n) {
    // A new service volume type updates the fields that depend on it, and a new grid type
    // recomputes the grid fields using the current bearing.
    if (n == svTypeField) pages_.UpdateDependentFields();
    if (n == gridTypeField) pages_.UpdateGridFields(bearing());
    sync();
}

bool PageFields::listClick(int n, int index, DiagramKind* diagram) {
    PageFieldBox* f = field(n);
    if (!f) return false;
    // While the confirmation question is open, listGuard_ is set, so a click that arrives during
    // it skips the question and applies its index directly.
    if (!listGuard_) {
        listGuard_ = true;
        if (state_.editState == 0 && f->record.has(ConfirmChange) && ConfirmFieldChange()) {
            listGuard_ = false;
            notify(n);  // the box goes back to the model's choice
            return false;
        }
        state_.editState = 1;
    }
    listGuard_ = false;
    pages_.selectOption(n, index);
    afterListChange(n);
    DiagramKind d = DiagramKind::Hidden;
    // The same choice as diagramStep makes, minus the position check.
    if (n == arrayTypeField)
        d = DiagramKind::ArrayPattern;
    else if (n == svTypeField)
        d = DiagramKind::ServiceVolume;
    else if (f->page == 4 && editionCode_ == "FLD")
        d = DiagramKind::Grid;
    if (diagram) *diagram = d;
    return true;
}

bool PageFields::checkClick(int n, int checkState) {
    PageFieldBox* f = field(n);
    if (!f) return false;
    if (!checkGuard_) {
        checkGuard_ = true;
        if (state_.editState == 0 && f->record.has(ConfirmChange) && ConfirmFieldChange()) {
            checkGuard_ = false;
            notify(n);
            return false;
        }
        state_.editState = 1;
    }
    checkGuard_ = false;
    // Check boxes are committed at once, as 1 or 0, without waiting for CommitFieldEdit.
    pages_.commitField(n, checkState ? "1" : "0");
    sync();
    return true;
}

bool PageFields::CommitFieldEdit() {
    PageFieldBox* f = field(state_.currentField);
    state_.editState = 0;
    // Only the refused field's own commit ends its refusal: a list the focus
    // passed through on its way back commits too.
    if (state_.currentField == refusedField_) refusedField_ = -1;
    // With no current field, for example after load sets it to -1, there is nothing to check and
    // the commit succeeds.
    if (!f) return true;
    bool changed = false;
    if (f->isList()) {
        // Lists and checks are already in the model; only whether they differ from the tag is
        // worked out here.
        changed = std::to_string(f->listIndex) != f->tag;
    } else if (f->isCheck()) {
        changed = std::to_string(f->checkState) != f->tag;
    } else {
        auto check = fieldCheck(*f);
        // A refused value keeps the edit open and marks the field, so gotFocus keeps the old tag
        // when the focus comes back; the caret goes to 2 for positions and 0 otherwise, and the
        // method returns false.
        if (!crv::common::ValidateField(check, presenter_)) {
            state_.editState = 1;
            refusedField_ = f->number;
            f->caret = f->isPosition() ? 2 : 0;
            notify(f->number);
            return false;
        }
        changed = f->value != f->tag;
        pages_.commitField(f->number, f->value);
        sync();
    }
    // Only a real change marks the case modified; retyping the same text leaves the value equal to
    // the tag, so nothing is flagged.
    if (changed) {
        state_.modified = true;
        if (f->record.has(RecheckOnChange)) {
            state_.checkDue = true;
            state_.imodsEnabled = true;
        }
    }
    return true;
}

void PageFields::UpdateDependentFields() {
    pages_.UpdateDependentFields();
    sync();
}

void PageFields::UpdateGridFields() {
    pages_.UpdateGridFields(bearing());
    sync();
}

int PageFields::relAngleCourse() const {
    // Reads the model's text, not the box, so an uncommitted edit is not seen here; a field number
    // of 0, which setUpPage never assigns, gives 0.
    return runwayHeadingField ? crv::formats::toInt16(Val(pages_.field(runwayHeadingField).text)) : 0;
}

int PageFields::relAngleCurrent() const {
    return gridAngleField ? crv::formats::toInt16(Val(pages_.field(gridAngleField).text)) : 0;
}

void PageFields::applyRelAngle(float angle, int oldAngle) {
    // Nothing is written when the angle equals the old one, so the case is not marked modified for
    // a non-change.
    if (!gridAngleField || angle == static_cast<float>(oldAngle)) return;
    pages_.commitField(gridAngleField, crv::formats::FormatField(angle, 3, 0));
    sync();
    state_.modified = true;
}

// Picks the field to focus when a page opens: runway length on page 2 and grid type on page 4 when
// each is enabled and visible, otherwise field elevation or intermod; any other page gives 0.
int PageFields::focusFieldFor(int page) const {
    auto enabled = [&](int n) {
        const PageFieldBox* f = field(n);
        return f && f->enabled && f->visible;
    };
    switch (page) {
        case 1: return siteField;
        case 2: return enabled(runwayLengthField) ? runwayLengthField : fieldElevationField;
        case 4: return enabled(gridTypeField) ? gridTypeField : intermodField;
        default: return 0;
    }
}

}  // namespace crv::editors
