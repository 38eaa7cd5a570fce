/*
 * Builds the plot parameters and display options windows as thin Qt views over their controllers,
 * and runs each modally. In the parameters dialog every spin box, swatch press, drag, drop and key
 * goes to the PlotParametersController first, and refresh() then repaints labels, swatches and
 * spin boxes from it, so the controller is the one source of the shown values. ModifyParameters
 * stores and saves only after an accepted run, and GetSettings merges the chosen options back
 * through settingsAfter. Both take an optional run callback in place of exec().
 */
#include "crv/viewers/plot_dialogs/qt/plot_dialogs.h"

#include "crv/common/error_report.h"
#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/common/ui/qt/qt_text.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// The library is static: its help pages join the resources on first use.
static void initPlotDialogsHelp() { Q_INIT_RESOURCE(plot_dialogs_help); }

namespace crv::viewers {

namespace {
// MIME type of a swatch drag; its payload is the dragged swatch's index as decimal text, so only
// drags started by a swatch are accepted.
const char* const kSwatchMime = "application/x-corvane-swatch";

// The colour is packed with red in the low byte: 0x00FF8000 gives rgb(0,128,255).
QString swatchStyle(std::uint32_t c, bool selected, bool moveMode) {
    const QString fill = QString("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
    // Unselected swatches get a thin gray border, the selected one a dotted border, and a thick
    // highlight border once move mode carries its colour.
    const QString border = !selected  ? "1px solid gray"
                           : moveMode ? "3px solid palette(highlight)"
                                      : "1px dotted black";
    return QString("QToolButton { background: %1; border: %2; }").arg(fill, border);
}
}  // namespace

// state_ keeps a reference to the application state for Restore Defaults, so that state must
// outlive the dialog.
PlotParametersDialog::PlotParametersDialog(const common::AppState& state, QWidget* parent)
    : QDialog(parent), controller_(state), state_(state) {
    setWindowTitle("CRV Plot Parameters");
    auto* colours = new QGroupBox("Plot &Colors");
    auto* grid = new QGridLayout(colours);
    for (int k = 0; k < common::kLevelClasses; ++k) {
        swatches_[k] = new QToolButton;
        swatches_[k]->setFixedSize(48, 22);
        swatches_[k]->setFocusPolicy(Qt::StrongFocus);
        swatches_[k]->installEventFilter(this);
        swatches_[k]->setAcceptDrops(true);
        intLabels_[k] = new QLabel;
        navLabels_[k] = new QLabel;
        // One row per class: navaid caption on the left, swatch in the middle, interference
        // caption on the right; the labels stay empty until the final refresh().
        grid->addWidget(navLabels_[k], k, 0);
        grid->addWidget(swatches_[k], k, 1);
        grid->addWidget(intLabels_[k], k, 2);
        connect(swatches_[k], &QToolButton::pressed, this, [this, k] {
            controller_.pressSwatch(k);
            refresh();
        });
    }
    // Builds one band's group box; its spin boxes land in spins_[first] and spins_[first + 1], the
    // slots spin() reads (0 and 1 for Interference, 2 and 3 for Navaid).
    auto band = [&](const QString& title, Band b, int first) {
        auto* box = new QGroupBox(title);
        auto* g = new QGridLayout(box);
        for (int i = 0; i < 2; ++i) {
            const BandValue which = i == 0 ? BandValue::Minimum : BandValue::Increment;
            auto* s = new QSpinBox;
            // Minimum runs -200..50 and Increment 1..25, the controller's own ranges, so the spin
            // box never offers a value the controller would have to hold.
            s->setRange(PlotParametersController::lowest(which), PlotParametersController::highest(which));
            // Set before the signal is connected, so loading the initial value does not call back
            // into the controller.
            s->setValue(controller_.value(b, which));
            spins_[first + i] = s;
            g->addWidget(new QLabel(i == 0 ? "Minimum" : "Increment"), i, 0);
            g->addWidget(s, i, 1);
            // Each edit goes through the controller and then refresh(), which rewrites the 14
            // captions from the new minimum or increment.
            connect(s, &QSpinBox::valueChanged, this, [this, b, which](int v) {
                controller_.setValue(b, which, v);
                refresh();
            });
        }
        return box;
    };
    auto* intFrame = band("Interference Level", Band::Interference, 0);
    navFrame_ = band("&Navaid Signal Level", Band::Navaid, 2);
    // The navaid frame is hidden, not left out, so spin() and label() still return widgets for it.
    navFrame_->setVisible(controller_.navaidBandVisible());
    // Without a parent until the layout takes them, as the frames: the Tab
    // order stays the order of the layout.
    using common::ui::DialogButtons;
    auto* buttons = new DialogButtons(Qt::Vertical, DialogButtons::Space::Before);
    auto* ok = buttons->addOk(nullptr);
    buttons->addCancel(nullptr);
    auto* defaults = buttons->add(new QPushButton("Restore &Defaults"), QDialogButtonBox::ResetRole);
    buttons->addHelp(nullptr);
    // Return on a swatch never reaches this default button, because eventFilter consumes it to
    // toggle move mode.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Defaults change only the controller's copies; the state itself changes only through
    // ApplyPlotParameters after OK.
    connect(defaults, &QPushButton::clicked, this, [this] {
        controller_.restoreDefaults(state_);
        refresh();
    });
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        // Registers the static library's help resources before the first help page is shown;
        // repeating it on later clicks is harmless.
        initPlotDialogsHelp();
        common::ui::showHelp(QStringLiteral("plot_parameters"));
    });
    auto* right = new QVBoxLayout;
    right->addWidget(intFrame);
    right->addWidget(navFrame_);
    right->addWidget(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(colours);
    top->addLayout(right);
    // Fills the empty labels and paints the swatches for the first time.
    refresh();
}

QSpinBox* PlotParametersDialog::spin(Band band, BandValue which) const {
    // Band picks the pair and value picks within it: Navaid Increment is 2 + 1 = 3.
    return spins_[(band == Band::Interference ? 0 : 2) + (which == BandValue::Minimum ? 0 : 1)];
}

// Repaints everything from the controller, so every handler only has to change the controller and
// then call this.
void PlotParametersDialog::refresh() {
    const auto ic = controller_.captions(Band::Interference);
    const auto nc = controller_.captions(Band::Navaid);
    for (int k = 0; k < common::kLevelClasses; ++k) {
        intLabels_[k]->setText(common::ui::toQt(ic[k]));
        navLabels_[k]->setText(common::ui::toQt(nc[k]));
        navLabels_[k]->setVisible(controller_.navaidBandVisible());
        swatches_[k]->setStyleSheet(
            swatchStyle(controller_.colour(k), controller_.selected() == k, controller_.moveMode()));
    }
    for (Band b : {Band::Interference, Band::Navaid})
        for (BandValue w : {BandValue::Minimum, BandValue::Increment}) {
            QSpinBox* s = spin(b, w);
            // The spin box is written only when it differs, under a signal blocker, so setValue
            // does not fire valueChanged, call controller_.setValue and recurse into refresh; this
            // is what shows Restore Defaults moving a spin box back, say from 6 to 3.
            if (s->value() != controller_.value(b, w)) {
                const QSignalBlocker block(s);
                s->setValue(controller_.value(b, w));
            }
        }
}

void PlotParametersDialog::dropSwatchOnto(int from, int to) {
    // The source index comes from drag data, so it is checked against the 14 classes; dropping a
    // swatch onto itself does nothing.
    if (from < 0 || from >= common::kLevelClasses || from == to) return;
    controller_.dropSwatch(from, to);
    // Focus follows the colour to the target, and its FocusIn selects that swatch.
    swatches_[to]->setFocus();
    refresh();
}

// Handles events only for the 14 swatches; every other watched object goes to the base filter.
bool PlotParametersDialog::eventFilter(QObject* watched, QEvent* event) {
    int k = -1;
    for (int i = 0; i < common::kLevelClasses; ++i)
        if (watched == swatches_[i]) k = i;
    if (k < 0) return QDialog::eventFilter(watched, event);
    // Dragging a swatch onto another exchanges their colours.
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        // exec() blocks until the drag ends; the event is consumed so the swatch does not also
        // handle the move.
        auto* drag = new QDrag(swatches_[k]);
        auto* mime = new QMimeData;
        mime->setData(kSwatchMime, QByteArray::number(k));
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
        return true;
    }
    // Only a swatch drag is accepted as a drop target; other data is refused, but the event is
    // still consumed.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->mimeData()->hasFormat(kSwatchMime)) e->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasFormat(kSwatchMime)) return true;
        dropSwatchOnto(e->mimeData()->data(kSwatchMime).toInt(), k);
        e->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        controller_.focusSwatch(k);
        refresh();
    } else if (event->type() == QEvent::FocusOut) {
        // Focus moving to another swatch (as the arrow keys do in move mode) keeps the selection
        // and move mode; only leaving the swatch column clears both.
        QWidget* next = QApplication::focusWidget();
        if (std::find(swatches_.begin(), swatches_.end(), next) == swatches_.end()) {
            controller_.focusLeftSwatches();
            refresh();
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A key can reach a swatch that is not the selected one, so that swatch is selected before
        // the controller acts on the key.
        if (controller_.selected() != k) controller_.focusSwatch(k);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            controller_.toggleMoveMode();
            refresh();
            // Consumed so that Return does not reach the swatch or the dialog's default OK button.
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Up is -1 and Down is +1; a negative result leaves the focus where it is.
            const int now = controller_.arrowOnSwatch(key == Qt::Key_Up ? -1 : +1);
            if (now >= 0) swatches_[now]->setFocus();
            refresh();
            return true;
        }
    }
    // Keys other than Return, Enter, Up and Down, such as Tab, go on to the swatch and the dialog
    // as usual.
    return QDialog::eventFilter(watched, event);
}

bool ModifyParameters(common::AppState& state, platform::SettingsStore& store, QWidget* parent,
                      const std::function<int(PlotParametersDialog&)>& run) {
    PlotParametersDialog dialog(state, parent);
    common::ui::PlaceForm(&dialog);
    const int result = run ? run(dialog) : dialog.exec();
    // Cancel, or closing the window, returns false with the state and the settings file left as
    // they were.
    if (result != QDialog::Accepted) return false;
    auto changed = ApplyPlotParameters(dialog.controller(), state, store);
    if (!changed) {
        // The new levels and colours are in use; the settings file that
        // could not keep them is named (exit tries them again).
        common::ShowUnexpectedError(common::ui::appPresenter(), "frmPlotPar", changed.error());
        // The error path returns true, since the state already holds the new values.
        return true;
    }
    return *changed;
}

// Each question is a frame of two radio buttons, with the first option checked at start; the asked
// flags only choose which frames are shown.
DisplayOptionsDialog::DisplayOptionsDialog(const DisplaySettings& asked, QWidget* parent) : QDialog(parent) {
    setWindowTitle(" Display Options");
    const DisplayOptionsLayout layout = layoutFor(asked);
    // second is a reference to the member pointer, so each call also fills printer_, decibels_ or
    // polar_, which chosen() reads.
    auto pair = [&](int i, const char* title, const char* a, const char* b, QRadioButton*& second) {
        frames_[i] = new QGroupBox(title);
        auto* v = new QVBoxLayout(frames_[i]);
        auto* first = new QRadioButton(a);
        second = new QRadioButton(b);
        first->setChecked(true);
        v->addWidget(first);
        v->addWidget(second);
    };
    pair(0, "Destination", "Screen", "Printer", printer_);
    pair(1, "Field Strength", "Linear Scale", "dB Scale", decibels_);
    pair(2, "Plot Type", "Rectangular", "Polar", polar_);
    frames_[0]->setVisible(layout.showDestination);
    frames_[1]->setVisible(layout.showFieldStrength);
    frames_[2]->setVisible(layout.showPlotType);
    auto* left = new QVBoxLayout;
    for (auto* f : frames_) left->addWidget(f);
    left->addStretch();
    using common::ui::DialogButtons;
    auto* buttons = new DialogButtons(Qt::Vertical, DialogButtons::Space::After);
    buttons->addOkCancelHelp(nullptr).ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { common::ui::showHelp(QString()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(buttons);
}

// Each flag is true when the second option is checked: Printer, dB Scale, Polar; a hidden frame
// still gives false.
DisplaySettings DisplayOptionsDialog::chosen() const {
    return {printer_->isChecked(), decibels_->isChecked(), polar_->isChecked()};
}

void GetSettings(bool& canceled, DisplaySettings& settings, QWidget* parent,
                 const std::function<int(DisplayOptionsDialog&)>& run) {
    DisplayOptionsDialog dialog(settings, parent);
    // Sized to the visible frames before PlaceForm, so the window is placed at its final size.
    dialog.adjustSize();
    common::ui::PlaceForm(&dialog);
    const int result = run ? run(dialog) : dialog.exec();
    // Any result other than Accepted counts as cancelled, and settingsAfter then decides what is
    // written back.
    canceled = result != QDialog::Accepted;
    settings = settingsAfter(canceled, settings, dialog.chosen());
}

}  // namespace crv::viewers
