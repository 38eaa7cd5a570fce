/*
 * Runs one session of the case data editor and returns its exit code. It fills EditorServices from
 * the environment, falling back to Qt file dialogs, the help viewer and the wait cursor where the
 * environment gives none. Then it builds the controller and its window and reads the first case.
 * It hides the main window and runs a local event loop until the window reports it closed. A
 * failed open or an exception is reported through the presenter and gives exit code 1, and the
 * main window is shown again on every path.
 */
#include "crv/editors/case_editor/qt/edit_data_file.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>

#include "crv/common/error_report.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/keyboard_rule.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/common/ui/qt/recent_files_menu.h"
#include "frm_data_edit.h"

CRV_HELP_RESOURCE(case_editor_help)

namespace crv::editors {

using crv::common::ui::pathFromQt;
using crv::common::ui::pathToQt;

std::string caseEditorHelpTopic(int topic) {
    // Topics 16..19 map to pages 1..4 and any other topic falls back to page 1: 18 gives
    // "case_editor_page3", 5 gives "case_editor_page1".
    const int page = topic >= 16 && topic <= 19 ? topic - 15 : 1;
    return "case_editor_page" + std::to_string(page);
}

int EditDataFile(const CaseEditorEnvironment& env) {
    const FieldDictionary dictionary = FieldDictionary::forEdition(env.edition);
    EditorServices services;
    services.showFiles = env.showFiles;
    if (!services.showFiles) {
        // The reload flag is ignored here, so the dialog always starts in DataFolder; the folder
        // gets a trailing "/" to keep showFiles' contract of a folder ending in "/".
        services.showFiles = [&env](bool) -> std::optional<std::pair<std::string, std::string>> {
            const QString path =
                QFileDialog::getOpenFileName(nullptr, "Open", pathToQt(env.app.DataFolder), "Data Files (*.dat)");
            if (path.isEmpty()) return std::nullopt;
            const QFileInfo info(path);
            return std::make_pair(pathFromQt(info.absolutePath()) + "/", pathFromQt(info.fileName()));
        };
    }
    services.saveAs = [](const std::string& folder, const std::string& file) {
        QFileDialog dialog(nullptr, "Save As", pathToQt(folder), "Data Files (*.dat)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("dat");
        // Qt's own dialog replaces the native one only while CRV_PLAIN_DIALOGS is set in the
        // environment.
        dialog.setOption(QFileDialog::DontUseNativeDialog, qEnvironmentVariableIsSet("CRV_PLAIN_DIALOGS"));
        dialog.selectFile(pathToQt(file));
        // Cancelling, or accepting with no file, returns "", the value saveAs documents for a
        // cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return pathFromQt(dialog.selectedFiles().first());
    };
    services.showHelp = env.showHelp;
    if (!services.showHelp)
        services.showHelp = [](int topic) {
            crv::common::ui::showHelp(QString::fromStdString(caseEditorHelpTopic(topic)));
        };
    services.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    services.recentMenu = &crv::common::ui::RecentFilesNotifier::instance();
    // shown stays null until the window exists and is cleared once it is closed, so status texts
    // outside that span are dropped instead of reaching a destroyed window.
    frmDataEdit* shown = nullptr;
    services.status = [&shown](const std::string& text) {
        if (shown) shown->setStatus(crv::common::ui::displayToQt(text));
    };
    services.lldist = env.lldist;

    // Stays 1 on every path that fails before the controller's exit code is read.
    int exitCode = 1;
    // The wait cursor covers building the editor and reading the case; it is restored right after
    // the open, and in the catch if something throws first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CaseEditorController controller(dictionary, env.app, env.store, env.presenter, services);
        frmDataEdit window(controller);
        shown = &window;
        auto opened = controller.openInitialCase();
        QApplication::restoreOverrideCursor();
        if (!opened) {
            crv::common::ShowUnexpectedError(env.presenter, "EditDataFile", opened.error());
            if (env.mainWindow) env.mainWindow->show();
            return 1;
        }
        QEventLoop loop;
        // The local loop blocks here until the window closes, which lets EditDataFile return the
        // code only when the editing is done.
        window.onClosed = [&loop] { loop.quit(); };
        // Over the main window, as every window of the program is placed.
        crv::common::ui::PlaceForm(&window, env.mainWindow);
        if (env.mainWindow) env.mainWindow->hide();
        window.show();
        // In the main window's place, keyboard included (see DisplayPlots),
        // unless the user has turned to another program meanwhile (the
        // editor of a new case opens once its search has ended).
        crv::common::ui::bringToFront(&window);
        controller.ResetEditor();
        window.showCase();
        // If the controller already closed during ResetEditor or showCase, no close is left to
        // quit the loop, so exec is skipped.
        if (!controller.closed) loop.exec();
        exitCode = controller.exitCode;
        // The main window first: closing the editor while it is hidden would
        // close the program's last window and end the program.
        if (env.mainWindow) {
            env.mainWindow->show();
            crv::common::ui::bringToFront(env.mainWindow);
        }
        window.programClose = true;
        window.close();
        shown = nullptr;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        crv::common::ShowUnexpectedError(env.presenter, "EditDataFile", e.what());
        exitCode = 1;
    }
    // Shown again here as well, because after an exception the main window may still be hidden.
    if (env.mainWindow) env.mainWindow->show();
    // Lets the pending show and close events be handled before the caller continues.
    QApplication::processEvents();
    return exitCode;
}

}  // namespace crv::editors
