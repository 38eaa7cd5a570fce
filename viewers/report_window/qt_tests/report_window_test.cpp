// The report viewer driven offscreen over the report of an engine run on the
// sample ILS case and over made-up long reports: paging, keys, printing to
// PDF (page count, footers, pictures of the pages), AutoPrint of several
// reports, Save As and a report that cannot be read. Pictures go to
// build/snapshots/viewers/.
#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/testing/files.h"
#include "crv/testing/qt/pdf.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"
#include "crv/viewers/report_window/qt/frm_report.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>

using namespace crv::common;
using namespace crv::viewers;
using crv::testing::pdfPages;
using crv::testing::pdfText;

namespace {

// Pictures printed through pdftoppm land in this folder. The saveSnapshot calls are given the same
// "viewers/" prefix inside their name instead.
QString snapDir() { return QString(CRV_SNAPSHOT_DIR) + "viewers/"; }

// Runs an outside tool and returns its standard output. If the tool does not finish within 60
// seconds or exits nonzero, it returns its standard error behind "FAILED: ", which is why callers
// test startsWith("FAILED").
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "FAILED: " + p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The bytes are written exactly as given, so the CRLF line ends, the form feeds and the single
// Windows-1252 byte reach the viewer unchanged.
void write(const QString& path, const QByteArray& bytes) {
    crv::testing::writeBytes(path.toStdString(), bytes.toStdString());
}

// The window always closes after the script, even when a check failed.
std::function<void(frmReport&)> closing(std::function<void(frmReport&)> script) {
    // A failed QCOMPARE or QVERIFY only returns from the script's own lambda, so the exit call
    // placed after it still runs.
    return [script](frmReport& w) {
        script(w);
        w.mnuFileExit_Click();
    };
}

}  // namespace

// Every slot drives DisplayReports on the run folder prepared once in initTestCase. services()
// replaces the presenter, the printer, the print dialog and the beep with stubs, so no slot waits
// on a person.
class ReportWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The run folder ends with a slash because the controller builds a report's path by plain
    // concatenation of folder and name.
    QString run_;
    // Records every message the viewer shows. init clears it, so each slot counts only its own
    // messages.
    crv::testing::RecordingPresenter presenter_;
    // One PDF printer is shared by all slots. Each print job writes to whatever output file name
    // is set on it at that moment.
    std::unique_ptr<QPrinter> pdf_;
    QString pdfDir_;
    // Counted by the beep stub and reset to zero before each slot.
    int beeps_ = 0;

    // A fresh set of services on each call. The print dialog stub accepts without touching the
    // page range, so a print uses the range the viewer offers. Slots then override getSettings,
    // shown, chooseFont and the other members on their own copy.
    ReportViewerServices services() {
        ReportViewerServices s;
        s.presenter = &presenter_;
        s.printer = pdf_.get();
        s.setUpPrinter = [](QWidget*, int&, int&) { return true; };
        s.beep = [this] { ++beeps_; };
        return s;
    }

    // Empties the PDF folder so that file counts and the numbered names such as "auto (2).pdf"
    // start from nothing. The output name set here is only a default that slots replace.
    void freshPdfFolder() {
        QDir(pdfDir_).removeRecursively();
        QDir().mkpath(pdfDir_);
        pdf_->setOutputFileName(pdfDir_ + "/first.pdf");
    }

private slots:
    // The order matters. Settings go into the temporary folder first. The sample program then
    // fills that folder, its ILS case is copied into run/ as Rfi.plt, and the engine runs on run/
    // from the temporary root, leaving Rfi.txt behind.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("CORVANE_SETTINGS", dir_.filePath("settings.ini").toUtf8());
        const std::string root = dir_.path().toStdString();
        // A nonzero exit fails the whole test case, because every slot depends on the files this
        // step writes.
        QCOMPARE(std::system((std::string(CRV_SAMPLE_EXE) + " '" + root + "' >/dev/null 2>&1").c_str()), 0);
        QDir().mkpath(dir_.filePath("run"));
        QVERIFY(QFile::copy(dir_.filePath("Data/SampleILS.dat"), dir_.filePath("run/Rfi.plt")));
        QCOMPARE(std::system(("cd '" + root + "' && " + CRV50_EXE + " --quiet run run >/dev/null 2>&1").c_str()), 0);
        run_ = dir_.filePath("run") + "/";
        QVERIFY(QFile::exists(run_ + "Rfi.txt"));
        // 120 numbered lines, a degree sign (Windows-1252) in the first.
        QByteArray longText = "Heading 275\xB0 true\r\n";
        for (int i = 2; i <= 120; ++i) longText += "line " + QByteArray::number(i) + "\r\n";
        write(run_ + "long.txt", longText);
        QByteArray many;
        // Each page is one line followed by a form feed, which ends the page. This gives 1200
        // pages, enough to need four-digit page numbers.
        for (int p = 1; p <= 1200; ++p) many += "page " + QByteArray::number(p) + "\r\n\f\r\n";
        write(run_ + "many.txt", many);
        pdfDir_ = dir_.filePath("pdf");
        // All slots print through this one printer: a high-resolution PDF on Letter paper.
        pdf_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf_->setOutputFormat(QPrinter::PdfFormat);
        pdf_->setPageSize(QPageSize(QPageSize::Letter));
        QDir().mkpath(snapDir());
    }

    void init() {
        presenter_.messages.clear();
        beeps_ = 0;
    }

    // The report of a run that did not finish says so in the title; the
    // text shown is the file's.
    void theTitleSaysWhenTheRunDidNotFinish() {
        // The mark only has to exist in the run folder. The controller checks for it once per
        // folder when the list is set.
        write(run_ + "Rfi.unfinished", "This run did not finish: case Rfi.plt, started 2026-01-02 03:04:05.\r\n");
        bool ran = false;
        ReportViewerServices s = services();
        s.shown = closing([&](frmReport& w) {
            ran = true;
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- Rfi.txt (unfinished run)"));
            QVERIFY(!w.textArea()->toPlainText().contains("unfinished"));
            QVERIFY(crv::testing::saveSnapshot(&w, "viewers/report_unfinished_run"));
        });
        DisplayReports(run_.toStdString(), "Rfi.txt", false, s);
        // The mark is removed right after DisplayReports, before any check in this slot can return
        // early, so later slots always see a finished run.
        QVERIFY(QFile::remove(run_ + "Rfi.unfinished"));
        QVERIFY(ran);
        QVERIFY(presenter_.messages.empty());
    }

    // Paper outlives the screen: every printed page of a report of a run that
    // did not finish says so in its footer, in the title's words, whether it
    // was printed without a window or from the viewer. A search report of
    // that folder, and the report of a folder without the mark, print as
    // ever.
    void printedPagesOfAnUnfinishedRunSaySoOnEveryPage() {
        // The first job auto-prints two reports from the marked folder, giving auto.pdf for
        // long.txt and "auto (2).pdf" for the search report.
        freshPdfFolder();
        write(run_ + "nav@QKV.txt", "navaid search\r\n");
        write(run_ + "Rfi.unfinished", "This run did not finish: case Rfi.plt, started 2026-01-02 03:04:05.\r\n");
        ReportViewerServices s = services();
        pdf_->setOutputFileName(pdfDir_ + "/auto.pdf");
        DisplayReports(run_.toStdString(), "long.txt|nav@QKV.txt", true, s);
        // Inside the window the output name is changed just before printing, so the window's job
        // writes window.pdf rather than overwriting auto.pdf.
        s.shown = closing([&](frmReport& w) {
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- long.txt (unfinished run)"));
            pdf_->setOutputFileName(pdfDir_ + "/window.pdf");
            w.mnuFilePrint_Click();
        });
        DisplayReports(run_.toStdString(), "long.txt", false, s);
        QVERIFY(QFile::remove(run_ + "Rfi.unfinished"));
        // With the mark gone the same report prints again, and its footers must no longer carry
        // the note.
        pdf_->setOutputFileName(pdfDir_ + "/finished.pdf");
        DisplayReports(run_.toStdString(), "long.txt", true, s);
        QVERIFY(QFile::remove(run_ + "nav@QKV.txt"));

        // The note arrives already escaped for the pattern. The footer must fill a whole line, for
        // example footer("", 2) matching "File:  long.txt   Page 2".
        auto footer = [](const QString& note, int page) {
            return QRegularExpression(QString("^\\s*File:\\s+long\\.txt%1\\s+Page\\s+%2\\s*$").arg(note).arg(page),
                                      QRegularExpression::MultilineOption);
        };
        // The job printed without a window and the job printed from the viewer must agree: three
        // pages, each with the note in its footer.
        for (const QString& pdf : {pdfDir_ + "/auto.pdf", pdfDir_ + "/window.pdf"}) {
            QCOMPARE(pdfPages(pdf), 3);
            for (int page = 1; page <= 3; ++page) {
                const QString text = pdfText(pdf, page);
                QVERIFY2(text.contains(footer(" \\(unfinished run\\)", page)), qPrintable(pdf + ":\n" + text));
            }
        }
        // The search report was the second report of the auto-print job, so it carries the " (2)"
        // suffix.
        const QString search = pdfText(pdfDir_ + "/auto (2).pdf", 1);
        QVERIFY2(search.contains("navaid search") && !search.contains("unfinished"), qPrintable(search));
        QCOMPARE(pdfPages(pdfDir_ + "/finished.pdf"), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(pdfDir_ + "/finished.pdf", page);
            QVERIFY2(text.contains(footer("", page)) && !text.contains("unfinished"), qPrintable(text));
        }
        // With -singlefile, pdftoppm writes a single PNG with no page-number suffix on its name.
        const QString pages = run("pdftoppm", {"-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile",
                                               pdfDir_ + "/window.pdf", snapDir() + "report_print_unfinished_run"});
        QVERIFY2(!pages.startsWith("FAILED"), qPrintable(pages));
    }

    void oneReportOpensDirectlyAndPagesThrough() {
        bool asked = false, ran = false;
        ReportViewerServices s = services();
        // A single report must open without the view-or-print question, so this stub failing to
        // run is what the test expects.
        s.getSettings = [&](bool&, DisplaySettings&) { asked = true; };
        s.shown = closing([&](frmReport& w) {
            ran = true;
            const ReportViewerController& c = w.controller();
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- Rfi.txt"));
            QCOMPARE(w.reportLabel()->text(), QString("Report 1 of 1"));
            QVERIFY(c.LinesPerPage() >= 1 && c.LinesPerPage() <= 58);
            QVERIFY(c.LinesPerPage() != 56 && c.LinesPerPage() != 57);
            QVERIFY(!w.prevPageButton()->isEnabled());
            QVERIFY(!w.prevReportButton()->isEnabled());
            QVERIFY(!w.nextReportButton()->isEnabled());
            // The report as the engine wrote it, page by page.
            QFile f(run_ + "Rfi.txt");
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The engine's report is read byte for byte as Latin-1, which is enough to compare its
            // first line with the screen text.
            const QString first = QString::fromLatin1(f.readLine()).trimmed();
            QVERIFY(w.textArea()->toPlainText().trimmed().startsWith(first));
            // A full page fits the text area without scrolling.
            QCOMPARE(w.textArea()->verticalScrollBar()->maximum(), 0);
            QCOMPARE(w.pageLabel()->text(), QString("Page 1 of %1").arg(c.PageCount()));
            QVERIFY(crv::testing::saveSnapshot(&w, "viewers/report_first_page"));
            // Page Up on the first page has nowhere to go, so it beeps once.
            QTest::keyClick(w.textArea(), Qt::Key_PageUp);
            QCOMPARE(beeps_, 1);
            // The loop moves to the last page. The key is sent to the Next Page button, and the
            // key still pages the report.
            for (int p = 2; p <= c.PageCount(); ++p) QTest::keyClick(w.nextPageButton(), Qt::Key_PageDown);
            QCOMPARE(c.CurrentPage(), c.PageCount());
            QVERIFY(!w.nextPageButton()->isEnabled());
            QTest::keyClick(&w, Qt::Key_PageDown);
            QCOMPARE(beeps_, 2);
            // Shift with Page Down moves between reports. With only one report there is none to
            // move to, so it beeps.
            QTest::keyClick(&w, Qt::Key_PageDown, Qt::ShiftModifier);  // the last report
            QCOMPARE(beeps_, 3);
            // Any modifier other than Shift makes the key do nothing, so the beep count stays at
            // 3.
            QTest::keyClick(&w, Qt::Key_PageDown, Qt::ControlModifier);  // does nothing
            QCOMPARE(beeps_, 3);
            QVERIFY(crv::testing::saveSnapshot(&w, "viewers/report_last_page"));
        });
        DisplayReports(run_.toStdString(), "Rfi.txt", false, s);
        QVERIFY(ran);
        QVERIFY(!asked);
        QVERIFY(presenter_.messages.empty());
        QVERIFY(crv::common::ui::helpTopics().contains("report_viewer"));
    }

    void twoReportsAskFirstAndShiftPagesMoveBetweenThem() {
        bool asked = false, ran = false;
        ReportViewerServices s = services();
        // asked is set only when the question opens with print selected and decibels and polar
        // plot off. The stub then answers "view", not "print".
        s.getSettings = [&](bool& canceled, DisplaySettings& d) {
            asked = d.printOut && !d.decibels && !d.polarPlot;
            canceled = false;
            d.printOut = false;
        };
        s.shown = closing([&](frmReport& w) {
            ran = true;
            QCOMPARE(w.reportLabel()->text(), QString("Report 1 of 2"));
            // Shift+Page Down moves to the second report and loads it on its first page.
            QTest::keyClick(w.textArea(), Qt::Key_PageDown, Qt::ShiftModifier);
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- long.txt"));
            QCOMPARE(w.reportLabel()->text(), QString("Report 2 of 2"));
            QCOMPARE(w.pageLabel()->text().left(7), QString("Page 1 "));
            QVERIFY(w.prevReportButton()->isEnabled());
            // The degree sign reads as one.
            QVERIFY(w.textArea()->toPlainText().startsWith(QString::fromUtf8("Heading 275\u00B0 true\n")));
            QVERIFY(crv::testing::saveSnapshot(&w, "viewers/report_second_report"));
            w.cmdPrevReprt_Click();
            QCOMPARE(w.reportLabel()->text(), QString("Report 1 of 2"));
        });
        DisplayReports(run_.toStdString(), "Rfi.txt|long.txt", false, s);
        QVERIFY(asked);
        QVERIFY(ran);
    }

    void pagesPast999AreReachable() {
        bool ran = false;
        ReportViewerServices s = services();
        s.shown = closing([&](frmReport& w) {
            ran = true;
            QCOMPARE(w.pageLabel()->text(), QString("Page 1 of 1200"));
            // It takes 1199 clicks to reach page 1200, and each click must move.
            for (int p = 2; p <= 1200; ++p) w.cmdNextPage_Click();
            QCOMPARE(w.pageLabel()->text(), QString("Page 1200 of 1200"));
            // The form feed ends every page after its single line, so the last page shows nothing
            // else.
            QCOMPARE(w.textArea()->toPlainText().trimmed(), QString("page 1200"));
        });
        DisplayReports(run_.toStdString(), "many.txt", false, s);
        QVERIFY(ran);
    }

    void printRangeInPrintedPagesWithFooters() {
        freshPdfFolder();
        int offeredFrom = 0, offeredTo = 0;
        ReportViewerServices s = services();
        // A to of 0 leaves the range the viewer offers unchanged. Setting from and to makes the
        // stub answer with that range instead.
        int from = 1, to = 0;
        s.setUpPrinter = [&](QWidget*, int& f, int& t) {
            offeredFrom = f;
            offeredTo = t;
            if (to > 0) {
                f = from;
                t = to;
            }
            return true;
        };
        // The stub doubles the pixel size, or uses 24 when the font has no pixel size because it
        // is sized in points.
        s.chooseFont = [](QWidget*, QFont& f) {
            f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 2 : 24);
            return true;
        };
        s.shown = closing([&](frmReport& w) {
            // A larger font: more screen pages than printed ones.
            w.mnuViewFont_Click();
            // The screen now holds fewer lines per page while the printed pages stay 58 lines
            // each. This is what shows that print ranges count printed pages.
            QVERIFY(w.controller().PageCount() > 3);
            // All pages: 120 lines are 58 + 58 + 4 printed lines.
            pdf_->setOutputFileName(pdfDir_ + "/all pages.pdf");
            w.mnuFilePrint_Click();
            // The offered range is 1 to 3, the printed page count, even though there are more
            // screen pages.
            QCOMPARE(offeredFrom, 1);
            QCOMPARE(offeredTo, 3);
            // Printed pages 2 to 3 only.
            from = 2;
            to = 3;
            pdf_->setOutputFileName(pdfDir_ + "/range.pdf");
            w.mnuFilePrint_Click();
        });
        DisplayReports(run_.toStdString(), "long.txt", false, s);
        // Each job writes the file it was given, and says so.
        const QString all = pdfDir_ + "/all pages.pdf";
        // Each of the two jobs reports the file it wrote, and nothing else is shown.
        QCOMPARE(int(presenter_.messages.size()), 2);
        QVERIFY(QString::fromStdString(presenter_.messages[0].text).contains(all));
        QVERIFY(QString::fromStdString(presenter_.messages[1].text).contains(pdfDir_ + "/range.pdf"));
        QCOMPARE(pdfPages(all), 3);
        QCOMPARE(pdfPages(pdfDir_ + "/range.pdf"), 2);
        // Footers: the file on the left, the page number on the right.
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(all, page);
            QVERIFY2(text.contains(QRegularExpression("File:\\s+long\\.txt")), qPrintable(text));
            QVERIFY2(text.contains(
                         QRegularExpression(QString("Page\\s+%1\\s*$").arg(page), QRegularExpression::MultilineOption)),
                     qPrintable(text));
            QVERIFY(text.contains(page == 1 ? "line 58" : page == 2 ? "line 116" : "line 120"));
            QVERIFY(!text.contains(page == 1 ? "line 59" : page == 2 ? "line 117" : "line 116"));
        }
        // Without -singlefile, pdftoppm numbers its PNGs report_print-1.png, report_print-2.png
        // and so on.
        const QString pages = run("pdftoppm", {"-png", "-r", "40", all, snapDir() + "report_print"});
        QVERIFY2(!pages.startsWith("FAILED"), qPrintable(pages));
        QVERIFY(QFile::exists(snapDir() + "report_print-1.png"));
        QVERIFY(QFile::exists(snapDir() + "report_print-3.png"));
    }

    void autoPrintWritesOneFilePerReport() {
        freshPdfFolder();
        pdf_->setOutputFileName(pdfDir_ + "/auto.pdf");
        ReportViewerServices s = services();
        bool asked = false;
        s.getSettings = [&](bool&, DisplaySettings&) { asked = true; };
        // Auto print asks neither the view-or-print question nor the print dialog. Either stub
        // running would set asked.
        s.setUpPrinter = [&](QWidget*, int&, int&) {
            asked = true;
            return true;
        };
        DisplayReports(run_.toStdString(), "Rfi.txt|long.txt|many.txt", true, s);
        // The second job finds auto.pdf already taken and writes "auto (4).pdf", the next free
        // number, rather than overwriting.
        DisplayReports(run_.toStdString(), "Rfi.txt", true, s);
        QVERIFY(!asked);
        QVERIFY(presenter_.messages.empty());
        // One job: the given file first, the later reports numbered beside it.
        QCOMPARE(QDir(pdfDir_).entryList({"*.pdf"}, QDir::Files, QDir::Name),
                 QStringList({"auto (2).pdf", "auto (3).pdf", "auto (4).pdf", "auto.pdf"}));
        QCOMPARE(pdfPages(pdfDir_ + "/auto (2).pdf"), 3);
        // Every page, also past 999.
        QCOMPARE(pdfPages(pdfDir_ + "/auto (3).pdf"), 1200);
        QVERIFY(pdfPages(pdfDir_ + "/auto.pdf") >= 1);
        // The result is not checked here; the picture is only there to be looked at.
        run("pdftoppm",
            {"-png", "-r", "40", "-f", "1", "-l", "1", pdfDir_ + "/auto.pdf", snapDir() + "report_autoprint_rfi"});
    }

    void printingFromTheQuestionPrintsEveryReport() {
        freshPdfFolder();
        ReportViewerServices s = services();
        int dialogs = 0;
        bool shown = false;
        s.getSettings = [](bool& c, DisplaySettings& d) {
            c = false;
            d.printOut = true;
        };
        // The stub accepts only when no page range is offered. A single dialog for a print of
        // several reports must come with no range.
        s.setUpPrinter = [&](QWidget*, int& f, int& t) {
            ++dialogs;
            return f == 0 && t == 0;  // no page range offered
        };
        s.shown = [&](frmReport&) { shown = true; };
        DisplayReports(run_.toStdString(), "Rfi.txt|long.txt", false, s);
        // One dialog covers both reports, and choosing print in the question means the window
        // never opens.
        QCOMPARE(dialogs, 1);
        QVERIFY(!shown);
        QCOMPARE(QDir(pdfDir_).entryList({"*.pdf"}).size(), 2);
        // Cancelled in the question or in the print dialog: nothing at all.
        freshPdfFolder();
        // First the print dialog is cancelled, then the question itself; neither may write a file
        // or open the window.
        s.setUpPrinter = [](QWidget*, int&, int&) { return false; };
        DisplayReports(run_.toStdString(), "Rfi.txt|long.txt", false, s);
        s.getSettings = [](bool& c, DisplaySettings&) { c = true; };
        DisplayReports(run_.toStdString(), "Rfi.txt|long.txt", false, s);
        QVERIFY(!shown);
        QCOMPARE(QDir(pdfDir_).entryList({"*.pdf"}).size(), 0);
    }

    void saveAsKeepsTheReportAndReportsFailures() {
        // The report's bytes are taken before any save, so the saves can be checked against them
        // afterwards.
        const QByteArray before = [&] {
            QFile f(run_ + "long.txt");
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        ReportViewerServices s = services();
        QString target;
        std::string proposedFolder, proposedName;
        // Records the folder and name the viewer proposes, and answers with whatever target the
        // script has set.
        s.saveFileName = [&](QWidget*, const std::string& folder, const std::string& name) {
            proposedFolder = folder;
            proposedName = name;
            return target.toStdString();
        };
        s.shown = closing([&](frmReport& w) {
            // This path names the report itself through a different string. Saving onto it must
            // leave the report's bytes intact.
            target = run_ + "./long.txt";  // the report itself
            w.mnuFileSave_Click();
            target = run_ + "copy.txt";
            w.mnuFileSave_Click();
            // A folder that does not exist makes the save fail. The failure is the one message
            // expected, and it names the path.
            target = run_ + "no/such/folder/copy.txt";
            w.mnuFileSave_Click();
        });
        DisplayReports(run_.toStdString(), "long.txt", false, s);
        QCOMPARE(QString::fromStdString(proposedName), QString("long.txt"));
        QCOMPARE(QString::fromStdString(proposedFolder), run_);
        QFile same(run_ + "long.txt"), copy(run_ + "copy.txt");
        QVERIFY(same.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(same.readAll(), before);
        QCOMPARE(copy.readAll(), before);
        // Successful saves say nothing, so the failed save is the only message.
        QCOMPARE(int(presenter_.messages.size()), 1);
        QVERIFY(QString::fromStdString(presenter_.messages[0].text).contains("no/such/folder"));
    }

    void anUnreadableReportIsReportedAndTheViewerStays() {
        ReportViewerServices s = services();
        bool ran = false;
        s.shown = closing([&](frmReport& w) {
            ran = true;
            // The unreadable first report leaves no pages at all, which gives "Page 1 of 0" and a
            // disabled Next Page button.
            QCOMPARE(w.pageLabel()->text(), QString("Page 1 of 0"));
            QVERIFY(!w.nextPageButton()->isEnabled());
            // Moving to the next report loads Rfi.txt even though the previous report failed to
            // load.
            w.cmdNextReprt_Click();
            QCOMPARE(w.reportLabel()->text(), QString("Report 2 of 2"));
            QVERIFY(w.pageLabel()->text().startsWith("Page 1 of "));
        });
        // Two reports mean the question is asked; this stub answers "view".
        s.getSettings = [](bool& c, DisplaySettings& d) {
            c = false;
            d.printOut = false;
        };
        DisplayReports(run_.toStdString(), "gone.txt|Rfi.txt", false, s);
        QVERIFY(ran);
        QCOMPARE(int(presenter_.messages.size()), 1);
        // The message names both the step that failed and the file it could not read.
        QVERIFY(QString::fromStdString(presenter_.messages[0].text).contains("LoadFile"));
        QVERIFY(QString::fromStdString(presenter_.messages[0].text).contains("gone.txt"));
    }

    void fileOpenReplacesTheListAndAFailedPrintIsReported() {
        ReportViewerServices s = services();
        std::optional<FileChoice> choice;
        // An empty choice means the open was cancelled, and the report list stays as it was.
        s.showFiles = [&](QWidget*, const std::string&) { return choice; };
        s.shown = closing([&](frmReport& w) {
            const int lines = w.controller().LinesPerPage();
            w.mnuFileOpen_Click();  // nothing chosen
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- Rfi.txt"));
            // A choice replaces the whole list; the viewer then shows the first report of the new
            // list.
            choice = FileChoice{run_.toStdString(), "long.txt|Rfi.txt"};
            w.mnuFileOpen_Click();
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- long.txt"));
            QCOMPARE(w.reportLabel()->text(), QString("Report 1 of 2"));
            // The lines per page must match the value taken before both opens.
            QCOMPARE(w.controller().LinesPerPage(), lines);  // the font and layout stay
            pdf_->setOutputFileName(dir_.filePath("missing/folder/x.pdf"));
            // An output folder that does not exist makes the print fail. PrintReport returns false
            // and reports one message naming itself.
            QVERIFY(!w.PrintReport(1, 3));
        });
        DisplayReports(run_.toStdString(), "Rfi.txt", false, s);
        QCOMPARE(int(presenter_.messages.size()), 1);
        QVERIFY(QString::fromStdString(presenter_.messages[0].text).contains("PrintReport"));
    }

    void fileOpenThroughTheProgramsBrowser() {
        AppState state;
        state.OutputFolder = run_.toStdString();
        // Every folder the browser might start in is the run folder, so the reports there are the
        // ones listed.
        state.DataFolder = state.UserFolder = state.OutputFolder;
        crv::common::ui::frmFileSel browser(state, &presenter_);
        int kind = 0;
        // The runner replaces the browser's own run. It records the file kind the viewer asked for
        // and presses OK at once.
        browser.setRunner([&](crv::common::ui::frmFileSel& d) {
            kind = d.FileKind();
            d.show();
            d.okButton()->click();  // "Rfi.txt" is chosen first among reports
        });
        ReportViewerServices s = services();
        s.fileBrowser = &browser;
        bool ran = false;
        s.shown = closing([&](frmReport& w) {
            ran = true;
            w.mnuFileOpen_Click();
            QCOMPARE(kind, 3);
            QCOMPARE(w.windowTitle(), QString(" CRV Report -- Rfi.txt"));
            QCOMPARE(w.reportLabel()->text(), QString("Report 1 of 1"));
        });
        DisplayReports(run_.toStdString(), "long.txt", false, s);
        QVERIFY(ran);
        QVERIFY(presenter_.messages.empty());
    }

    void aChosenFontPagesTheReportAgain() {
        ReportViewerServices s = services();
        s.chooseFont = [](QWidget*, QFont& f) {
            f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 2 : 24);
            return true;
        };
        s.shown = closing([&](frmReport& w) {
            const int before = w.controller().LinesPerPage();
            // The script moves to page 2 first, to show that a new font brings the view back to
            // page 1.
            w.cmdNextPage_Click();
            w.mnuViewFont_Click();
            // A bigger font fits fewer lines, unless the count was already at the floor of 1.
            QVERIFY(w.controller().LinesPerPage() < before || before == 1);
            QCOMPARE(w.controller().CurrentPage(), 1);
            // The repaginated page still fits the text area without scrolling.
            QCOMPARE(w.textArea()->verticalScrollBar()->maximum(), 0);
            QVERIFY(crv::testing::saveSnapshot(&w, "viewers/report_large_font"));
        });
        DisplayReports(run_.toStdString(), "long.txt", false, s);
    }
};

QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
