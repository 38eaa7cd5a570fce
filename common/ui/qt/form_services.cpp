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
#include <QRect>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>

#include "crv/common/dialog_services.h"
#include "crv/common/ui/qt/keep_on_screen.h"

namespace crv::common::ui {

namespace {

// Moves the window's frame to `at`. Qt takes the position of a window not
// yet made for its frame's, but that of a window already made (a message
// box as it is shown) for the window's own corner until it knows the frame:
// there the frame the window will get (its owner's) is counted in.
void moveFrameTo(QWidget* window, const QWidget* owner, QPoint at) {
    if (window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() == window->geometry() && owner &&
        !owner->isMinimized())
        at += owner->geometry().topLeft() - owner->frameGeometry().topLeft();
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
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        size += QSize(outer.width() - inner.width(), outer.height() - inner.height());
    }
    return size;
}

}  // namespace

void centreOver(QWidget* window, QWidget* owner) {
    if (!window) return;
    if (owner) owner = owner->window();
    QScreen* screen = owner ? owner->screen() : window->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect frame(QPoint(0, 0), outerSize(window, owner));
    frame.moveCenter(owner ? owner->frameGeometry().center() : work.center());
    moveFrameTo(window, owner, keptInside(frame, work));
}

void PlaceForm(QDialog* dialog) {
    if (!dialog) return;
    PlaceForm(dialog, dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
}

void PlaceForm(QWidget* dialog, QWidget* main) {
    if (!dialog) return;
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
        const QRect frame = main->frameGeometry();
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
    if (main && placed.moveMain) main->move(qRound(placed.mainLeft), qRound(placed.mainTop));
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
