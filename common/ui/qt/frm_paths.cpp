/*
 * Builds the dialog for choosing the program's database files and folders, as two tabs of framed
 * rows: file rows go on the first tab and folder rows on the second. Each row shows its path in a
 * PathLabel that shortens the text to fit its width, next to a Change button, and each file row
 * also has a Use check box. Every click or choice goes to PathsModel first; showModel then
 * repaints all rows from the model, so the widgets hold no state of their own. Choosing goes
 * through replaceable folder and file choosers, which default to the real dialogs, and OK closes
 * only when model_.accept succeeds.
 */
#include "crv/common/ui/qt/frm_paths.h"

#include "crv/common/ui/qt/os_services.h"

#include <memory>

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "crv/common/text_utils.h"
#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/qt_text.h"

static void initDialogsHelp() { Q_INIT_RESOURCE(dialogs_help); }

namespace crv::common::ui {

namespace {

// The common folder question, so one seam scripts it everywhere.
std::string chooseFolder(QWidget* parent, const std::string& title, const std::string& start) {
    return pathFromQt(BrowseForFolder(parent, toQt(title), pathToQt(start)));
}

// Returns an empty string when the user cancels or the dialog reports no selection.
std::string chooseFile(QWidget* parent, const std::string& title, const std::string& folder,
                       const std::string& fileName) {
    // The unique_ptr deletes the dialog on return even though it has a parent, so closed dialogs
    // do not pile up under parent.
    const std::unique_ptr<QFileDialog> dialog = makeDatabaseFileDialog(parent, title, folder, fileName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return pathFromQt(dialog->selectedFiles().front());
}

}  // namespace

std::unique_ptr<QFileDialog> makeDatabaseFileDialog(QWidget* parent, const std::string& title,
                                                    const std::string& folder, const std::string& fileName) {
    auto dialog = std::make_unique<QFileDialog>(parent, toQt(title), pathToQt(folder));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // ReadOnly stops the user from creating, renaming or deleting files from inside the dialog.
    dialog->setOption(QFileDialog::ReadOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);  // the file must exist
    // Database files come as "FMALL.dat" or "fmall.DAT": the filter ignores letter case.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setNameFilters({QStringLiteral("Data Files (*.dat)"), QStringLiteral("All Files (*)")});
    // Preselects the current file when there is one; with an empty name the dialog opens on the
    // folder alone.
    if (!fileName.empty()) dialog->selectFile(pathToQt(fileName));
    fitFileDialog(dialog.get());
    return dialog;
}

// Takes the row's spare width but stays one line tall.
PathLabel::PathLabel(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

// Stores the full path and shows it as the tooltip; only painting shortens it, so the shown text
// refits on every resize.
void PathLabel::setPath(const std::string& path) {
    path_ = path;
    setToolTip(pathToQt(path));
    update();
}

QString PathLabel::shownText() const {
    const QFontMetricsF fm(font());
    const auto measure = [&fm](std::string_view s) { return fm.horizontalAdvance(pathToQt(s)); };
    // The 4 pixels match the 2-pixel insets used in paintEvent. Clamping at 0 keeps a collapsed
    // label from asking for a negative width. For example, a 300 px label lets ShortenPath fit 296
    // px, measured in the label's own font.
    return pathToQt(crv::common::ShortenPath(measure, path_, std::max(0, width() - 4)));
}

// One text line plus 6 px of padding; the preferred width is 360 and the minimum is 120.
QSize PathLabel::sizeHint() const { return {360, fontMetrics().height() + 6}; }
QSize PathLabel::minimumSizeHint() const { return {120, fontMetrics().height() + 6}; }

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

frmPaths::frmPaths(crv::common::AppState& state, crv::platform::SettingsStore& store,
                   crv::common::RecentFilesMenu* menu, crv::common::MessagePresenter& presenter, PathChoosers choosers,
                   QWidget* parent)
    : QDialog(parent),
      model_(state),
      store_(store),
      menu_(menu),
      presenter_(presenter),
      choosers_(std::move(choosers)) {
    // Any chooser left empty falls back to the real dialog; ShowPaths passes {} so both defaults
    // apply.
    if (!choosers_.folder) choosers_.folder = chooseFolder;
    if (!choosers_.file) choosers_.file = chooseFile;
    initDialogsHelp();  // the help window lists the pages it finds
    setWindowTitle(QStringLiteral(" Location of CRV Files"));

    tabs_ = new QTabWidget(this);
    // The pages start without a parent; addTab reparents them into tabs_.
    QWidget* pages[2] = {new QWidget, new QWidget};
    QVBoxLayout* pageLayouts[2] = {new QVBoxLayout(pages[0]), new QVBoxLayout(pages[1])};
    for (int i = 0; i < kPathCount; ++i) {
        const int page = PathsModel::isFolder(i) ? 1 : 0;
        auto* frame = new QGroupBox(toQt(PathsModel::frameCaption(i)), pages[page]);
        auto* row = new QHBoxLayout(frame);
        auto* label = new PathLabel(frame);
        auto* button = new QPushButton(tr("Change..."), frame);
        // labels_ and change_ get an entry for every index, but use_ only for file rows.
        labels_[static_cast<std::size_t>(i)] = label;
        change_[static_cast<std::size_t>(i)] = button;
        if (!PathsModel::isFolder(i)) {
            auto* box = new QCheckBox(frame);
            box->setToolTip(tr("Use this database"));
            use_[static_cast<std::size_t>(i)] = box;
            row->addWidget(box);
            // The box shows the model; a click goes to the model, which may refuse it.
            connect(box, &QCheckBox::clicked, this, [this, i] {
                // clicked fires only on user action, so setChecked in showModel cannot loop back
                // here. Calling showModel afterwards resets the box to the model's value, which
                // undoes a click the model refused.
                model_.clickUse(i);
                showModel();
            });
        }
        row->addWidget(label, 1);
        row->addWidget(button);
        // The frame caption's "&" letter takes the focus to the frame's first control.
        connect(button, &QPushButton::clicked, this, [this, i] { changePath(i); });
        pageLayouts[page]->addWidget(frame);
    }
    // The stretch keeps the frames packed at the top of each page.
    for (auto* l : pageLayouts) l->addStretch(1);
    tabs_->addTab(pages[0], tr("Database Files"));
    tabs_->addTab(pages[1], tr("CRV Folders"));
    tabs_->setCurrentIndex(0);

    auto* buttons = new DialogButtons(Qt::Horizontal, DialogButtons::Space::Before, this);
    const auto standard = buttons->addOkCancelHelp(this);
    ok_ = standard.ok;
    cancel_ = standard.cancel;
    help_ = standard.help;
    ok_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (model_.accept(store_, menu_, presenter_)) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        initDialogsHelp();
        showHelp(QStringLiteral("paths"));
    });
    // Filled from the model before sizing, so sizeHint reflects the real contents; the width is at
    // least 520.
    showModel();
    resize(sizeHint().expandedTo(QSize(520, 0)));
    PlaceForm(this);
}

void frmPaths::showModel() {
    for (int i = 0; i < kPathCount; ++i) labels_[static_cast<std::size_t>(i)]->setPath(model_.path(i));
    for (int db = 0; db < kDatabaseCount; ++db) {
        // use_ entries exist only for file rows, so each index below kDatabaseCount must be a file
        // row.
        use_[static_cast<std::size_t>(db)]->setChecked(model_.useFlag(db));
        use_[static_cast<std::size_t>(db)]->setEnabled(model_.useEnabled(db));
    }
}

void frmPaths::changePath(int i) {
    const std::string title = PathsModel::changeTitle(i);
    // The folder chooser starts at the current path; the file chooser gets the folder and file
    // name as the model splits them.
    const std::string chosen = PathsModel::isFolder(i)
                                   ? choosers_.folder(this, title, model_.path(i))
                                   : choosers_.file(this, title, model_.chooserFolder(i), model_.chooserFileName(i));
    // The choice goes to the model even when it is empty, as after a cancel, and the model reports
    // any problem through presenter_.
    model_.choose(i, chosen, presenter_);
    showModel();
    update();
}

bool frmPaths::event(QEvent* e) {
    // Ctrl+Tab and Ctrl+Shift+Tab switch pages wherever the focus is;
    // Tab and Shift+Tab move the focus as everywhere else.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier)) {
            // Accepting the override makes Qt deliver Ctrl+Tab as an ordinary key press instead of
            // matching it to a shortcut; keyPressEvent then turns it into a page switch.
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

void frmPaths::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier)) {
        // With two pages, 1 - index flips 0 and 1, so Ctrl+Tab and Ctrl+Shift+Tab both move to the
        // other page.
        tabs_->setCurrentIndex(1 - tabs_->currentIndex());
        return;
    }
    QDialog::keyPressEvent(e);
}

int ShowPaths(QWidget* parent, crv::common::AppState& state, crv::platform::SettingsStore& store,
              crv::common::RecentFilesMenu* menu, crv::common::MessagePresenter& presenter,
              const std::function<int(frmPaths&)>& run) {
    // The empty choosers select the real folder and file dialogs.
    frmPaths dialog(state, store, menu, presenter, {}, parent);
    return run ? run(dialog) : dialog.exec();
}

}  // namespace crv::common::ui
