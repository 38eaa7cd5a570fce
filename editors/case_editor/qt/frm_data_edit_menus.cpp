/*
 * Builds the editor window's menu bar and keeps it in step with the controller. Each menu command
 * calls one controller method and then afterCommand, which redraws the fields and the table, puts
 * the focus back and runs onClosed once the controller is closed. Menus and actions are kept in
 * maps under their object names, so refreshMenus and the test accessors can find them. Opening any
 * menu first commits the value being edited.
 */
#include "frm_data_edit.h"

// The case data editor's menu bar: the commands, their shortcuts, the recent
// files, and which of them the page shown allows.
#include <QAction>
#include <QMenuBar>

#include "crv/common/ui/qt/qt_text.h"
#include "crv/common/ui/qt/recent_files_menu.h"
#include "frm_data_edit_keys.h"

namespace crv::editors {

using namespace data_edit;
using crv::common::ui::toQt;

// refreshMenus finds these menus and actions by name, so this must run before the first
// refreshMenus.
void frmDataEdit::buildMenus() {
    auto addMenu = [this](const QString& name, const QString& title) {
        QMenu* m = menuBar()->addMenu(title);
        m->setObjectName(name);
        menus_[name] = m;
        return m;
    };
    // Makes an action, stores it under its name and binds its shortcut with window scope, so the
    // shortcut works from any widget in the window.
    auto add = [this](QMenu* m, const QString& name, const QString& text, const QKeySequence& key,
                      std::function<void()> f) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        // An empty key sequence means the command has no shortcut.
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // Every command is followed by afterCommand, so a command that changes fields, rows or the
        // closed flag shows its result at once.
        connect(a, &QAction::triggered, this, [this, f] {
            f();
            afterCommand();
        });
        actions_[name] = a;
        return a;
    };
    using C = CaseEditorController;
    QMenu* file = addMenu("mnuFile", "&File");
    add(file, "mnuFileOpen", "&Open...", QKeySequence("Ctrl+O"), [this] { c_.fileOpen(); });
    file->addSeparator();
    add(file, "mnuFileSave", "&Save", QKeySequence("Ctrl+S"), [this] { c_.fileSave(); });
    add(file, "mnuFileSaveAs", "Save &As...", {}, [this] { c_.fileSaveAs(); });
    file->addSeparator();
    add(file, "mnuFileRun", "Save, &Run Simulation", QKeySequence("Ctrl+R"), [this] { c_.fileRun(); });
    add(file, "mnuFileAuto", "Save, Run, and &Print", {}, [this] { c_.fileAuto(); });
    QAction* sep4 = file->addSeparator();
    sep4->setObjectName("mnuFileSep4");
    add(file, "mnuFileExit", "E&xit Editor", QKeySequence("Ctrl+Q"), [this] { c_.ExitEditor(); });
    // The recent files follow the program-wide list.
    auto* recent = new crv::common::ui::RecentFilesMenuSection(file, sep4, "mnuFileSep3");
    // The recent-file entries go into actions_ as well, so action() finds them by name like any
    // other command.
    for (int i = 0; i < crv::common::kRecentFileCount; ++i) actions_[recent->entry(i)->objectName()] = recent->entry(i);
    // A recent file is opened by path and then handled like any other command.
    connect(recent, &crv::common::ui::RecentFilesMenuSection::openRecentFile, this, [this](const QString& path) {
        c_.fileRecentPath(crv::common::ui::pathFromQt(path));
        afterCommand();
    });

    QMenu* select = addMenu("mnuSelect", "&Select");
    add(select, "mnuSelectTagAll", "&Tag All", QKeySequence("Ctrl+T"), [this] { c_.tagAll(); });
    add(select, "mnuSelectUntagAll", "&Untag All", QKeySequence("Ctrl+U"), [this] { c_.untagAll(); });
    add(select, "mnuSelectInvert", "&Invert Tags", {}, [this] { c_.invertTags(); });
    QMenu* insert = addMenu("mnuInsert", "&Insert/Delete");
    add(insert, "mnuInsertInsRow", "&Insert Row", QKeySequence("Shift+Ins"), [this] { c_.insertRow(); });
    insert->addSeparator();
    add(insert, "mnuInsertDelRow", "&Delete Row", QKeySequence("Shift+Del"), [this] { c_.deleteRow(); });
    add(insert, "mnuInsertDelTagged", "Delete Tagged Rows", QKeySequence("Ctrl+D"), [this] { c_.deleteTagged(); });
    QMenu* prop = addMenu("mnuProp", "&PropStatus");
    // The caption comes from the controller, and refreshMenus sets it again each time the state
    // may have changed.
    add(prop, "mnuPropToggle", toQt(c_.toggleCaption()), QKeySequence("Ctrl+A"), [this] { c_.propToggle(); });
    add(prop, "mnuPropProp", "Tagged Rows -> &Proponent", QKeySequence("Ctrl+P"), [this] { c_.propTagged("P"); });
    add(prop, "mnuPropNonProp", "Tagged Rows -> &Non-Proponent", QKeySequence("Ctrl+N"),
        [this] { c_.propTagged("N"); });
    add(prop, "mnuPropIgnore", "Tagged Rows -> &Ignore", QKeySequence("Ctrl+I"), [this] { c_.propTagged("I"); });
    QMenu* tools = addMenu("mnuTools", "&Tools");
    add(tools, "mnuToolsSort", "Sort", {}, [this] { c_.sortRows(); });
    add(tools, "mnuToolsImods", "Run Intermodulation Check", {}, [this] { c_.runCheck(); });
    add(tools, "mnuToolsDummy", "Use Dummy Values", {}, [this] { c_.useDummyValues(); });
    QAction* help = menuBar()->addAction("&Help");
    help->setObjectName("mnuHelp");
    actions_["mnuHelp"] = help;
    connect(help, &QAction::triggered, this, [this] {
        // Help opens only if the pending value commits, but afterCommand still runs so a failed
        // check is shown.
        if (c_.commitPending()) c_.help();
        afterCommand();
    });
    (void)sizeof(C);

    // Opening a menu first commits the pending value.
    for (auto& [name, m] : menus_) {
        connect(m, &QMenu::aboutToShow, this, [this] {
            c_.commitPending();
            afterCommand();
        });
    }
}

void frmDataEdit::refreshMenus() {
    // One flag turns the four row menus and each of their actions on or off. File and Help are not
    // affected.
    const bool rows = c_.menusEnabled();
    for (const char* m : {"mnuSelect", "mnuInsert", "mnuProp", "mnuTools"}) {
        menus_[m]->setEnabled(rows);
        for (QAction* a : menus_[m]->actions()) a->setEnabled(rows);
    }
    // These two also need their own state flags. They are set after the loop so that they override
    // what the loop set.
    actions_["mnuToolsImods"]->setEnabled(rows && c_.state.imodsEnabled);
    actions_["mnuToolsDummy"]->setEnabled(rows && c_.state.dummyEnabled);
    actions_["mnuPropToggle"]->setText(toQt(c_.toggleCaption()));
    // The title follows the controller's caption each time this runs.
    setWindowTitle(crv::common::ui::displayToQt(c_.caption()));
}

}  // namespace crv::editors
