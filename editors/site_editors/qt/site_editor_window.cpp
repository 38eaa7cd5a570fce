#include "crv/editors/site_editors/qt/site_editor_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "crv/common/field_check.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/common/ui/qt/table_rows.h"

namespace crv::editors {

namespace {

// Enter in a text box commits it and moves on as Tab does; Escape puts back
// the text the edit began with. True when the key was handled (or refused).
bool textBoxKey(QKeyEvent* key, QLineEdit* box, const QString& before, const std::function<bool()>& commit) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (commit()) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(box, &tab);
        }
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        box->setText(before);
        return true;
    }
    // The boxes are checked when committed; a character the file cannot
    // hold is refused at once, as the field checks refuse a key.
    const QString typed = key->text();
    if (typed.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        common::FieldCheck freeText;
        std::int16_t code = common::ui::keyCodeOf(typed[0]);
        if (common::FilterKeyPress(freeText, code) == common::KeyVerdict::Rejected) {
            QApplication::beep();
            return true;
        }
    }
    return false;
}

// An option button that gets the focus by the keyboard commits the pending
// edit first, as a text box does (an invalid value takes the focus back). A
// click on the option commits through the option's own command, once.
void optionGotFocus(QObject* watched, QEvent* focusIn, const std::function<bool()>& commit) {
    if (!qobject_cast<QRadioButton*>(watched)) return;
    if (static_cast<QFocusEvent*>(focusIn)->reason() == Qt::MouseFocusReason) return;
    commit();
}

}  // namespace

QVariant SiteEditorTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole && index.column() > 0 && marked(index.row(), index.column())) return QColor(Qt::red);
    if (role == Qt::BackgroundRole && index.column() == 0) return QColor(0xF0, 0xF0, 0xF0);
    return {};
}

SiteEditorWindow::SiteEditorWindow(SiteEditorHost& host, QWidget* parent) : QMainWindow(parent), host_(host) {
    grid_ = new QTableView;
    grid_->setObjectName("flxUserData");
    grid_->verticalHeader()->hide();

    descriptionFrame_ = new QGroupBox("Description");
    description_ = new QLineEdit;
    description_->setObjectName("txtEditBox");
    description_->setMaxLength(25);
    (new QVBoxLayout(descriptionFrame_))->addWidget(description_);
    addTextBox(description_);
}

SiteEditorWindow::~SiteEditorWindow() = default;

QAction* SiteEditorWindow::action(const QString& name) const { return findChild<QAction*>(name); }

void SiteEditorWindow::startCells(CellEditing::Hooks hooks) {
    hooks.typed = [this] { fileEditor().noteTyping(); };
    hooks.commitBoxes = [this] { return !activeBox_ || commitBox(activeBox_); };
    cells_ = std::make_unique<CellEditing>(grid_, std::move(hooks));
    cells_->editor()->setObjectName("mskEditInCell");
    fileEditor().commitPending = [this] { return CommitEdit(); };
}

void SiteEditorWindow::addTextBox(QLineEdit* box) {
    box->installEventFilter(this);
    common::ui::keepStorable(box);
    boxes_.push_back(box);
}

void SiteEditorWindow::layOut(const std::vector<QWidget*>& frames, int tableStretch, int sideStretch) {
    auto* side = new QVBoxLayout;
    side->addWidget(descriptionFrame_);
    for (QWidget* frame : frames) side->addWidget(frame);
    side->addStretch();
    auto* central = new QWidget;
    auto* top = new QHBoxLayout(central);
    // The table shows whole rows only; what is left of its height stays empty below it.
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(grid_, 1);
    gridColumn->addStretch(0);
    top->addLayout(gridColumn, tableStretch);
    top->addLayout(side, sideStretch);
    setCentralWidget(central);
    common::ui::keepWholeRows(grid_, central);
}

void SiteEditorWindow::addMenus(const std::vector<Command>& fileCommands, const std::vector<Command>& ownCommands) {
    auto add = [this](QMenu* menu, const Command& c) {
        QAction* a = menu ? menu->addAction(c.text) : menuBar()->addAction(c.text);
        a->setObjectName(QString::fromLatin1(c.name));
        connect(a, &QAction::triggered, this, [this, run = c.run] { runCommand(run); });
    };
    QMenu* file = menuBar()->addMenu("&File");
    add(file, {"&New", "mnuNew", [this] { return fileEditor().New(); }});
    add(file, {"&Open...", "mnuOpen", [this] { return fileEditor().Open(); }});
    for (const Command& c : fileCommands) add(file, c);
    add(file, {"&Save...", "mnuSave", [this] { return fileEditor().Save(); }});
    file->addSeparator();
    QAction* exit = file->addAction("E&xit");
    exit->setObjectName("mnuExit");
    connect(exit, &QAction::triggered, this, [this] {
        if (CommitEdit() && fileEditor().Exit()) close();
    });
    for (const Command& c : ownCommands) add(nullptr, c);
    QAction* help = menuBar()->addAction("&Help");
    help->setObjectName("mnuHelp");
    connect(help, &QAction::triggered, this, [this] { host_.showHelp(fileEditor().helpTopic()); });
}

void SiteEditorWindow::runCommand(const std::function<bool()>& command) {
    if (!CommitEdit()) return;
    if (command()) {
        SetUpForm();
        ShowData();
    } else {
        setWindowTitle(common::ui::displayToQt(fileEditor().caption()));
    }
}

bool SiteEditorWindow::commitBoxText(QLineEdit*, std::string& text, const std::string& before) {
    return fileEditor().commitDescription(text, before);
}

bool SiteEditorWindow::commitBox(QLineEdit* box) {
    std::string text = common::ui::fromQt(box->text());
    if (!commitBoxText(box, text, common::ui::fromQt(boxBefore_))) {
        box->setFocus();
        return false;
    }
    // The check may have rewritten it (a number at its width and decimals).
    if (const QString shown = common::ui::toQt(text); box->text() != shown) box->setText(shown);
    activeBox_ = nullptr;
    return true;
}

bool SiteEditorWindow::CommitEdit() {
    if (activeBox_ && !commitBox(activeBox_)) return false;
    return cells_->commit();
}

bool SiteEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) optionGotFocus(watched, event, [this] { return CommitEdit(); });
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && std::find(boxes_.begin(), boxes_.end(), box) != boxes_.end()) {
        if (event->type() == QEvent::FocusIn && activeBox_ != box) {
            // A pending edit elsewhere is committed first; the box then
            // becomes the edit, its text remembered and selected.
            if (!CommitEdit()) return false;
            activeBox_ = box;
            boxBefore_ = box->text();
            box->selectAll();
        } else if (event->type() == QEvent::KeyPress) {
            if (textBoxKey(static_cast<QKeyEvent*>(event), box, boxBefore_, [&] { return commitBox(box); }))
                return true;
            fileEditor().noteTyping();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void SiteEditorWindow::closeEvent(QCloseEvent* event) {
    // Only the editor's own Exit closes the window; the close box (or the
    // end of the session) asks the Exit question in its place.
    if (fileEditor().closed() || closing_) {
        event->accept();
        emit finished();
        return;
    }
    event->ignore();
    closing_ = true;
    const bool close = CommitEdit() && fileEditor().Exit();
    closing_ = false;
    if (!close) return;
    event->accept();
    emit finished();
}

void SiteEditorWindow::runUntilFinished(SiteEditorWindow& window, QWidget* mainWindow,
                                        const std::function<void()>& script) {
    crv::common::ui::PlaceForm(&window, mainWindow);
    if (mainWindow) mainWindow->hide();
    QEventLoop loop;
    QObject::connect(&window, &SiteEditorWindow::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    window.show();
    if (script) QTimer::singleShot(0, &window, [&] { script(); });
    loop.exec();
    window.hide();
    if (mainWindow) mainWindow->show();
}

}  // namespace crv::editors
