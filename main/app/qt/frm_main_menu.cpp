/*
 * Builds the main window's menus and sends each menu command to MainController, wrapping it in
 * guarded so that a thrown exception becomes a message, and usually in after so that menu enabling
 * is refreshed and the controller's follow-up is carried out. That follow-up is either closing the
 * window or opening the File menu on Display Results. Menu items are found again later by object
 * name through action, so the names given in addItem are what updateEnabling, startUp and the
 * tests depend on. The picture runs only while animation is on and the window is active;
 * changeEvent keeps that current. Closing asks the controller first, shuts down once, then emits
 * closed.
 */
#include "crv/main/app/qt/frm_main_menu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "crv/common/dialog_services.h"
#include "crv/common/error_report.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/keyboard_rule.h"
#include "crv/common/ui/qt/printing.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/main/app/qt/service_volume_view.h"

namespace crv::main::qt {

// The controller, state and presenter are held by reference, so each must outlive the window.
frmMainMenu::frmMainMenu(MainController& controller, crv::common::AppState& state,
                         crv::common::MessagePresenter& presenter, const std::string& caption, QWidget* parent)
    : QMainWindow(parent), controller_(controller), state_(state), presenter_(presenter) {
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(crv::common::ui::displayToQt(caption));
    // Parented to the window, so Qt deletes it with the window.
    picture_ = new ServiceVolumeView(this);
    setCentralWidget(picture_);
    statusBar()->setObjectName(QStringLiteral("sbrStatus"));
    statusBar()->setSizeGripEnabled(true);
    resize(640, 480);

    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    // Each command passes its item's object name to guarded, where it is used only in the error
    // message when the command throws.
    connect(
        addItem(fileMenu_, "mnuFileNew", QStringLiteral("&New Proponent..."), QKeySequence(QStringLiteral("Ctrl+N"))),
        &QAction::triggered, this,
        [this] { guarded(QStringLiteral("mnuFileNew"), [this] { after(controller_.FileNew()); }); });
    connect(
        addItem(fileMenu_, "mnuFileOpen", QStringLiteral("&Open Data File..."), QKeySequence(QStringLiteral("Ctrl+O"))),
        &QAction::triggered, this,
        [this] { guarded(QStringLiteral("mnuFileOpen"), [this] { after(controller_.FileOpen()); }); });
    fileMenu_->addSeparator();
    connect(addItem(fileMenu_, "mnuFileResults", QStringLiteral("&Display Results..."),
                    QKeySequence(QStringLiteral("Ctrl+D"))),
            &QAction::triggered, this, [this] {
                // FileResults gives no follow-up, but after(Nothing) still refreshes the enabling.
                guarded(QStringLiteral("mnuFileResults"), [this] {
                    controller_.FileResults();
                    after(AfterCommand::Nothing);
                });
            });
    // The recent-file section is given this named separator, which sits between Display Results
    // and Exit.
    QAction* exitSeparator = fileMenu_->addSeparator();
    exitSeparator->setObjectName(QStringLiteral("mnuFileSep3"));
    recent_ = new crv::common::ui::RecentFilesMenuSection(fileMenu_, exitSeparator);
    // The recent path arrives as a QString and is converted to the controller's path type inside
    // the guarded call.
    connect(recent_, &crv::common::ui::RecentFilesMenuSection::openRecentFile, this, [this](const QString& path) {
        guarded(QStringLiteral("mnuFileRecent"),
                [this, path] { after(controller_.OpenRecent(crv::common::ui::pathFromQt(path))); });
    });
    // Exit calls close directly without guarded; closeEvent then decides with the controller
    // whether the window may go.
    connect(addItem(fileMenu_, "mnuFileExit", QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Ctrl+Q"))),
            &QAction::triggered, this, &QWidget::close);

    navMenu_ = menuBar()->addMenu(QStringLiteral("&Navaid"));
    navMenu_->setObjectName(QStringLiteral("mnuNav"));
    connect(addItem(navMenu_, "mnuNavSelect", QStringLiteral("&Select Navaid...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuNavSelect"), [this] { after(controller_.NavSelect()); }); });
    connect(addItem(navMenu_, "mnuNavManual", QStringLiteral("&Manual Entry...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuNavManual"), [this] { after(controller_.NavManual()); }); });
    // Enabling is recomputed each time the menu opens, so Select Navaid follows navSelectEnabled
    // at that moment, for example once a navaid search file has appeared.
    connect(navMenu_, &QMenu::aboutToShow, this, &frmMainMenu::updateEnabling);

    QMenu* sim = menuBar()->addMenu(QStringLiteral("&Simulation"));
    connect(addItem(sim, "mnuSimRun", QStringLiteral("&Run Simulation...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuSimRun"), [this] { after(controller_.SimRun()); }); });
    connect(addItem(sim, "mnuSimAuto", QStringLiteral("Run, &Print Results...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuSimAuto"), [this] { after(controller_.SimAuto()); }); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    // Tools commands skip after: enabling is refreshed for them only when they throw.
    connect(addItem(tools, "mnuToolsPaths", QStringLiteral("&Location of Files...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuToolsPaths"), [this] { controller_.ToolsPaths(); }); });
    connect(addItem(tools, "mnuToolsDates", QStringLiteral("&Dates of Database Files")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuToolsDates"), [this] { controller_.ToolsDates(); }); });
    connect(addItem(tools, "mnuToolsPlotPar", QStringLiteral("&Plot Parameters...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuToolsPlotPar"), [this] { controller_.ToolsPlotPar(); }); });
    tools->addSeparator();
    connect(addItem(tools, "mnuToolsSimPts", QStringLiteral("&Simulation Test Points...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuToolsSimPts"), [this] { controller_.ToolsSimPts(); }); });
    connect(addItem(tools, "mnuToolsRadPat", QStringLiteral("&Radiation Patterns...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuToolsRadPat"), [this] { controller_.ToolsRadPat(); }); });
    connect(addItem(tools, "mnuToolsCalDat", QStringLiteral("&Calibration Data...")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuToolsCalDat"), [this] { controller_.ToolsCalDat(); }); });
    tools->addSeparator();
    connect(addItem(tools, "mnuToolsOptions", QStringLiteral("&Options...")), &QAction::triggered, this, [this] {
        guarded(QStringLiteral("mnuToolsOptions"), [this] {
            controller_.ToolsOptions();
            // Options may have changed state_.AnimationEnabled, so the flag is re-applied to the
            // picture at once.
            setAnimationEnabled(state_.AnimationEnabled);
        });
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(addItem(help, "mnuHelpShow", QStringLiteral("CRV &Help")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuHelpShow"), [this] { controller_.HelpShow(); }); });
    connect(addItem(help, "mnuHelpAbout", QStringLiteral("&About")), &QAction::triggered, this,
            [this] { guarded(QStringLiteral("mnuHelpAbout"), [this] { controller_.HelpAbout(); }); });

    // The controller calls these when its busy state changes and when it wants a repaint; both
    // lambdas capture this.
    controller_.busyChanged = [this] { updateEnabling(); };
    controller_.refresh = [this] { update(); };
}

// An empty shortcut, the default, leaves the action without one.
QAction* frmMainMenu::addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

// reportPrintedFiles runs only when the work returned normally.
void frmMainMenu::guarded(const QString& command, const std::function<void()>& work) {
    // A failure inside a command ends the command with a message, never the
    // program: nothing thrown may leave a Qt event handler.
    try {
        work();
        // A print job the command ran (Run, Print Results) says where its
        // files went once it is over.
        crv::common::ui::reportPrintedFiles(presenter_);
    } catch (const std::exception& e) {
        crv::common::ShowUnexpectedError(presenter_, crv::common::ui::fromQt(command), e.what());
        // after() was skipped by the throw, so enabling is refreshed here instead.
        updateEnabling();
    } catch (...) {
        crv::common::ShowUnexpectedError(presenter_, crv::common::ui::fromQt(command), "unknown error");
        updateEnabling();
    }
}

// findChild returns null when no child action has that name; the callers here dereference the
// result directly, so every name they pass must be one given by addItem or by the recent-file
// section.
QAction* frmMainMenu::action(const QString& name) const { return findChild<QAction*>(name); }

void frmMainMenu::startUp() {
    // The action's visibility and the help topic's hidden state are both set from the same
    // calibrationVisible() answer.
    action(QStringLiteral("mnuToolsCalDat"))->setVisible(controller_.calibrationVisible());
    // The help has no page for a tool this edition does not offer.
    crv::common::ui::setHelpTopicHidden(QStringLiteral("calibration_data"), !controller_.calibrationVisible());
    setAnimationEnabled(state_.AnimationEnabled);
    // The frame is centred on the screen's available area. For example, a 640x480 window on a
    // 1920x1040 area ends with its top-left corner near (640, 280).
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        move(r.topLeft());
    }
    // Called last so the menus start out matching the controller's state.
    updateEnabling();
}

// The flag is stored both here and in state_, so anything reading AppState sees the same value.
void frmMainMenu::setAnimationEnabled(bool enabled) {
    animationEnabled_ = enabled;
    state_.AnimationEnabled = enabled;
    updateAnimation();
}

// The picture runs only when animation is enabled and this is the active window.
void frmMainMenu::updateAnimation() { picture_->setRunning(animationEnabled_ && isActiveWindow()); }

// One idle flag gates the listed commands; the Tools items other than Location of Files and
// Options, the Help items and Display Results are never disabled here.
void frmMainMenu::updateEnabling() {
    const bool idle = controller_.commandsEnabled();
    for (const char* name :
         {"mnuFileNew", "mnuFileOpen", "mnuNavManual", "mnuSimRun", "mnuSimAuto", "mnuToolsPaths", "mnuToolsOptions"})
        action(QString::fromLatin1(name))->setEnabled(idle);
    // Every recent-file slot is set, whether or not it is currently visible.
    for (int i = 0; i < crv::common::kRecentFileCount; ++i) recent_->entry(i)->setEnabled(idle);
    // Select Navaid needs both idle and the controller's own condition.
    action(QStringLiteral("mnuNavSelect"))->setEnabled(idle && controller_.navSelectEnabled());
}

void frmMainMenu::after(AfterCommand result) {
    updateEnabling();
    if (result == AfterCommand::Close) {
        // A zero-delay timer lets the current menu handler return before closeEvent runs.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (result == AfterCommand::OpenResultsMenu) openResultsMenu();
}

// An open menu takes the keyboard and the mouse. After a run the File menu
// opens on Display Results once the user is in this window (at once when they
// are; after a run that ended while they worked in another program, when they
// come back by a click, the window manager, or, where the keyboard follows
// the pointer, by pointing at it) and what brought them back has reached the
// program, so that nothing of it closes the menu again. A menu they open
// themselves meanwhile goes first. The keyboard rule's unit keeps the wait.
void frmMainMenu::openResultsMenu() {
    crv::common::ui::whenUserIsIn(this, this, [this] {
        // The user comes first: nothing happens if the window is hidden, a popup is open, or the
        // menu bar already has an active item.
        if (!isVisible() || QApplication::activePopupWidget() || menuBar()->activeAction()) return;
        menuBar()->setActiveAction(fileMenu_->menuAction());
        fileMenu_->setActiveAction(action(QStringLiteral("mnuFileResults")));
        // The count rises only when setting the active actions actually showed the menu.
        if (!fileMenu_->isVisible()) return;
        ++resultsMenuOpenings_;
        crv::common::ui::ignoreRestingPointer(menuBar(), fileMenu_);
    });
}

void frmMainMenu::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Activation changes start or stop the picture through updateAnimation.
    if (event->type() == QEvent::ActivationChange) {
        updateAnimation();
    }
}

void frmMainMenu::closeEvent(QCloseEvent* event) {
    // A command still running (an engine call behind the progress window)
    // is asked to stop first; the window closes when it has returned.
    if (!controller_.requestClose()) {
        event->ignore();
        return;
    }
    // closing_ makes the shut-down steps run only once, even if the window is asked to close
    // again.
    if (!closing_) {
        closing_ = true;
        picture_->setRunning(false);
        controller_.Shutdown();
        // Every other visible top-level window is closed, so none outlives the main window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible()) w->close();
    }
    event->accept();
    // closed is emitted on every accepted close, not only on the first one.
    emit closed();
}

}  // namespace crv::main::qt
