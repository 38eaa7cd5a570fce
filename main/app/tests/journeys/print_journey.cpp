// Printing to a PDF file the user names: the sample case is run through
// Simulation > Run Simulation..., then File > Display Results... opens the
// report and a plot; each is printed through the print dialog to a file
// typed there. Exactly that file is written, it holds the pages, and the
// program says where it went. A plot is one page: no page range is offered.
// And Run, Print Results of two cases, one of whose case copy is changed by
// another program during its run: only the finished case prints, the other
// is named, and its results printed from the viewers say on every page that
// the run did not finish.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <fstream>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/testing/qt/pdf.h"
#include "journey_harness.h"

using crv::journeys::chooseInBrowser;
using crv::journeys::Journey;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::journeys::typeInto;
using crv::resources::Edition;
using crv::testing::pdfPages;
using crv::testing::pdfText;

namespace {

// The files in `folder`, names only.
QStringList filesIn(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name);
}

// Whether the print dialog lets the user pick pages: a range control that is
// shown and enabled.
bool offersPageRange(QWidget* dialog) {
    for (auto* radio : dialog->findChildren<QRadioButton*>())
        if (!radio->isHidden() && !radio->parentWidget()->isHidden() && radio->isEnabled() &&
            (radio->objectName() == QLatin1String("printRange") ||
             radio->objectName() == QLatin1String("pagesRadioButton")))
            return true;
    return false;
}

// In the print dialog: the file typed into its output file box, then Print.
void printTo(QWidget* dialog, const QString& pdf, bool& pagesOffered, const QString& picture) {
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    QVERIFY(file);
    QTRY_VERIFY(file->isEnabled());
    typeInto(file, pdf);
    pagesOffered = offersPageRange(dialog);
    saveScreen(picture);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QPushButton* print = buttons->button(QDialogButtonBox::Ok);
    QVERIFY(print);
    QTest::mouseClick(print, Qt::LeftButton);
}

// Watches the progress window and, once the A2/B2 step of `caseName` shows
// its result (the report then ends after its A2/B2 table, reading like a
// whole one), does what another program would: edits that run's case copy.
void editCopyDuringTheRun(QWidget* progress, const QString& caseName, const std::string& copy, bool& edited) {
    auto* poll = new QTimer(progress);
    QObject::connect(poll, &QTimer::timeout, progress, [=, &edited] {
        auto* step = progress->findChild<QLabel*>(QStringLiteral("lblMessage1"));
        auto* result = progress->findChild<QLabel*>(QStringLiteral("lblMessage2"));
        if (edited || !step || !result || !progress->isVisible() || !result->isVisible()) return;
        QString text = step->text();
        text.remove(QChar(0x200B));  // the label's break opportunities
        if (!text.contains(caseName) || !text.contains(QStringLiteral("A2 and/or B2"))) return;
        std::ofstream(copy, std::ios::app) << " another case\r\n";
        edited = true;
    });
    poll->start(10);
}

}  // namespace

class PrintJourney : public QObject {
    Q_OBJECT
private slots:
    void reportAndPlotGoToTheChosenFile() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the print dialog offers it, not a PDF file");
        Journey j(Edition::Scientific);
        const std::string output = j.workspace() + "Output/";
        const QString pdfFolder = QString::fromStdString(j.folder()) + QStringLiteral("printed/");
        QDir().mkpath(pdfFolder);
        const QString reportPdf = pdfFolder + QStringLiteral("sample report.pdf");
        const QString plotPdf = pdfFolder + QStringLiteral("sample plot.pdf");

        const int status = j.run([&] {
            // The sample case, run from the Simulation menu.
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QVERIFY(chooseInBrowser(browser, j.workspace() + "Data/", QStringLiteral("SampleILS.dat")));
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"Simulation", "Run Simulation"}));
            QCOMPARE(j.pendingSteps(), 0);
            QTRY_VERIFY(std::filesystem::exists(output + "Rfi.txt"));
            QStringList plots = filesIn(output).filter(QStringLiteral(".plt"));
            plots.removeAll(QStringLiteral("Rfi.plt"));
            QVERIFY(!plots.isEmpty());

            // The report, printed from its viewer.
            QString reportWhere;
            bool reportPages = false;
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QVERIFY(chooseInBrowser(browser, output, QStringLiteral("Rfi.txt")));
            });
            j.whenShown(QStringLiteral("frmReport"), [&](QWidget* report) {
                j.whenShown(QStringLiteral("QPrintDialog"), [&](QWidget* dialog) {
                    printTo(dialog, reportPdf, reportPages, QStringLiteral("print_report_dialog"));
                });
                j.answerMessageBox(QMessageBox::Ok, &reportWhere);
                QVERIFY(triggerMenu(report, {"File", "Print"}));
                QVERIFY(!reportWhere.isEmpty());
                saveScreen(QStringLiteral("print_report_viewer"));
                QVERIFY(triggerMenu(report, {"File", "Exit"}));
            });
            // The browser comes back after each viewer until it is cancelled.
            j.whenShown(QStringLiteral("frmFileSel"),
                        [&](QWidget* browser) { QVERIFY(chooseInBrowser(browser, output, plots.front())); });
            bool plotPages = true;
            QString plotWhere;
            j.whenShown(QStringLiteral("frmPlotScreen"), [&](QWidget* plot) {
                j.whenShown(QStringLiteral("QPrintDialog"), [&](QWidget* dialog) {
                    printTo(dialog, plotPdf, plotPages, QStringLiteral("print_plot_dialog"));
                });
                j.answerMessageBox(QMessageBox::Ok, &plotWhere);
                QVERIFY(triggerMenu(plot, {"File", "Print"}));
                QVERIFY(!plotWhere.isEmpty());
                saveScreen(QStringLiteral("print_plot_window"));
                QVERIFY(triggerMenu(plot, {"File", "Exit"}));
            });
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QTest::mouseClick(static_cast<crv::common::ui::frmFileSel*>(browser)->cancelButton(), Qt::LeftButton);
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Display Results"}));
            QCOMPARE(j.pendingSteps(), 0);

            // Exactly the two chosen files, each named in its message.
            QCOMPARE(QDir(pdfFolder).entryList(QDir::Files, QDir::Name),
                     (QStringList{QStringLiteral("sample plot.pdf"), QStringLiteral("sample report.pdf")}));
            QVERIFY2(reportWhere.contains(reportPdf), qPrintable(reportWhere));
            QVERIFY2(plotWhere.contains(plotPdf), qPrintable(plotWhere));
            QVERIFY(reportPages);  // a report offers its pages
            QVERIFY(!plotPages);
            // Nothing was written anywhere else.
            QVERIFY(QDir(QString::fromStdString(j.folder())).entryList({QStringLiteral("*.pdf")}).isEmpty());
            QVERIFY(filesIn(output).filter(QStringLiteral(".pdf")).isEmpty());

            QVERIFY(pdfPages(reportPdf) >= 1);
            QVERIFY(pdfText(reportPdf).contains(QStringLiteral("Rfi.txt")));
            QCOMPARE(pdfPages(plotPdf), 1);
            QVERIFY(!pdfText(plotPdf).trimmed().isEmpty());
            saveScreen(QStringLiteral("print_done"));
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
    }

    void runAndPrintLeavesOutTheRunThatDidNotFinish() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: the print dialog offers it, not a PDF file");
        Journey j(Edition::Scientific);
        const std::string data = j.workspace() + "Data/";
        const std::string output = j.workspace() + "Output/";
        std::filesystem::copy_file(data + "SampleILS.dat", data + "Changed.dat");
        const QString pdfFolder = QString::fromStdString(j.folder()) + QStringLiteral("printed/");
        QDir().mkpath(pdfFolder);
        const QString pdf = pdfFolder + QStringLiteral("results.pdf");

        const int status = j.run([&] {
            bool edited = false;
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                QVERIFY(crv::journeys::chooseRowsInBrowser(
                    w, {QStringLiteral("Changed.dat"), QStringLiteral("SampleILS.dat")}));
            });
            j.whenShown(QStringLiteral("QPrintDialog"), [&](QWidget* dialog) {
                auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                QVERIFY(file);
                typeInto(file, pdf);
                QVERIFY(crv::journeys::clickButton(dialog, QStringLiteral("Print")));
            });
            j.whenShown(QStringLiteral("frmProgress"), [&](QWidget* w) {
                editCopyDuringTheRun(w, QStringLiteral("Changed.dat"), output + "Changed/Rfi.plt", edited);
            });
            QString failed, notPrinted, where;
            j.answerMessageBox(QMessageBox::Ok, &failed);
            j.answerMessageBox(QMessageBox::Ok, &notPrinted);
            j.answerMessageBox(QMessageBox::Ok, &where);
            QVERIFY(triggerMenu(j.mainWindow(), {"Simulation", "Run, Print Results"}));
            QCOMPARE(j.pendingSteps(), 0);
            QVERIFY(edited);
            QVERIFY2(failed.contains(QString::fromStdString(output + "Changed/Rfi.plt")), qPrintable(failed));
            QVERIFY2(notPrinted.contains(QString::fromStdString(output + "Changed/")) &&
                         notPrinted.contains(QStringLiteral("not printed")),
                     qPrintable(notPrinted));
            QVERIFY(std::filesystem::exists(output + "Changed/Rfi.unfinished"));
            QVERIFY(std::filesystem::exists(output + "Changed/Rfi.txt"));

            // Only the finished case printed: its report and each of its plots.
            QStringList plots = filesIn(output + "SampleILS/").filter(QStringLiteral(".plt"));
            const QStringList printed = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
            QCOMPARE(printed.size(), 1 + plots.size());
            QVERIFY2(where.contains(QStringLiteral("%1 files").arg(printed.size())), qPrintable(where));
            for (const QString& f : printed)
                QVERIFY2(!pdfText(pdfFolder + f).contains(QStringLiteral("unfinished")), qPrintable(f));
            saveScreen(QStringLiteral("print_unfinished_left_out"));

            // The unfinished run's report, printed from the viewer: every
            // page says what the title says.
            const QString reportPdf = pdfFolder + QStringLiteral("unfinished report.pdf");
            QString title, reportWhere;
            bool pagesOffered = false;
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QVERIFY(chooseInBrowser(browser, output + "Changed/", QStringLiteral("Rfi.txt")));
            });
            j.whenShown(QStringLiteral("frmReport"), [&](QWidget* report) {
                title = report->windowTitle();
                j.whenShown(QStringLiteral("QPrintDialog"), [&](QWidget* dialog) {
                    printTo(dialog, reportPdf, pagesOffered, QStringLiteral("print_unfinished_report_dialog"));
                });
                j.answerMessageBox(QMessageBox::Ok, &reportWhere);
                QVERIFY(triggerMenu(report, {"File", "Print"}));
                saveScreen(QStringLiteral("print_unfinished_report_viewer"));
                QVERIFY(triggerMenu(report, {"File", "Exit"}));
            });
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QTest::mouseClick(static_cast<crv::common::ui::frmFileSel*>(browser)->cancelButton(), Qt::LeftButton);
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Display Results"}));
            QCOMPARE(j.pendingSteps(), 0);
            QCOMPARE(title, QStringLiteral(" CRV Report -- Rfi.txt (unfinished run)"));
            QVERIFY2(reportWhere.contains(reportPdf), qPrintable(reportWhere));
            const int pages = pdfPages(reportPdf);
            QVERIFY(pages >= 1);
            for (int page = 1; page <= pages; ++page) {
                const QString text = pdfText(reportPdf, page);
                QVERIFY(!text.isEmpty());
                QVERIFY2(
                    text.contains(QRegularExpression(QStringLiteral("File:\\s+Rfi\\.txt\\s+\\(unfinished run\\)"))),
                    qPrintable(text));
            }
            QProcess picture;
            picture.start(
                QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                 reportPdf, QString(CRV_SNAPSHOT_DIR) + QStringLiteral("journeys/print_unfinished_report_page")});
            QVERIFY(picture.waitForFinished(60000) && picture.exitCode() == 0);
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
    }
};

CRV_JOURNEY_MAIN(PrintJourney)
#include "print_journey.moc"
