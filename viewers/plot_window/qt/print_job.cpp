/*
 * Prints one plot page per job. beginPrintJob names the document and takes the next output file,
 * and printerPage reads the paper and its unprintable edge in device pixels. printPlotPage hands
 * these, with room for an optional note, to plotPrintTarget, which gives the rectangle the
 * metafile is played into. A painter that cannot begin or end comes back as an error naming the
 * job.
 */
#include "crv/viewers/plot_window/qt/print_job.h"

#include "crv/common/drawing/qt/qt_output.h"
#include "crv/common/ui/qt/printing.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/viewers/plot_window_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace crv::viewers {

QString beginPrintJob(QPrinter& printer, const std::string& documentName) {
    printer.setDocName(common::ui::displayToQt(documentName));  // names a file
    return common::ui::nextPrintFile(printer);
}

PrinterPage printerPage(const QPrinter& printer) {
    const int res = printer.resolution();
    QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(res);
    // The unprintable edge is the layout's minimum margin.
    layout.setMinimumMargins(layout.minimumMargins());
    layout.setMargins(layout.minimumMargins());
    const QMargins edge = layout.marginsPixels(res);
    PrinterPage p;
    p.dpiX = res;
    p.dpiY = res;
    p.paperWidth = paper.width();
    p.paperHeight = paper.height();
    p.offX = edge.left();
    p.offY = edge.top();
    return p;
}

platform::Expected<void> printPlotPage(QPrinter& printer, const common::EnhancedMetafile& metafile,
                                       const std::string& jobName, const std::string& note) {
    const PrinterPage page = printerPage(printer);
    // The page is read before the job begins.
    beginPrintJob(printer, jobName);
    // With full-page painting the origin is the paper's corner, so the printable-area offsets from
    // printerPage apply as they are.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return platform::makeError("The printer could not start \"" + jobName + "\".");
    // The note's line, half a line apart from the page, is taken from the
    // page's height only when there is a note: every other page prints as it
    // always has.
    QFont font(common::substituteFace("Arial"));
    font.setPointSizeF(10);
    const QFontMetricsF fm(font, &printer);
    // For example, a line spacing of 50 device pixels reserves 75: one line and the half-line gap.
    const double noteHeight = note.empty() ? 0.0 : 1.5 * fm.lineSpacing();
    const PrintRect r =
        plotPrintTarget(page.dpiX, page.dpiY, page.paperWidth, page.paperHeight, page.offX, page.offY, noteHeight);
    common::PlayEnhMetafile(painter, metafile, QRectF(r.left, r.top, r.width, r.height));
    if (!note.empty()) {
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The baseline sits half a line below the page plus the font's ascent, so the text's top
        // is half a line under the page.
        painter.drawText(QPointF(r.left, r.top + r.height + 0.5 * fm.lineSpacing() + fm.ascent()),
                         common::ui::displayToQt(note));
    }
    if (!painter.end()) return platform::makeError("The printer could not finish \"" + jobName + "\".");
    return {};
}

}  // namespace crv::viewers
