/*
 * The plot window: a fixed-size main window whose menus, buttons, page keys and right-click menus
 * drive a PlotWindowController, which holds the page list. The controller calls back into build to
 * draw pages, and pictureOf turns built pages into images cached by build id. ShowPlotPage is the
 * central path. It disables the controls, lets the controller build the page, refreshes the status
 * panels, prunes images of pages no longer built and re-enables the controls from the controller's
 * state. Page 0 is the legend throughout: it is built on demand, then shown, printed, saved or
 * copied like a page. Each service that is set replaces the default presenter, progress window,
 * printer, beep or dialog.
 */
#include "crv/viewers/plot_window/qt/frm_plot_screen.h"

#include "crv/common/drawing/qt/qt_output.h"
#include "crv/common/error_report.h"
#include "crv/common/text_utils.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/frm_progress.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/common/ui/qt/printing.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/viewers/plot_dialogs/qt/plot_dialogs.h"
#include "crv/viewers/plot_window/qt/print_job.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here at file scope. It
// registers the plot window's help resources before showHelp("plot_window") is called.
static void initPlotWindowHelp() { Q_INIT_RESOURCE(plot_window_help); }

namespace crv::viewers {

using namespace crv::common;

namespace {
// Designed sizes of the window, in pixels of a 96 dpi screen (twips / 15).
constexpr int kMargin = 16;            // 240 twips
// Fixed size of each of the three push buttons, also counted into the window's minimum width in
// layoutWindow.
constexpr int kPlotButtonWidth = 72;   // 1080 twips
constexpr int kPlotButtonHeight = 24;  // 360 twips
// Used as height over width: layoutWindow divides the page's height by it to get the page's width.
constexpr double kPageAspect = 1.308641975308642;
}  // namespace

// The gradient, the frame line and the page's drop shadow.
class PlotBackground : public QWidget {
public:
    // Mouse tracking lets moves without a pressed button reach mouseMoveEvent, so the readout
    // clears as the pointer leaves the page.
    explicit PlotBackground(frmPlotScreen* window) : QWidget(window), window_(window) { setMouseTracking(true); }
    // Set by the window's constructor to the page view; its geometry places the drop shadow.
    QWidget* page = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::PaintGradient(p, rect(), QColor(0, 0, 160), QColor(0, 0, 40));
        p.setPen(QPen(palette().color(QPalette::WindowText), 3));
        // A 3-pixel pen centred 3 pixels in from each edge keeps the whole frame line inside the
        // widget.
        p.drawRect(QRect(QPoint(3, 3), QPoint(width() - 4, height() - 4)));
        // The shadow is the page's rectangle shifted 4 pixels right and down (kMargin / 4). The
        // page widget paints over it, so only its right and bottom strips show.
        if (page) p.fillRect(page->geometry().translated(kMargin / 4, kMargin / 4), QColor(40, 40, 40));
    }
    void mouseMoveEvent(QMouseEvent*) override { window_->mouseOutsidePage(); }

private:
    frmPlotScreen* window_;
};

// The page picture: the current page's screen drawing, or a blank page.
class PlotPageView : public QWidget {
public:
    // Created without a parent; adding it to the background's grid layout makes it the
    // background's child.
    explicit PlotPageView(frmPlotScreen* window) : QWidget(), window_(window) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const PlotWindowController& c = window_->controller_;
        // Only a selected plot (CurrentPlot of 1 or more) that is built is drawn; otherwise the
        // page stays white. pictureOf renders and caches the image on first use.
        if (c.CurrentPlot() >= 1 && c.currentPage().Built) p.drawImage(0, 0, window_->pictureOf(c.CurrentPlot()));
    }
    // The position is in logical pixels of the view; mouseOverPage scales it by the view's size.
    void mouseMoveEvent(QMouseEvent* e) override { window_->mouseOverPage(e->position().toPoint()); }
    void leaveEvent(QEvent*) override { window_->mouseOutsidePage(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const PlotWindowController& c = window_->controller_;
        // The page's pop-up menu opens only over a built page and never while a build runs.
        if (e->button() == Qt::RightButton && c.CurrentPlot() >= 1 && c.currentPage().Built && !c.busy())
            window_->contextMenuAt(false, e->globalPosition().toPoint());
    }

private:
    frmPlotScreen* window_;
};

frmPlotScreen::frmPlotScreen(const PlotWindowServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services) {
    // Registered before the Help action below can be used.
    initPlotWindowHelp();
    setObjectName("frmPlotScreen");
    setWindowTitle(" CRV Plot");

    fileMenu_ = menuBar()->addMenu("&File");
    fileMenu_->addAction("&Open", QKeySequence("Ctrl+O"), this, [this] { FileOpen(); });
    fileMenu_->addAction("&Save to File", this, [this] { SavePlotPage(controller_.CurrentPlot()); });
    fileMenu_->addAction("&Print", QKeySequence("Ctrl+P"), this, [this] { PrintCommand(controller_.CurrentPlot()); });
    fileMenu_->addAction("E&xit", QKeySequence("Ctrl+Q"), this, [this] { Exit(); });
    editMenu_ = menuBar()->addMenu("&Edit");
    editMenu_->addAction("&Copy to Clipboard", this, [this] { CopyPlotPage(controller_.CurrentPlot()); });
    editMenu_->addAction("Plot &Parameters", this, [this] { PlotParameters(); });
    legendMenu_ = menuBar()->addMenu("&Legend");
    legendShow_ = legendMenu_->addAction("&Show", this, [this] { LegendShow(); });
    legendHideAct_ = legendMenu_->addAction("&Hide", this, [this] { LegendHide(); });
    // Show and Hide take turns in the menu: LegendShow and LegendHide swap which of the two is
    // visible.
    legendHideAct_->setVisible(false);
    // Page 0 is the legend; PrintPlot builds it through the controller when needed.
    legendMenu_->addAction("&Print", this, [this] { PrintCommand(0); });
    legendMenu_->addAction("Save to File", this, [this] {
        // ensureLegend builds the legend through build(0) when it is missing. If that fails or is
        // cancelled, nothing is saved.
        if (controller_.ensureLegend([this](int n) { return build(n); }, presenter())) SavePlotPage(0);
    });
    legendMenu_->addAction("Copy to Clipboard", this, [this] {
        if (controller_.ensureLegend([this](int n) { return build(n); }, presenter())) CopyPlotPage(0);
    });
    menuBar()->addAction("&Help", this, [] { ui::showHelp(QStringLiteral("plot_window")); });

    // One menu serves both the page and the legend. contextMenuAt records which one was clicked in
    // contextOnLegend_, and each action reads that flag when triggered.
    context_ = new QMenu("PlotContext", this);
    context_->addAction("Print", this, [this] { PrintCommand(contextOnLegend_ ? 0 : controller_.CurrentPlot()); });
    context_->addAction("Save to File", this, [this] {
        if (contextOnLegend_) {
            if (controller_.ensureLegend([this](int n) { return build(n); }, presenter())) SavePlotPage(0);
        } else {
            SavePlotPage(controller_.CurrentPlot());
        }
    });
    context_->addAction("Copy to Clipboard", this, [this] {
        if (contextOnLegend_) {
            if (controller_.ensureLegend([this](int n) { return build(n); }, presenter())) CopyPlotPage(0);
        } else {
            CopyPlotPage(controller_.CurrentPlot());
        }
    });
    ctxHideLegend_ = context_->addAction("Hide Legend", this, [this] { LegendHide(); });
    // Shown only for the legend's menu, by contextMenuAt.
    ctxHideLegend_->setVisible(false);

    auto* bg = new PlotBackground(this);
    background_ = bg;
    view_ = new PlotPageView(this);
    bg->page = view_;
    prev_ = new QPushButton("Previous");
    next_ = new QPushButton("Next");
    exit_ = new QPushButton("Exit");
    for (QPushButton* b : {prev_, next_, exit_}) {
        b->setFixedSize(kPlotButtonWidth, kPlotButtonHeight);
        // The filter sends Page Up and Page Down to keyPressEvent even while a button has the
        // focus, instead of letting the button take them.
        b->installEventFilter(this);
    }
    connect(prev_, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(next_, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(exit_, &QPushButton::clicked, this, [this] { Exit(); });
    // The page centred across the whole width; the buttons stacked at the
    // lower right in the space beside it.
    auto* grid = new QGridLayout(bg);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // Columns 0 and 2 stretch equally, so the page in column 1 stays centred across the whole
    // width and the buttons sit in column 2.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(view_, 0, 1, Qt::AlignCenter);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(kMargin);
    // The stretch above the buttons pushes them to the bottom of their column.
    buttons->addStretch();
    for (QPushButton* b : {prev_, next_, exit_}) buttons->addWidget(b, 0, Qt::AlignRight);
    grid->addLayout(buttons, 0, 2);
    setCentralWidget(bg);

    // A child of the background but outside the layout: it floats over the page's corner, placed
    // by layoutWindow, and is raised when shown.
    legend_ = new QLabel(bg);
    legend_->setObjectName("picLegend");
    legend_->setFrameShape(QFrame::Box);
    legend_->setScaledContents(false);
    legend_->hide();
    // The filter turns a right-click on the legend into the legend's pop-up menu.
    legend_->installEventFilter(this);

    // Four panels, in order: cursor readout, file, folder and plot number.
    for (int i = 0; i < 4; ++i) {
        status_[i] = new QLabel;
        status_[i]->setFrameShape(QFrame::Panel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(status_[i]);
    }
    statusBar()->setSizeGripEnabled(false);
    // Called last, because it measures the menu bar and status bar and sizes the page and the
    // legend.
    layoutWindow();
}

frmPlotScreen::~frmPlotScreen() = default;

QWidget* frmPlotScreen::pageView() const { return view_; }

void frmPlotScreen::layoutWindow() {
    // 98% of the work area's height; the page as tall as the client area
    // allows, in the page's proportions; at least 92% of its width.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024 by 768 work area is assumed.
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // For example, a work area 1040 high with a 30-pixel caption gives lround(1019.2) - 30 = 989.
    const int clientH = static_cast<int>(std::lround(0.98 * work.height())) - caption;
    const int avail = clientH - menuBar()->sizeHint().height() - statusBar()->sizeHint().height();
    // The page's height: what the menu and status bars leave, less a margin above and below, never
    // under 100. With bars of 25 each, 989 leaves 939, so p = 907 and q = lround(907 / 1.3086) =
    // 693.
    const int p = std::max(100, avail - 2 * kMargin);
    const int q = static_cast<int>(std::lround(p / kPageAspect));
    const int w =
        std::max(static_cast<int>(std::lround(0.92 * work.width())), q + 2 * (2 * kMargin + kPlotButtonWidth + 4));
    view_->setFixedSize(q, p);
    // The legend is 62.5% of the page in each direction.
    legend_->setFixedSize(static_cast<int>(std::lround(0.625 * q)), static_cast<int>(std::lround(0.625 * p)));
    setFixedSize(w, clientH);
    // Top-right corner of the window, 4 pixels in from the frame.
    legend_->move(w - legend_->width() - kMargin / 4, kMargin / 4);
    sizeStatusPanels();
    // pictureOf hands back this empty image for a page that is not built.
    blank_ = QImage();
}

// Status panels as shares of the width, the readout getting the most; the
// file and page panels always wide enough for their texts (the readout gives
// up what they need), the folder shortened to its panel.
void frmPlotScreen::sizeStatusPanels() {
    // The panels share the window's width less 24 pixels.
    const int bar = width() - 24;
    // Width that shows a panel's whole text: its advance rounded up, plus contents margins, twice
    // the label margin and 8 pixels.
    const auto fits = [](const QLabel* panel) {
        const QFontMetricsF fm(panel->font());
        const QMargins m = panel->contentsMargins();
        return static_cast<int>(std::ceil(fm.horizontalAdvance(panel->text()))) + m.left() + m.right() +
               2 * panel->margin() + 8;
    };
    const int file = std::max(static_cast<int>(bar * 0.17), fits(status_[1]));
    const int plot = std::max(static_cast<int>(bar * 0.12), fits(status_[3]));
    const int folder = static_cast<int>(bar * 0.26);
    // The readout takes what is left, but never less than 40. For example, with a bar of 1742 and
    // short texts: file 296, plot 209, folder 452, leaving 785 for the readout.
    status_[0]->setFixedWidth(std::max(40, bar - file - folder - plot));
    status_[1]->setFixedWidth(file);
    status_[2]->setFixedWidth(folder);
    status_[3]->setFixedWidth(plot);
}

// Pages are drawn in device pixels: on a screen scaled by 1.5 a page drawn
// at its size in logical pixels and scaled up would blur small labels into
// each other.
static PlotSurface deviceSurface(const QWidget* w) {
    const double ratio = w->devicePixelRatioF();
    // For example, a 693 by 907 view at ratio 1.5 is drawn on 1040 by 1361 pixels.
    return {static_cast<int>(std::lround(w->width() * ratio)), static_cast<int>(std::lround(w->height() * ratio))};
}
PlotSurface frmPlotScreen::pageSurface() const { return deviceSurface(view_); }
PlotSurface frmPlotScreen::legendSurface() const { return deviceSurface(legend_); }

MessagePresenter& frmPlotScreen::presenter() const {
    return services_.presenter ? *services_.presenter : ui::appPresenter();
}

ProgressDisplay& frmPlotScreen::progress() {
    if (services_.progress) return *services_.progress;
    // The window's own progress window is created on first use and kept. build looks up its
    // message label by name.
    if (!ownProgress_) ownProgress_ = std::make_unique<ui::frmProgress>(this);
    return *ownProgress_;
}

QPrinter& frmPlotScreen::printer() const { return services_.printer ? *services_.printer : ui::programPrinter(); }

void frmPlotScreen::beep() {
    if (services_.beep)
        services_.beep();
    else
        QApplication::beep();
}

// Draws page n (0 for the legend) on a surface in device pixels. The progress display is
// initialised before each build and removed after it.
BuiltPage frmPlotScreen::build(int n) {
    PlotBuildContext ctx;
    if (services_.state) {
        // Level bands and airspace case come from the program state only when a state was
        // supplied; otherwise the context keeps its defaults.
        ctx.bands = levelBandsOf(*services_.state);
        ctx.airspaceCase = services_.state->AirspaceCase;
    }
    ctx.geodesy = services_.geodesy;
    ProgressDisplay& bar = progress();
    ctx.progress = &bar;
    if (n == 0) {
        bar.Initialize("Processing plot legend");
    } else {
        // The folder is shortened to its line of the progress window's
        // message, measured in that label's font, so it never wraps mid-path.
        const QLabel* label =
            ownProgress_ && &bar == ownProgress_.get() ? ownProgress_->findChild<QLabel*>("lblMessage1") : nullptr;
        const QFontMetricsF fm(label ? label->font() : font());
        const double width = label ? std::max(label->minimumWidth(), label->contentsRect().width()) : 320;
        const auto measure = [&fm](std::string_view t) { return fm.horizontalAdvance(ui::displayToQt(t)); };
        const std::string folder =
            ShortenPath(measure, RemoveBackslash(controller_.PlotFolder()), width - measure("Folder:  "));
        bar.Initialize(controller_.progressMessage(n, folder));
    }
    BuiltPage b =
        buildPlotPage(controller_.PlotFolder(), n == 0 ? std::string() : controller_.page(n).FileName, n == 0,
                      controller_.decibels(), controller_.polar(), n == 0 ? legendSurface() : pageSurface(), ctx);
    bar.Remove();
    return b;
}

// Images are cached by build id, so a page that is built again gets a new image. pruneImages
// removes images whose id no page holds any more.
const QImage& frmPlotScreen::pictureOf(int n) {
    const PlotPage& p = controller_.page(n);
    if (!p.Built) return blank_;
    auto it = images_.find(p.buildId);
    if (it == images_.end()) {
        QImage image = renderPicture(p.picture, p.surface);
        // Shown at the widget's size, one image pixel to each device pixel.
        const QWidget* shownIn = n == 0 ? static_cast<const QWidget*>(legend_) : view_;
        // For example, a surface 1040 wide shown in a view 693 wide gives a ratio of about 1.5, so
        // the image paints at 693 logical pixels. max(1, ...) avoids a division by zero.
        image.setDevicePixelRatio(static_cast<double>(p.surface.widthPx) / std::max(1, shownIn->width()));
        it = images_.emplace(p.buildId, std::move(image)).first;
    }
    return it->second;
}

// Pictures of pages that were discarded or left the list go with them.
void frmPlotScreen::pruneImages() {
    std::set<std::uint64_t> live;
    // From 0 to PlotCount inclusive, so the legend's image is kept while the legend is built.
    for (int n = 0; n <= controller_.PlotCount(); ++n)
        if (controller_.page(n).Built) live.insert(controller_.page(n).buildId);
    for (auto it = images_.begin(); it != images_.end();)
        it = live.count(it->first) ? std::next(it) : images_.erase(it);
}

void frmPlotScreen::setPlots(const std::string& folder, const std::string& fileList) {
    // The legend is hidden before the list is replaced.
    LegendHide();
    controller_.setList(folder, crv::common::splitFileList(fileList));
    pruneImages();
}

void frmPlotScreen::setBusy() {
    // Help sits directly on the menu bar and stays usable during a build.
    for (QMenu* m : {fileMenu_, editMenu_, legendMenu_}) m->setEnabled(false);
    for (QPushButton* b : {prev_, next_, exit_}) b->setEnabled(false);
}

void frmPlotScreen::setReady() {
    fileMenu_->setEnabled(true);
    editMenu_->setEnabled(true);
    // The Legend menu follows the controller's state; for example, maps have no legend.
    legendMenu_->setEnabled(controller_.legendEnabled());
    prev_->setEnabled(controller_.previousEnabled());
    next_->setEnabled(controller_.nextEnabled());
    exit_->setEnabled(true);
    (next_->isEnabled() ? next_ : exit_)->setFocus();
}

void frmPlotScreen::updateStatus() {
    setWindowTitle(ui::displayToQt(controller_.caption()));
    status_[1]->setText(ui::displayToQt(controller_.statusFile()));
    status_[3]->setText(ui::toQt(controller_.statusPlot()));
    // Sized after the file and plot texts are set, because their panels widen to fit them. The
    // folder is then shortened to its panel's final width, less 8 pixels.
    sizeStatusPanels();
    // The folder is measured as it is shown: a name's UTF-8 characters whole.
    const QFontMetricsF fm(status_[2]->font());
    const auto measure = [&fm](std::string_view t) { return fm.horizontalAdvance(ui::displayToQt(t)); };
    const int panelWidth = status_[2]->width() - 8;
    status_[2]->setText(ui::displayToQt(controller_.statusFolder(measure, panelWidth)));
}

bool frmPlotScreen::ShowPlotPage() {
    // Returns true so that callers treat a page key or button press during a build as handled.
    if (controller_.busy()) return true;  // a second build never starts while one runs
    setBusy();
    view_->update();
    // The panels name the page being built while it is drawn (and the one
    // after it, when a build is cancelled and the page leaves the list).
    const bool shown = controller_.ShowPlotPage(
        [this](int n) {
            // Refreshed inside the callback so the panels already name the page being built.
            updateStatus();
            return build(n);
        },
        presenter());
    // Runs whether or not a page was shown, so images of pages that were dropped or discarded go
    // too.
    pruneImages();
    // Nothing left to show, for example because every page failed: the window asks to be closed.
    if (!shown) {
        closed_ = true;
        emit closed();
        return false;
    }
    updateStatus();
    view_->update();
    setReady();
    return true;
}

void frmPlotScreen::cmdNext_Click() {
    if (controller_.busy()) return;
    // The legend is hidden before moving; the page is shown only when the controller actually
    // moved.
    LegendHide();
    if (controller_.next()) ShowPlotPage();
}

void frmPlotScreen::cmdPrev_Click() {
    if (controller_.busy()) return;
    LegendHide();
    if (controller_.previous()) ShowPlotPage();
}

void frmPlotScreen::Exit() {
    closed_ = true;
    // The window itself stays open; whoever receives closed takes it down.
    emit closed();
}

void frmPlotScreen::closeEvent(QCloseEvent* event) {
    // Closing only asks DisplayPlots to end; it takes the window down.
    event->ignore();
    Exit();
}

void frmPlotScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        if (controller_.busy()) return;  // keys during a build are ignored
        const bool down = event->key() == Qt::Key_PageDown;
        // At either end of the list a page key only beeps, and nothing else changes.
        if (down ? !controller_.nextEnabled() : !controller_.previousEnabled()) {
            beep();
            return;
        }
        down ? cmdNext_Click() : cmdPrev_Click();
        return;
    }
    // Any other key goes to the normal handling.
    QMainWindow::keyPressEvent(event);
}

bool frmPlotScreen::eventFilter(QObject* watched, QEvent* event) {
    // Page Up and Page Down reach the window whichever button has the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp) {
            // The key is handled here and consumed, so the focused button never sees it.
            keyPressEvent(k);
            return true;
        }
    }
    if (watched == legend_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The legend's filter turns a right-click into the legend's pop-up menu.
        contextMenuAt(true, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The progress window is never hidden behind the page.
void frmPlotScreen::changeEvent(QEvent* event) {
    // The window's own progress window is raised whenever this window becomes active while it is
    // showing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ownProgress_ && ownProgress_->isVisible())
        ownProgress_->raise();
    QMainWindow::changeEvent(event);
}

void frmPlotScreen::mouseOverPage(QPoint pixel) {
    // Pixels map onto the page's 7.5 by 10 units, starting at 0.5. For example, pixel 346 of a
    // view 693 wide gives 0.5 + 7.5 × 346 / 693 ≈ 4.24.
    const double x = 0.5 + 7.5 * pixel.x() / std::max(1, view_->width());
    const double y = 0.5 + 10.0 * pixel.y() / std::max(1, view_->height());
    const auto text = controller_.cursorReadout(x, y, services_.geodesy);
    // A crosshair shows only where the controller has a readout; elsewhere the panel is cleared.
    view_->setCursor(text ? Qt::CrossCursor : Qt::ArrowCursor);
    status_[0]->setText(text ? "Cursor:  " + crv::common::ui::toQt(*text) : QString());
}

void frmPlotScreen::mouseOutsidePage() { status_[0]->clear(); }

void frmPlotScreen::contextMenuAt(bool onLegend, QPoint global) {
    contextOnLegend_ = onLegend;
    ctxHideLegend_->setVisible(onLegend);
    // popup does not block; the actions read contextOnLegend_ when triggered.
    context_->popup(global);
}

void frmPlotScreen::LegendShow() {
    if (controller_.busy()) return;
    setBusy();
    // setBusy and setReady bracket the build. If it fails or is cancelled, the legend stays hidden
    // and the menu unchanged.
    const bool built = controller_.ensureLegend([this](int n) { return build(n); }, presenter());
    if (built) {
        // pictureOf(0) sets the image's pixel ratio against the legend's width, so the pixmap
        // fills the label one device pixel to one image pixel.
        legend_->setPixmap(QPixmap::fromImage(pictureOf(0)));
        legend_->raise();
        legend_->show();
        legendHideAct_->setVisible(true);
        legendShow_->setVisible(false);
    }
    setReady();
}

void frmPlotScreen::LegendHide() {
    legend_->hide();
    legendShow_->setVisible(true);
    legendHideAct_->setVisible(false);
}

void frmPlotScreen::SavePlotPage(int n) {
    // Only the legend (0) or a listed page that is built can be saved.
    if (n < 0 || n > controller_.PlotCount() || !controller_.page(n).Built) return;
    const PlotPage& page = controller_.page(n);
    // A name derived from the page's file name; for example, 07____A2.plt becomes 07____A2.emf.
    const std::string proposed = PlotWindowController::saveName(page.FileName);
    std::string path;
    if (services_.saveFileName) {
        path = services_.saveFileName(this, controller_.PlotFolder(), proposed);
    } else {
        const QString chosen =
            QFileDialog::getSaveFileName(this, "Save As", ui::pathToQt(controller_.PlotFolder() + proposed),
                                         "Enhanced Metafiles (*.emf);;All Files (*)");
        path = ui::pathFromQt(chosen);
        // A name typed without a suffix gets .emf; for example, "plot" becomes "plot.emf". A name
        // with any suffix is kept as typed.
        if (!path.empty() && QFileInfo(chosen).suffix().isEmpty()) path += ".emf";
    }
    // An empty path means the choice was cancelled.
    if (path.empty()) return;
    // A save that fails says so; it leaves no file behind.
    if (auto saved = SaveEnhMetafile(*page.MetaFile, path); !saved) {
        presenter().present({saved.error(), "CRV Error", MessageIcon::Exclamation, MessageButtons::Ok});
    }
}

void frmPlotScreen::CopyPlotPage(int n) {
    if (n < 0 || n > controller_.PlotCount() || !controller_.page(n).Built) return;
    // The clipboard gets the metafile together with the page's raster picture.
    CopyPlotToClipboard(*controller_.page(n).MetaFile, pictureOf(n));
}

void frmPlotScreen::PrintCommand(int n) {
    if (controller_.busy()) return;
    // The printer set-up (the supplied one or the program's) comes first; cancelling it prints
    // nothing.
    const bool ok = services_.setUpPrinter ? services_.setUpPrinter(this) : ui::SetUpPrinter(this);
    if (!ok) return;
    PrintPlot(n);
    // Afterwards the presenter is told which files the printer output went to.
    ui::reportPrintedFiles(presenter());
}

bool frmPlotScreen::PrintPlot(int n) {
    // The controller supplies the page's metafile and builds the page first when needed.
    const auto metafile = controller_.metafileForPrint(
        n, [this](int k) { return build(k); }, presenter());
    if (!metafile) return false;  // cancelled or failed (reported): nothing printed
    try {
        // Errors come back either as an unexpected result or as an exception; both are shown as an
        // unexpected error of PrintPlot.
        if (auto printed = printPlotPage(printer(), *metafile, controller_.jobName(n), controller_.printNote(n));
            !printed) {
            ShowUnexpectedError(presenter(), "PrintPlot", printed.error());
            return false;
        }
    } catch (const std::exception& e) {
        ShowUnexpectedError(presenter(), "PrintPlot", e.what());
        return false;
    }
    return true;
}

void frmPlotScreen::PlotParameters() {
    if (controller_.busy()) return;
    bool changed = false;
    if (services_.modifyParameters) {
        // A supplied editor wins; otherwise the dialog runs only when both state and store are
        // supplied. Otherwise nothing changes.
        changed = services_.modifyParameters(this);
    } else if (services_.state && services_.store) {
        changed = ModifyParameters(*services_.state, *services_.store, this);
    }
    if (!changed) return;
    // Recorded before the pages are discarded, so that a legend that was showing is shown again
    // after the rebuild.
    const bool legendShown = legend_->isVisible();
    // Every simulation page and the legend are discarded first; the current
    // page is then drawn again with the new bands and colours.
    const bool rebuild = controller_.parametersChanged();
    pruneImages();
    // Only when the controller says the current page must be drawn again is it rebuilt; otherwise
    // a repaint suffices.
    if (rebuild) {
        ShowPlotPage();
    } else {
        view_->update();
    }
    if (legendShown) {
        LegendHide();
        // Hiding then showing builds the discarded legend again with the new parameters.
        LegendShow();
    }
}

void frmPlotScreen::FileOpen() {
    if (controller_.busy()) return;
    const std::optional<FileChoice> choice = services_.showFiles
                                                 ? services_.showFiles(this, controller_.PlotFolder())
                                                 : chooseFiles(services_.fileBrowser, 4, this, controller_.PlotFolder(),
                                                               "Plot Files (*.plt *.plx *.ptx);;All Files (*)");
    // A cancelled choice, or one whose list holds no names, leaves the current list as it is.
    if (!choice || crv::common::splitFileList(choice->names).empty()) return;
    setPlots(choice->folder, choice->names);
    ShowPlotPage();
}

}  // namespace crv::viewers
