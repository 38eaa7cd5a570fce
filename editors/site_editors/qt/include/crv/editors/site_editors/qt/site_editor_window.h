#pragma once
// The window both site editors are, over a SiteFileEditor: the table
// "flxUserData" with its cell editor, the text boxes beside it (the
// description "txtEditBox" first), the option frames each editor adds, and the
// menus File (New, Open..., the editor's own file commands, Save..., Exit),
// the editor's own commands and Help. Every command commits the open edit
// first and shows the data again when it went through; the close box asks
// as Exit does. Each window brings its table, its frames and commands, and
// how it is laid out for the data.
#include <QAbstractTableModel>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crv/editors/site_editors/qt/cell_editing.h"
#include "crv/editors/site_file_editor.h"

class QGroupBox;
class QLineEdit;
class QTableView;

namespace crv::editors {

// The table both windows show: every cell centred, the first column (the
// fixed values or the row numbers) on grey, a value read out of range in red
// until it is corrected. Each table gives its texts, headings and marks.
class SiteEditorTable : public QAbstractTableModel {
public:
    QVariant data(const QModelIndex& index, int role) const override;
    // Everything shown anew (new data, other headings).
    void refresh() {
        beginResetModel();
        endResetModel();
    }

protected:
    virtual QString text(int row, int column) const = 0;
    virtual bool marked(int row, int column) const = 0;
};

class SiteEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    ~SiteEditorWindow() override;

    QTableView* grid() const { return grid_; }
    CellEditing& cells() { return *cells_; }
    QLineEdit* descriptionBox() const { return description_; }
    QAction* action(const QString& name) const;

    // Lays the window out for the editor's current choices.
    virtual void SetUpForm() = 0;
    // Shows the editor's data.
    virtual void ShowData() = 0;
    // Commits whatever edit is open (a text box, then the cell); false when
    // its value is invalid (its editor has the focus back).
    bool CommitEdit();

    // Hides the main window, shows `window` and returns when it has finished,
    // the main window shown again. `script` (tests) runs once it is shown.
    static void runUntilFinished(SiteEditorWindow& window, QWidget* mainWindow, const std::function<void()>& script);

signals:
    // The editor has closed (Exit, or the close box answered).
    void finished();

protected:
    SiteEditorWindow(SiteEditorHost& host, QWidget* parent);

    virtual SiteFileEditor& fileEditor() = 0;
    // Checks and stores the text of one of the window's text boxes; false
    // (after the check's message) when it is invalid. The description is
    // the editor's; a window with more boxes commits its own.
    virtual bool commitBoxText(QLineEdit* box, std::string& text, const std::string& before);

    // The cell editor over the table, once the table has its model; the
    // window's text boxes are committed before the table takes an edit.
    void startCells(CellEditing::Hooks hooks);
    // A text box beside the description: Enter commits it and moves on,
    // Escape puts its text back, a character the files cannot hold is refused.
    void addTextBox(QLineEdit* box);
    // The table on the left (`tableStretch`), on the right the description
    // and below it `frames` (`sideStretch`).
    void layOut(const std::vector<QWidget*>& frames, int tableStretch, int sideStretch);

    struct Command {
        QString text;
        const char* name;  // the action's object name, by which tests find it
        std::function<bool()> run;
    };
    // The menus: File with New, Open..., `fileCommands`, Save..., Exit; then
    // `ownCommands` on the menu bar, then Help.
    void addMenus(const std::vector<Command>& fileCommands, const std::vector<Command>& ownCommands);
    // A command: the open edit committed, then `command`; the data shown
    // again when it went through, else the caption brought up to date.
    void runCommand(const std::function<bool()>& command);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool commitBox(QLineEdit* box);

    SiteEditorHost& host_;
    QTableView* grid_ = nullptr;
    std::unique_ptr<CellEditing> cells_;
    QGroupBox* descriptionFrame_ = nullptr;
    QLineEdit* description_ = nullptr;
    std::vector<QLineEdit*> boxes_;
    QLineEdit* activeBox_ = nullptr;
    QString boxBefore_;
    bool closing_ = false;
};

}  // namespace crv::editors
