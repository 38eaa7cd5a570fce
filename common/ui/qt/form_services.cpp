#include "crv/common/ui/qt/form_services.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QWindow>

#include "crv/common/dialog_services.h"
#include "crv/common/ui/qt/keep_on_screen.h"

namespace crv::common::ui {

namespace {

// A window that opens another, with its frame as the window system has it
// now: the widget's own record of the frame is renewed only when the window
// moves, and one hidden and shown again in the same place has none.
QRect frameOf(const QWidget* window) {
    // (A window Qt counts as shown while it waits off the screen for the
    // user has no place of its own on the screen yet: its widget's.)
    const QWindow* handle = window->windowHandle();
    return handle && handle->isVisible() ? handle->frameGeometry() : window->frameGeometry();
}

// Moves the window's frame to `at`. Qt takes the position of a window not
// yet made for its frame's, but that of a window already made (a message
// box as it is shown) for the window's own corner plus the frame it has on
// record, which is none until the window moves once framed: the frame the
// window has (a shown one) or will get (its owner's) is counted in.
void moveFrameTo(QWidget* window, const QWidget* owner, QPoint at) {
    const QPoint recorded = window->geometry().topLeft() - window->pos();
    const QPoint framed = window->geometry().topLeft() - frameOf(window).topLeft();
    if (window->isVisible() && !framed.isNull())
        at += framed - recorded;
    else if (window->testAttribute(Qt::WA_WState_Created) && recorded.isNull() && owner && !owner->isMinimized())
        at += owner->geometry().topLeft() - frameOf(owner).topLeft();
    window->move(at);
}

// The size a window will have with its frame. A window not yet shown has
// no frame; it gets the frame of the window that opens it from the same
// window manager, so that one's decorations are counted in: a window as
// tall as the screen keeps its bottom edge on it too.
QSize outerSize(QWidget* window, const QWidget* owner) {
    // The window is as wide as its title before it is measured.
    fitTitle(*window);
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    // A window whose layout sets its size (to its texts) takes it now.
    if (QLayout* layout = window->layout()) layout->activate();
    QSize size = window->frameGeometry().size();
    if (owner && !owner->isMinimized() && window->frameGeometry() == window->geometry()) {
        const QRect outer = frameOf(owner);
        const QRect inner = owner->geometry();
        size += QSize(outer.width() - inner.width(), outer.height() - inner.height());
    }
    return size;
}

// What a window was placed over: its owner and where that one stood then.
// A window placed over a window the window manager has not framed yet (shown
// a moment ago, or moved as it was hidden) is placed over a passing or stale
// place of it; once both are on the screen the owner's true place is known.
class PlacedOver : public QObject {
public:
    PlacedOver(QWidget* window, QWidget* owner, bool centred)
        : QObject(window), owner(owner), ownerFrame(frameOf(owner)), centred(centred) {
        setObjectName(QString::fromLatin1(kName));
    }
    static PlacedOver* of(const QWidget* window) {
        // Found by its name: it is the only child so named.
        return static_cast<PlacedOver*>(
            window->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
    }
    static void mark(QWidget* window, QWidget* owner, bool centred) {
        delete of(window);
        if (owner) new PlacedOver(window, owner, centred);
    }
    static constexpr const char* kName = "crvPlacedOver";
    QPointer<QWidget> owner;
    QRect ownerFrame;
    bool centred;
};

}  // namespace

void placeAgainOnScreen(QWidget* window) {
    if (!window) return;
    PlacedOver* placed = PlacedOver::of(window);
    if (!placed) return;
    const QPointer<QWidget> owner = placed->owner;
    const QRect then = placed->ownerFrame;
    const bool centred = placed->centred;
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    // An owner hidden meanwhile (a window taking its place) or not on the
    // screen yet tells nothing new.
    if (!owner || !owner->isVisible() || owner->isMinimized() || !ownerHandle || !ownerHandle->isExposed()) return;
    delete placed;
    if (frameOf(owner) == then) return;
    if (centred)
        centreOver(window, owner);
    else
        PlaceForm(window, owner);
}

void centreOver(QWidget* window, QWidget* owner) {
    if (!window) return;
    if (owner) owner = owner->window();
    PlacedOver::mark(window, owner, true);
    QScreen* screen = owner ? owner->screen() : window->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect frame(QPoint(0, 0), outerSize(window, owner));
    frame.moveCenter(owner ? frameOf(owner).center() : work.center());
    moveFrameTo(window, owner, keptInside(frame, work));
}

void PlaceForm(QDialog* dialog) {
    if (!dialog) return;
    PlaceForm(dialog, dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
}

void PlaceForm(QWidget* dialog, QWidget* main) {
    if (!dialog) return;
    PlacedOver::mark(dialog, main, false);
    const QSize size = outerSize(dialog, main);
    QScreen* screen = main ? main->screen() : dialog->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    // The common arithmetic, in pixels.
    crv::common::ScreenMetrics m;
    m.WorkAreaLeft = work.left();
    m.WorkAreaTop = work.top();
    m.WorkAreaWidth = work.width();
    m.WorkAreaHeight = work.height();
    crv::common::WindowRect mainRect{float(work.left()), float(work.top()), float(work.width()), float(work.height())};
    float statusHeight = 0;
    bool minimized = true;  // without a main window, nothing else moves
    if (main) {
        const QRect frame = frameOf(main);
        mainRect = {float(frame.left()), float(frame.top()), float(frame.width()), float(frame.height())};
        m.CaptionHeight = main->geometry().top() - frame.top();
        if (auto* mw = qobject_cast<QMainWindow*>(main)) {
            if (QWidget* bar = mw->menuWidget(); bar && bar->isVisible()) m.MenuHeight = bar->height();
            if (auto* status = mw->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
                status && status->isVisible())
                statusHeight = float(status->height());
        }
        minimized = main->isMinimized();
    }
    const auto placed =
        crv::common::PlaceForm(mainRect, minimized, statusHeight, float(size.width()), float(size.height()), m);
    moveFrameTo(dialog, main, QPoint(qRound(placed.dialogLeft), qRound(placed.dialogTop)));
    if (main && placed.moveMain) moveFrameTo(main, nullptr, QPoint(qRound(placed.mainLeft), qRound(placed.mainTop)));
}

void PaintGradient(QPainter& painter, const QRect& area, const QColor& top, const QColor& bottom) {
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    painter.fillRect(area, g);
}

void PaintGradient(QPainter& painter, const QRect& area) {
    if (area.isEmpty()) return;
    const int band = crv::common::gradientDrawWidth(area.height());
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i <= 240; ++i) {
        // Band i starts on its line and covers the next ones up to the
        // following band; the last is clipped to the area.
        const int y = area.top() + int(std::lround(double(i) * (area.height() - 1) / 240.0));
        const QRect r = QRect(area.left(), y, area.width(), band).intersected(area);
        painter.fillRect(r, QColor(0, 0, 255 - i));
    }
    painter.restore();
}

static const char* const kNoValidation = "crvNoValidation";

void setCausesValidation(QWidget* widget, bool causes) {
    if (widget) widget->setProperty(kNoValidation, !causes);
}

bool causesValidation(const QWidget* widget) { return !widget || !widget->property(kNoValidation).toBool(); }

void fitFileDialog(QFileDialog* dialog) {
    if (!dialog) return;
    dialog->setViewMode(QFileDialog::Detail);
    QScreen* screen = dialog->parentWidget() ? dialog->parentWidget()->screen() : dialog->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog->resize(std::min(900, area.width() * 4 / 5), std::min(560, area.height() * 4 / 5));
    // Size, type and date as wide as their texts; the name gets the rest.
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
}

}  // namespace crv::common::ui
