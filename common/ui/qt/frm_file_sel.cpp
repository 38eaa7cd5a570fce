/*
 * Runs a file browser dialog: a folder tree and a file list side by side in a splitter, above a
 * file-type list and OK, Cancel and Help buttons. The browser model `model_` holds the kind,
 * folder, type, sort order and chosen files; `list_` shows its items, and each user action goes
 * into the model and is followed by a list refresh. ShowFiles drives each opening in a fixed
 * order: start the model, set up the kind, restore or place the window, re-list the tree, select
 * the folder, size the columns, then run. Folder items are listed lazily when opened and again on
 * each showing. accept and reject both save geometry, splitter sizes and column widths, which a
 * later reload puts back.
 */
#include "crv/common/ui/qt/frm_file_sel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "crv/common/text_utils.h"
#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/common/ui/qt/qt_text.h"

// Q_INIT_RESOURCE has to be used outside any namespace, so registering the dialogs_help resource
// goes through this free function.
static void initDialogsHelp() { Q_INIT_RESOURCE(dialogs_help); }

namespace crv::common::ui {

namespace {

// Each folder item keeps its full path under this role; kPathRole + 1 marks an item whose
// sub-folders have been listed, which refreshTree relies on.
constexpr int kPathRole = Qt::UserRole;
constexpr int kToolTipMs = 5000;
// Kind 4's column widths: 2280 and 840 twips at 15 twips a pixel.
constexpr int kDescriptionWidth4 = 152;
constexpr int kSizeWidth4 = 56;

// Where a folder goes among its listed brothers: by name regardless of case,
// as the listing sorts them.
int sortedPosition(QTreeWidgetItem* parent, const QString& name) {
    // Counts the brothers that sort at or before the name, so it goes after equal names; with
    // children "a" and "C", the name "b" gives 1.
    int i = 0;
    while (i < parent->childCount() && parent->child(i)->text(0).compare(name, Qt::CaseInsensitive) <= 0) ++i;
    return i;
}

QTreeWidgetItem* folderItem(const QString& name, const QString& path) {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kPathRole, path);
    // The indicator lets a folder be opened before anything below it is read; populate later hides
    // it when the folder has no sub-folders.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

}  // namespace

// list_ reads its rows from model_, which the constructor hands it; the widgets are built here,
// but nothing is listed until ShowFiles.
frmFileSel::frmFileSel(const crv::common::AppState& state, crv::common::MessagePresenter* presenter, QWidget* parent)
    : QDialog(parent), model_(state), list_(model_), presenter_(presenter) {
    initDialogsHelp();  // the help window lists the pages it finds
    ftvFolder_ = new QTreeWidget(this);
    ftvFolder_->setHeaderHidden(true);
    ftvFolder_->setColumnCount(1);
    ftvFolder_->setMinimumWidth(120);
    // The root "/" is where every path walked by itemFor starts.
    auto* root = new QTreeWidgetItem(ftvFolder_, {QStringLiteral("/")});
    root->setData(0, kPathRole, QStringLiteral("/"));
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Opening a folder re-reads its sub-folders each time, not only the first time.
    connect(ftvFolder_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { populate(item); });
    // Clicking a folder shows its files; selectFolder blocks this signal and calls folderSelected
    // itself, so a programmatic change shows the list only once.
    connect(ftvFolder_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) folderSelected(item->data(0, kPathRole).toString());
    });

    lblContents_ = new QLabel(this);
    lblContents_->setMinimumWidth(160);
    lvwFiles_ = new QTreeView(this);
    lvwFiles_->setModel(&list_);
    lvwFiles_->setRootIsDecorated(false);
    lvwFiles_->setUniformRowHeights(true);  // a folder of thousands of files
    lvwFiles_->setAllColumnsShowFocus(true);
    lvwFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwFiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwFiles_->setMinimumWidth(200);
    lvwFiles_->header()->setSectionsClickable(true);
    lvwFiles_->header()->setSortIndicatorShown(true);
    lvwFiles_->header()->setStretchLastSection(false);
    // Tooltips over the file list are handled in eventFilter, so each row can show its own tip.
    lvwFiles_->viewport()->installEventFilter(this);
    lblContents_->setBuddy(lvwFiles_);
    // A heading click re-sorts through the model while keeping the same files selected.
    connect(lvwFiles_->header(), &QHeaderView::sectionClicked, this, [this](int s) { headerClicked(s); });
    connect(lvwFiles_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) accept();
    });

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(lblContents_);
    rightLayout->addWidget(lvwFiles_, 1);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->addWidget(ftvFolder_);
    splitter_->addWidget(right);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({200, 600});
    // The handle's mouse presses are watched so that Escape during a drag can restore the earlier
    // sizes.
    splitter_->handle(1)->installEventFilter(this);

    cboFileTypes_ = new QComboBox(this);
    cboFileTypes_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The index changes made while ShowFiles loads are ignored by typeChosen through the loading_
    // flag.
    connect(cboFileTypes_, &QComboBox::currentIndexChanged, this, [this](int i) { typeChosen(i); });
    auto* buttons = new DialogButtons(Qt::Horizontal, DialogButtons::Space::None, this);
    const auto standard = buttons->addOkCancelHelp(this);
    cmdOK_ = standard.ok;
    cmdCancel_ = standard.cancel;
    cmdHelp_ = standard.help;
    // DialogButtons leaves the choice of default button to the dialog, so OK is made the default
    // here.
    cmdOK_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmFileSel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmFileSel::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        initDialogsHelp();
        showHelp(QStringLiteral("file_browser"));
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cboFileTypes_, 1);
    bottom->addSpacing(12);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter_, 1);
    layout->addLayout(bottom);
    setMinimumSize(480, 300);
    // The first size, 800 by 480, is later replaced by PlaceForm or a restored geometry.
    resize(sizeHint());
}

void frmFileSel::ShowFiles(int Kind, bool Reload) {
    // loading_ stays set until the list is ready, so filling the type list and setting its index
    // does not change the model's type.
    loading_ = true;
    const std::string folder = model_.start(Kind, Reload);
    setUpKind();
    // A reload reuses saved geometry only if the dialog has been closed once; a first reload
    // places the window as if new.
    const bool reload = model_.reloading() && !savedGeometry_.isEmpty();
    if (reload) {
        restoreGeometry(savedGeometry_);
        splitter_->restoreState(savedSplitter_);
    } else {
        PlaceForm(this);  // sized to sizeHint() and placed over the main window
    }
    cboFileTypes_->setCurrentIndex(model_.typeIndex());
    // The tree is re-listed before the folder is selected, so folders removed meanwhile are not
    // chosen.
    refreshTree(ftvFolder_->topLevelItem(0));
    selectFolder(pathToQt(crv::common::RemoveBackslash(folder)));
    if (reload) {
        // Only as many saved widths are applied as there are both saved and current columns.
        for (int c = 0; c < savedWidths_.size() && c < list_.columnCount(); ++c)
            lvwFiles_->setColumnWidth(c, savedWidths_[c]);
    } else {
        defaultColumnWidths();
        // The widths set here use the pre-show size; showEvent recomputes them once the list has
        // its real width.
        widthsPending_ = true;  // again once the list has its final width on screen
    }
    model_.opened();
    loading_ = false;
    if (run_)
        run_(*this);
    else
        exec();
}

void frmFileSel::setUpKind() {
    // The type list is refilled with signals blocked, so no typeChosen fires for each added item;
    // the kind also decides single or extended selection.
    const KindSetup& setup = kindSetup(model_.FileKind());
    setWindowTitle(toQt(setup.caption));
    const QSignalBlocker block(cboFileTypes_);
    cboFileTypes_->clear();
    for (const FileType& t : setup.types) cboFileTypes_->addItem(toQt(t.label));
    lvwFiles_->setSelectionMode(setup.multiple ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
}

void frmFileSel::defaultColumnWidths() {
    // Activating the layout first gives the list its width within the current dialog size.
    if (layout()) layout()->activate();
    // The viewport is sized only when the list is shown; its width follows from the list's.
    const int width = std::max(
        200, lvwFiles_->width() - 2 * lvwFiles_->frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8);
    // The column count decides the layout: three columns for kind 4 and kinds up to 2, otherwise
    // name, description and an optional third.
    const int columns = list_.columnCount();
    const QFontMetrics fm(lvwFiles_->header()->font());
    if (model_.FileKind() == 4 && columns == 3) {
        // The plot list: a fixed size column, a wide description, the name in what is left.
        // At least what the heading needs with its sort arrow: the size heading shows whole.
        const int sizeWidth = std::max({kSizeWidth4, fm.horizontalAdvance(QStringLiteral("Size (byt)")) + 28,
                                        lvwFiles_->header()->sectionSizeHint(2)});
        // For a width of 600, the description gets max(152, 270) = 270; with a size column of 90,
        // the name gets max(80, 600 - 270 - 90) = 240.
        const int descriptionWidth = std::max(kDescriptionWidth4, width * 9 / 20);
        lvwFiles_->setColumnWidth(1, descriptionWidth);
        lvwFiles_->setColumnWidth(2, sizeWidth);
        lvwFiles_->setColumnWidth(0, std::max(80, width - descriptionWidth - sizeWidth));
        return;
    }
    // The date column fits a full date and time sample plus 28 pixels of padding for the sort
    // arrow.
    if (columns == 3 && model_.FileKind() <= 2) {
        // Case files: the name, then date and time and size at the width they need.
        const int sizeWidth =
            std::max(fm.horizontalAdvance(QStringLiteral("Size (byt)")) + 28, lvwFiles_->header()->sectionSizeHint(2));
        const int dateWidth = fm.horizontalAdvance(QStringLiteral("00/00/00  00:00 pm")) + 28;
        lvwFiles_->setColumnWidth(1, dateWidth);
        lvwFiles_->setColumnWidth(2, sizeWidth);
        lvwFiles_->setColumnWidth(0, std::max(80, width - dateWidth - sizeWidth));
        return;
    }
    // Name, description, then a date (or, for plots listed under the reports'
    // kind, a size) as wide as it and its heading need.
    const int dateWidth = std::max(fm.horizontalAdvance(QStringLiteral("00/00/00")) + 28,
                                   columns > 2 ? lvwFiles_->header()->sectionSizeHint(2) : 0);
    // For a width of 600 and a date column of 80, the name gets (600 - 80) * 2 / 5 = 208 and the
    // description 600 - 80 - 208 = 312.
    const int nameWidth = std::max(80, (width - dateWidth) * 2 / 5);
    lvwFiles_->setColumnWidth(0, nameWidth);
    lvwFiles_->setColumnWidth(1, std::max(80, width - dateWidth - nameWidth));
    if (columns > 2) lvwFiles_->setColumnWidth(2, dateWidth);
}

QSize frmFileSel::sizeHint() const { return {800, 480}; }

// Walks the path one part at a time from the root, listing each level on the way, and returns the
// deepest folder that exists; for "/tmp/gone" with only /tmp present, it returns the /tmp item.
QTreeWidgetItem* frmFileSel::itemFor(const QString& path) {
    QTreeWidgetItem* item = ftvFolder_->topLevelItem(0);
    // Empty parts are skipped, so "/" returns the root itself and doubled slashes make no
    // difference.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        populate(item);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == part) next = item->child(i);
        // The missing child's path is the parent's path without its trailing slash, plus '/' and
        // the part, so the part "tmp" under the root "/" gives "/tmp" rather than "//tmp".
        if (!next) {
            // A hidden folder on the way is shown when it is asked for.
            const QString full = item->data(0, kPathRole)
                                     .toString()
                                     .chopped(item->data(0, kPathRole).toString().endsWith(QLatin1Char('/')) ? 1 : 0) +
                                 QLatin1Char('/') + part;
            // The loop stops with item on the last folder found, so a deleted path falls back to
            // its nearest surviving ancestor.
            if (!isFolder(pathFromQt(full))) break;  // the deepest folder that exists
            next = folderItem(part, full);
            item->insertChild(sortedPosition(item, part), next);
        }
        item->setExpanded(true);
        item = next;
    }
    return item;
}

// Lists the folder's sub-folders as they are now: folders made since the last
// look are added in order, folders gone are dropped, the rest (and what is
// open below them) stay. Runs each time a folder is opened.
void frmFileSel::populate(QTreeWidgetItem* item) {
    if (!item) return;
    // Marks the folder as listed, so refreshTree re-reads it whenever the browser is shown.
    item->setData(0, kPathRole + 1, true);
    QString base = item->data(0, kPathRole).toString();
    // With a trailing slash on the base, each child's path is simply base plus name.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    QStringList dirs;
    for (const std::string& name : subfolderNames(pathFromQt(base))) dirs << pathToQt(name);
    // This case-insensitive order matches sortedPosition's, so new folders join listed ones in the
    // same order.
    dirs.sort(Qt::CaseInsensitive);
    // Signals are blocked while items are deleted, so removing the current folder triggers no
    // folderSelected on the way.
    const QSignalBlocker block(ftvFolder_);
    // Removal goes backwards, so taking a child does not shift the ones not yet visited.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        // A hidden folder shown because it was asked for stays while it exists.
        if (!dirs.contains(child->text(0)) && !isFolder(pathFromQt(child->data(0, kPathRole).toString())))
            delete item->takeChild(i);
    }
    // Only names not yet listed are added; existing items keep their open sub-trees.
    for (const QString& d : dirs) {
        bool listed = false;
        for (int i = 0; i < item->childCount() && !listed; ++i) listed = item->child(i)->text(0) == d;
        if (!listed) item->insertChild(sortedPosition(item, d), folderItem(d, base + d));
    }
    // Once read, a folder with no sub-folders loses its expand arrow.
    item->setChildIndicatorPolicy(item->childCount() == 0 ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                          : QTreeWidgetItem::ShowIndicator);
}

// Every folder listed before is listed again, each time the browser is shown.
void frmFileSel::refreshTree(QTreeWidgetItem* item) {
    // Only folders opened before are re-read, so a refresh never reads deeper than the user has
    // gone.
    if (!item || !item->data(0, kPathRole + 1).toBool()) return;
    populate(item);
    for (int i = 0; i < item->childCount(); ++i) refreshTree(item->child(i));
}

void frmFileSel::selectFolder(const QString& path) {
    // An empty folder from the model means the root.
    QTreeWidgetItem* item = itemFor(path.isEmpty() ? QStringLiteral("/") : path);
    {
        // With signals blocked, folderSelected runs once below, after the item is scrolled into
        // view.
        const QSignalBlocker block(ftvFolder_);
        ftvFolder_->setCurrentItem(item);
    }
    ftvFolder_->scrollToItem(item);
    folderSelected(item->data(0, kPathRole).toString());
}

void frmFileSel::folderSelected(const QString& path) {
    model_.selectFolder(pathFromQt(path));
    showList();
}

void frmFileSel::showHeading() {
    // The folder path is shortened to fit the label's width using the label's own font, and the
    // full path goes in the tooltip; the "&" with the list as buddy lets Alt+C move to the list.
    const QFontMetricsF fm(lblContents_->font());
    const auto measure = [&fm](std::string_view s) { return fm.horizontalAdvance(pathToQt(s)); };
    const std::string folder = crv::common::RemoveBackslash(model_.SelPath());
    // At least 40 pixels are kept even before the label is laid out, leaving 4 pixels of margin.
    const double width = std::max(40, lblContents_->width() - 4);
    lblContents_->setText(tr("&Contents of") + QLatin1Char('\n') +
                          pathToQt(crv::common::ShortenPath(measure, folder.empty() ? "/" : folder, width)));
    lblContents_->setToolTip(pathToQt(folder));
}

void frmFileSel::showList() {
    list_.refresh();
    showHeading();
    const auto columns = model_.columns();
    // When the model sorts by Date, a combined DateTime column also takes the arrow, so the
    // case-file lists show their sort order.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == model_.sortColumn() ||
            (model_.sortColumn() == BrowserColumn::Date && columns[c] == BrowserColumn::DateTime))
            lvwFiles_->header()->setSortIndicator(static_cast<int>(c),
                                                  model_.sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    const int row = model_.initialRow();
    // A negative initial row leaves nothing selected.
    if (row < 0) return;
    const QModelIndex index = list_.index(row, 0);
    lvwFiles_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvwFiles_->scrollTo(index);
}

void frmFileSel::typeChosen(int index) {
    if (loading_ || index < 0) return;
    // A true result means the type change brought different columns, so widths are worked out
    // again for them.
    if (model_.setTypeIndex(index)) {
        showList();
        defaultColumnWidths();  // the kind's own columns
    } else {
        showList();
    }
}

void frmFileSel::headerClicked(int section) {
    const auto columns = model_.columns();
    if (section < 0 || section >= static_cast<int>(columns.size())) return;
    // The selection follows its files, not its row numbers.
    std::vector<std::string> selected;
    // Names are captured before sorting, because rows change places while names stay.
    for (int r : selectedRows()) selected.push_back(model_.items()[static_cast<std::size_t>(r)].name);
    // The current row is remembered by the display text of its first column and matched against
    // item names after the sort.
    const QString current =
        lvwFiles_->currentIndex().isValid()
            ? list_.data(list_.index(lvwFiles_->currentIndex().row(), 0), Qt::DisplayRole).toString()
            : QString();
    model_.columnClicked(columns[static_cast<std::size_t>(section)]);
    list_.refresh();
    lvwFiles_->header()->setSortIndicator(section, model_.sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    QItemSelection selection;
    const auto& items = model_.items();
    for (std::size_t r = 0; r < items.size(); ++r) {
        if (std::find(selected.begin(), selected.end(), items[r].name) != selected.end())
            selection.select(list_.index(static_cast<int>(r), 0),
                             list_.index(static_cast<int>(r), list_.columnCount() - 1));
        if (pathToQt(items[r].name) == current)
            lvwFiles_->selectionModel()->setCurrentIndex(list_.index(static_cast<int>(r), 0),
                                                         QItemSelectionModel::NoUpdate);
    }
    // ClearAndSelect drops the pre-sort row selection and selects the same files at their new
    // rows.
    lvwFiles_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QList<int> frmFileSel::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : lvwFiles_->selectionModel()->selectedRows()) rows << i.row();
    // Sorted, so front() is the topmost selected row, the one saveState records.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Returns the first-column display text of every listed row, in list order.
QStringList frmFileSel::listedNames() const {
    QStringList names;
    for (int r = 0; r < list_.rowCount(); ++r) names << list_.data(list_.index(r, 0), Qt::DisplayRole).toString();
    return names;
}

void frmFileSel::saveState() {
    const QList<int> rows = selectedRows();
    // -1 is recorded when nothing is selected; geometry, splitter and widths are kept for
    // ShowFiles' next reload.
    model_.saveState(rows.isEmpty() ? -1 : rows.front());
    savedGeometry_ = saveGeometry();
    savedSplitter_ = splitter_->saveState();
    savedWidths_.clear();
    for (int c = 0; c < list_.columnCount(); ++c) savedWidths_ << lvwFiles_->columnWidth(c);
}

void frmFileSel::accept() {
    const QList<int> rows = selectedRows();
    // When the model refuses the selection, Retry keeps the dialog open; Cancel saves state and
    // closes it as a cancel, like reject.
    if (!model_.accept(std::vector<int>(rows.begin(), rows.end()))) {
        crv::common::MessagePresenter& presenter = presenter_ ? *presenter_ : appPresenter();
        const auto answer =
            presenter.present({" No file selected.  Do you wish to try again? ", "Warning",
                               crv::common::MessageIcon::Exclamation, crv::common::MessageButtons::RetryCancel});
        if (answer == crv::common::MessageAnswer::Retry) return;
        saveState();
        model_.cancel();
        QDialog::reject();
        return;
    }
    saveState();
    QDialog::accept();
}

void frmFileSel::reject() {
    // Esc while the splitter is dragged puts it back and leaves the browser open.
    if (dragging_) {
        splitter_->setSizes(dragStart_);
        dragging_ = false;
        // Releasing the mouse ends the splitter's own drag, which would otherwise keep moving the
        // handle.
        splitter_->handle(1)->releaseMouse();
        return;
    }
    // Cancel, Esc and the close box all end here.
    saveState();
    model_.cancel();
    QDialog::reject();
}

bool frmFileSel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == splitter_->handle(1)) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = true;
            dragStart_ = splitter_->sizes();
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = false;
        }
        // Returning false lets the splitter carry out the drag itself.
        return false;
    }
    if (watched == lvwFiles_->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = lvwFiles_->indexAt(help->pos());
        // A row with no tip hides any tooltip on show; returning true keeps the view from showing
        // its own.
        const QString tip = index.isValid() ? list_.data(index, Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, lvwFiles_->viewport(), lvwFiles_->visualRect(index), kToolTipMs);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFileSel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set only after a first-time ShowFiles; with a splitter of 805 and a handle of 5, total 800
    // gives the tree 240 and the list 560.
    if (widthsPending_) {
        widthsPending_ = false;
        const int total = splitter_->width() - splitter_->handleWidth();
        splitter_->setSizes({total * 3 / 10, total - total * 3 / 10});
        defaultColumnWidths();
    }
    // The heading is shortened again now that the label has its shown width.
    showHeading();
}

void frmFileSel::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Before a folder is chosen there is no path to shorten, so resizes leave the heading alone.
    if (!model_.SelPath().empty()) showHeading();
}

}  // namespace crv::common::ui
