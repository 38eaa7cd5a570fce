/*
 * Builds and drives the frmDataEdit page for RF sources: a read-only table view over RfTableModel,
 * backed by the controller's tableEditor, and below it an edit line that shows one editor at a
 * time. Keys from the table and the edit boxes become small integer codes for the table editor.
 * Its TableKey verdict decides whether the box text is rewritten, the table takes the focus back
 * or a beep sounds, and the changed row is then repainted through the model. syncing_ is raised
 * around updates made by the code, so focus and index-change handlers ignore them. buildTablePage
 * must run first, because the other methods use the widgets it creates.
 */
#include "frm_data_edit.h"

// The RF-source page: the table over RfTableEditor, its edit line below
// (a text box, a position box or a list, one at a time), the row headers'
// tagging and tool tip, and Tab through the cells.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "crv/common/ui/qt/qt_text.h"
#include "crv/common/ui/qt/table_rows.h"
#include "frm_data_edit_keys.h"
#include "key_line_edit.h"
#include "rf_table_model.h"
#include "rf_table_view.h"

namespace crv::editors {

using namespace data_edit;
using crv::common::ui::fromQt;
using crv::common::ui::keyText;
using crv::common::ui::toQt;

void frmDataEdit::buildTablePage() {
    auto* pageW = new QWidget;
    pageW->setObjectName("fraEdit3");
    auto* v = new QVBoxLayout(pageW);
    // Cells never open Qt's own editors (NoEditTriggers), so all editing goes through the edit
    // line. Tab is not used by the view, so tableTabKey and tabMove can move between cells
    // instead.
    view_ = new RfTableView(*this);
    view_->setObjectName("flxRFSrc");
    model_ = new RfTableModel(c_.tableEditor(), this);
    view_->setModel(model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setTabKeyNavigation(false);
    view_->setWordWrap(false);
    view_->setMouseTracking(true);
    auto* vh = view_->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row step (font height plus 6 px) is also the divisor tabMove uses to count how
    // many rows fit in the viewport.
    vh->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    vh->setSectionsClickable(false);
    vh->setMinimumWidth(view_->fontMetrics().horizontalAdvance("x 9999") + 12);
    // Mouse tracking on the header viewport delivers MouseMove without a button held, which the
    // hover tool tip in headerEvent needs.
    vh->viewport()->setMouseTracking(true);
    auto* hh = view_->horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Fixed);
    hh->setSectionsClickable(false);
    hh->setDefaultAlignment(Qt::AlignCenter);
    const RfTable& t = c_.table();
    int headerLines = 1;
    // RfTable columns count from 1 and view columns from 0, hence col - 1. A hidden column adds
    // neither width nor header lines. Each header line is measured with four spaces of padding,
    // and the widest line plus 6 px sets the column width. For example, a header of two lines
    // makes headerLines 2, so the header is twice the font height plus 8 px tall.
    for (int col = 1; col <= t.columnCount(); ++col) {
        const RfColumn& rc = t.column(col);
        if (rc.hidden()) {
            view_->setColumnHidden(col - 1, true);
            continue;
        }
        int widest = 0;
        const QStringList lines = toQt(rc.record.header).split('\n');
        headerLines = std::max(headerLines, static_cast<int>(lines.size()));
        for (const QString& l : lines) widest = std::max(widest, view_->fontMetrics().horizontalAdvance(l + "    "));
        view_->setColumnWidth(col - 1, widest + 6);
    }
    hh->setMinimumHeight(view_->fontMetrics().height() * headerLines + 8);
    // The table is as wide as its columns: no column hides behind a scroll bar.
    int width =
        vh->minimumWidth() + view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * view_->frameWidth() + 4;
    // The same columns counted from 0, so widths set above are summed and hidden ones are skipped.
    for (int col = 0; col < t.columnCount(); ++col)
        if (!view_->isColumnHidden(col)) width += view_->columnWidth(col);
    view_->setMinimumWidth(width);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(view_, 1);

    auto* line = new QHBoxLayout;
    cellLine_ = line;
    cellCaption_ = new QLabel(pageW);
    cellCaption_->setObjectName("lblLabel");
    cellCaption_->setMinimumWidth(twipsToPixels(3300));
    cellText_ = new KeyLineEdit(pageW);
    cellText_->setObjectName("txtEditBox");
    cellText_->setFixedWidth(twipsToPixels(1020));
    cellPosition_ = new KeyLineEdit(pageW);
    cellPosition_->setObjectName("mskEditBox");
    // The position box is the larger of its twips width and the sample position text measured in
    // its font, plus 16 px.
    cellPosition_->setFixedWidth(
        std::max(twipsToPixels(1260), cellPosition_->fontMetrics().horizontalAdvance(toQt("W 180\xB0 59' 59\"")) + 16));
    cellList_ = new QComboBox(pageW);
    cellList_->setObjectName("cboSelectBox");
    cellList_->setFixedWidth(twipsToPixels(3500));
    line->addSpacing(twipsToPixels(180));
    line->addWidget(cellCaption_);
    line->addWidget(cellText_);
    line->addWidget(cellPosition_);
    line->addWidget(cellList_);
    line->addStretch();
    v->addLayout(line);
    // The table shows whole rows only (fitTableRows); what is left of the
    // page stays below the edit line.
    v->addStretch(0);
    // All three editors start hidden; showCellEditor shows the one the table editor asks for.
    cellText_->hide();
    cellPosition_->hide();
    cellList_->hide();

    for (KeyLineEdit* e : {cellText_, cellPosition_}) {
        // Every key in either box goes to cellKey first, and its return value is passed back to
        // the box.
        e->onKey = [this](QKeyEvent* ev) { return cellKey(ev); };
        // The caret is copied to the editor before each key so editorKey works at the right place.
        // The text box inserts each accepted character itself. The position box is instead rebuilt
        // once from box().value after all keys, with the caret the editor left.
        e->onPaste = [this, e](const QString& text) {
            auto& te = c_.tableEditor();
            te.box().caret = e->cursorPosition();
            // Each character as if typed; what the cell's filter refuses
            // (a character the files cannot hold too) is dropped.
            for (std::int16_t k : keyCodes(text)) {
                if (k < 32 || k == 127) continue;
                if (te.editorKey(k) == TableKey::Handled && k > 0 && e == cellText_) e->insert(keyText(k));
                te.box().caret = e->cursorPosition();
            }
            if (e == cellPosition_) {
                e->setText(toQt(te.box().value));
                e->setCursorPosition(te.box().caret);
            }
            // The whole resulting text is reported once, and the edited row is repainted.
            te.editorTextChanged(fromQt(e->text()));
            model_->rowChanged(te.editRow());
        };
        // Ignored while syncing_ is set. Otherwise the editor is told first, then the box is
        // loaded from its value with syncing_ raised, so this handler does not run again. Only the
        // text box can select all, and only when the editor asks; otherwise the editor's caret is
        // restored. Last, the table's current cell is aligned with the editor.
        e->onFocusIn = [this, e] {
            if (syncing_) return;
            auto& te = c_.tableEditor();
            te.editorGotFocus();
            syncing_ = true;
            e->setText(toQt(te.box().value));
            if (e == cellText_ && te.selectAll())
                e->selectAll();
            else
                e->setCursorPosition(te.box().caret);
            syncing_ = false;
            syncCurrentCell();
        };
        // textEdited fires only for user edits, not setText, so loading a box from the editor does
        // not feed back into it.
        connect(e, &QLineEdit::textEdited, this, [this](const QString& text) {
            auto& te = c_.tableEditor();
            te.editorTextChanged(fromQt(text));
            model_->rowChanged(te.editRow());
        });
    }
    // clear, addItem and setCurrentIndex in showCellEditor emit this while syncing_ is set and are
    // ignored. listNavigation_ is read and cleared, so a navigation key marks only the one change
    // it causes.
    connect(cellList_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (syncing_) return;
        const bool nav = listNavigation_;
        listNavigation_ = false;
        const auto r = c_.tableEditor().listChosen(index, nav);
        model_->rowChanged(c_.tableEditor().editRow());
        refreshMenus();
        if (r == TableKey::FocusTable) view_->setFocus(Qt::OtherFocusReason);
    });
    pagesW_[3] = pageW;
}

// The space left for the table is the page height minus the layout margins, one spacing and the
// edit line's size hint. fitWholeRows then sizes the view to whole rows within it. Before the page
// is built there is no layout, and nothing happens.
void frmDataEdit::fitTableRows() {
    QWidget* pageW = pagesW_[3];
    QLayout* layout = pageW ? pageW->layout() : nullptr;
    if (!layout) return;
    const QMargins m = layout->contentsMargins();
    const int available = pageW->height() - m.top() - m.bottom() - layout->spacing() - cellLine_->sizeHint().height();
    crv::common::ui::fitWholeRows(view_, available);
}

void frmDataEdit::refreshTable() {
    // The reset runs with syncing_ raised, so handlers that check it ignore the signals it causes.
    // Then the current cell, the edit line and the menus are rebuilt in that order.
    syncing_ = true;
    model_->setErpHeader(toQt(c_.pages().model().erpHeader()));
    model_->reset();
    syncing_ = false;
    syncCurrentCell();
    showCellEditor();
    refreshMenus();
}

void frmDataEdit::syncCurrentCell() {
    auto& te = c_.tableEditor();
    // The editor counts rows and columns from 1 and the model from 0: row 3, column 2 becomes
    // index(2, 1). An empty table leaves the view untouched.
    if (c_.table().rowCount() == 0) return;
    const QModelIndex i = model_->index(te.currentRow() - 1, te.currentColumn() - 1);
    // The current index is set only when it differs, and with syncing_ raised. The scroll runs
    // every time, so the cell stays in view.
    if (view_->currentIndex() != i) {
        syncing_ = true;
        view_->setCurrentIndex(i);
        syncing_ = false;
    }
    view_->scrollTo(i);
}

void frmDataEdit::showCellEditor() {
    auto& te = c_.tableEditor();
    syncing_ = true;
    cellCaption_->setText(toQt(te.caption()));
    // A CellEditor value other than these three hides all three widgets.
    cellText_->setVisible(te.editor() == CellEditor::Text);
    cellPosition_->setVisible(te.editor() == CellEditor::Position);
    cellList_->setVisible(te.editor() == CellEditor::List);
    switch (te.editor()) {
        case CellEditor::Text:
            // The text box may hold no more characters than the current column's record width.
            cellText_->setMaxLength(c_.table().column(te.currentColumn()).record.width);
            cellText_->setText(toQt(te.box().value));
            break;
        case CellEditor::Position: cellPosition_->setText(toQt(te.box().value)); break;
        case CellEditor::List: {
            cellList_->clear();
            for (const auto& o : te.listOptions()) cellList_->addItem(toQt(o));
            cellList_->setCurrentIndex(te.listIndex());
            break;
        }
        default: break;
    }
    syncing_ = false;
    // The beep comes after syncing_ is lowered, and only if the editor flagged one while building
    // this state.
    if (te.beeped()) QApplication::beep();
}

void frmDataEdit::focusCellEditor() {
    switch (c_.tableEditor().editor()) {
        case CellEditor::Text: cellText_->setFocus(Qt::OtherFocusReason); break;
        case CellEditor::Position: cellPosition_->setFocus(Qt::OtherFocusReason); break;
        case CellEditor::List: cellList_->setFocus(Qt::OtherFocusReason); break;
        default: break;
    }
}

// Returns true when the key is consumed. Return/Enter become 13 and Escape 27. Backspace and
// Delete never reach the editor: the position box swallows them, and the text box keeps its own
// handling. Ctrl or Alt chords are left to the line edit.
bool frmDataEdit::cellKey(QKeyEvent* e) {
    auto& te = c_.tableEditor();
    KeyLineEdit* edit = te.editor() == CellEditor::Position ? cellPosition_ : cellText_;
    std::int16_t k;
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        k = 13;
    else if (key == Qt::Key_Escape)
        k = 27;
    else if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return te.editor() == CellEditor::Position;
    else if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    else
        k = keyCode(e);
    // Codes below zero, and control codes other than 13 and 27, go back to the line edit
    // unhandled.
    if (k < 0 || (k < 32 && k != 13 && k != 27)) return false;
    te.box().caret = edit->cursorPosition();
    const TableKey r = te.editorKey(k);
    // FocusTable reloads the box from the editor's value and hands the focus back to the table.
    // Handled with a text box inserts the typed character; in the position box it rewrites the
    // whole text and caret from the editor. Every path here consumes the key.
    switch (r) {
        case TableKey::FocusTable:
            edit->setText(toQt(te.box().value));
            model_->rowChanged(te.editRow());
            view_->setFocus(Qt::OtherFocusReason);
            break;
        case TableKey::Handled:
            if (k > 0 && edit == cellText_) {
                edit->insert(keyText(k));
            } else {
                edit->setText(toQt(te.box().value));
                edit->setCursorPosition(te.box().caret);
            }
            te.editorTextChanged(fromQt(edit->text()));
            model_->rowChanged(te.editRow());
            break;
        case TableKey::Beep: QApplication::beep(); break;
        default: break;
    }
    return true;
}

void frmDataEdit::tableKey(QKeyEvent* e) {
    auto& te = c_.tableEditor();
    const int key = e->key();
    const auto mods = e->modifiers();
    // Tab and Backtab never get the view's default handling: with Ctrl or Alt they are dropped,
    // otherwise they move the cell. Shift with Tab also counts as backward.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) return;
        tabMove(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
        return;
    }
    // -1 stands for Ctrl or Alt chords, which skip the editor and get the view's default handling.
    std::int16_t k = -1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        k = 13;
    else if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
        k = keyCode(e);
    if (k >= 0) {
        const TableKey r = te.tableKey(k);
        if (r == TableKey::Handled) {
            model_->rowChanged(te.currentRow());
            return;
        }
        if (r == TableKey::OpenEditor) {
            showCellEditor();
            focusCellEditor();
            return;
        }
        // Printable keys and Enter the editor did not take are swallowed. Other keys, and those
        // with no code, reach the view's default handling.
        if (k >= 32 || k == 13) return;
    }
    view_->defaultKey(e);
}

void frmDataEdit::tabMove(bool back) {
    auto& te = c_.tableEditor();
    // top is the first visible row counted from 1, or 0 when the view has no rows. visible is the
    // viewport height divided by the row step, at least 1: 200 px over 22 px rows gives 9.
    const int top = view_->rowAt(0) + 1;
    const int visible =
        std::max(1, view_->viewport()->height() / std::max(1, view_->verticalHeader()->defaultSectionSize()));
    const int oldRow = te.currentRow();
    te.tabKey(back, top, visible);
    // The old and new rows are both repainted, since tagging or highlight can change on each.
    model_->rowChanged(oldRow);
    model_->rowChanged(te.currentRow());
    syncCurrentCell();
    showCellEditor();
}

void frmDataEdit::headerHover(int row) {
    // Show sets the header's tool tip, displays it at the cursor and starts tipTimer_. Clear hides
    // the tip only if one is set or the timer is running, and always stops the timer. Keep changes
    // nothing.
    switch (c_.tableEditor().headerHover(row)) {
        case RfTableEditor::Tip::Show:
            view_->verticalHeader()->setToolTip(RfTableEditor::toolTipText());
            QToolTip::showText(QCursor::pos(), RfTableEditor::toolTipText(), view_->verticalHeader());
            tipTimer_.start();
            break;
        case RfTableEditor::Tip::Clear:
            if (!view_->verticalHeader()->toolTip().isEmpty() || tipTimer_.isActive()) {
                view_->verticalHeader()->setToolTip(QString());
                QToolTip::hideText();
            }
            tipTimer_.stop();
            break;
        case RfTableEditor::Tip::Keep: break;
    }
}

bool frmDataEdit::tableTabKey(QObject* watched, QKeyEvent* e) {
    // Tab and Shift+Tab move between the table's cells, from the table and
    // from its edit line alike: the focus never lands in the edit line by
    // Tab, where the next value typed would go into the cell just left.
    bool back = false;
    if (!isPlainTab(e, back)) return false;
    if (watched != view_ && watched != cellText_ && watched != cellPosition_ && watched != cellList_) return false;
    if (watched != view_) {
        // Giving the table the focus commits the edit; a value that fails
        // its check keeps the editor and the cell.
        view_->setFocus(Qt::TabFocusReason);
        // A nonzero editState, or focus the table did not get, means the commit failed. The Tab is
        // then consumed without moving.
        if (c_.state.editState != 0 || !view_->hasFocus()) return true;
    }
    tabMove(back);
    return true;
}

bool frmDataEdit::headerEvent(QEvent* event) {
    // A press and a release on the row headers tag the rows between them.
    auto* hv = view_->verticalHeader();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // logicalIndexAt gives -1 off the rows, so headerPressRow_ is 0 there and the release
            // below does nothing.
            headerPressRow_ = hv->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) + 1;
            return true;
        case QEvent::MouseButtonRelease: {
            // A release off the rows tags only the pressed row. Pressing on row 3 and releasing on
            // row 7 calls headerClick(3, 7). Press and release are consumed so the header does not
            // act on them.
            const int end = hv->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) + 1;
            if (headerPressRow_ >= 1) {
                c_.tableEditor().headerClick(headerPressRow_, end >= 1 ? end : headerPressRow_);
                headerHover(0);
                refreshTable();
                view_->setFocus(Qt::OtherFocusReason);
            }
            headerPressRow_ = 0;
            return true;
        }
        case QEvent::MouseMove:
            headerHover(hv->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) + 1);
            // Move and Leave only update the hover tip and then pass on to the header.
            return false;
        case QEvent::Leave: headerHover(0); return false;
        case QEvent::ToolTip: return true;  // shown by headerHover
        default: return false;
    }
}

bool frmDataEdit::cellListEvent(QEvent* event) {
    // Focus gained while syncing_ is set is not reported to the editor.
    if (event->type() == QEvent::FocusIn && !syncing_) {
        c_.tableEditor().editorGotFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(event)->key();
    // A choice made with the navigation keys only shows in the cell until
    // the edit is committed.
    if (k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_End || k == Qt::Key_Home || k == Qt::Key_Left ||
        k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down)
        listNavigation_ = true;
    // Return/Enter are sent as 13 and Escape as 27. The key is consumed whatever the verdict; only
    // FocusTable repaints the row and returns the focus to the table.
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Escape) return false;
    std::int16_t code = k == Qt::Key_Escape ? 27 : 13;
    if (c_.tableEditor().editorKey(code) == TableKey::FocusTable) {
        model_->rowChanged(c_.tableEditor().editRow());
        view_->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

}  // namespace crv::editors
