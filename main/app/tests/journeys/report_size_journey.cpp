// The report viewer on the screen it is shown on: after a run of the sample
// case, File > Display Results... opens the report, and the whole window,
// frame and menu bar included, lies inside the screen's available area.
// One test per screen size (CRV_JOURNEY_SCREEN).
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include <filesystem>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "journey_harness.h"

using crv::journeys::chooseInBrowser;
using crv::journeys::Journey;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;

class ReportSizeJourney : public QObject {
    Q_OBJECT
private slots:
    void theReportViewerFitsTheScreen() {
        // An unset or empty CRV_JOURNEY_SCREEN runs the test at whatever size the primary screen
        // has.
        const QByteArray asked = qgetenv("CRV_JOURNEY_SCREEN");
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        // With CRV_JOURNEY_SCREEN=1024x768 on a 1280x1024 screen, size is "1280x1024", so the test
        // is skipped.
        if (!asked.isEmpty() && QString::fromLatin1(asked) != size)
            QSKIP(qPrintable(QStringLiteral("the screen is %1, not %2").arg(size, QString::fromLatin1(asked))));
        Journey j(crv::resources::Edition::Scientific);
        const std::string output = j.workspace() + "Output/";
        QRect frame, available;
        // Each whenShown handler is registered before the menu action that brings its window up,
        // so the handler is waiting when that window appears.
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QVERIFY(chooseInBrowser(browser, j.workspace() + "Data/", QStringLiteral("SampleILS.dat")));
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"Simulation", "Run Simulation"}));
            // The run has ended by the time triggerMenu returns, which is why Rfi.txt can be
            // checked at once.
            QVERIFY(std::filesystem::exists(output + "Rfi.txt"));

            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QVERIFY(chooseInBrowser(browser, output, QStringLiteral("Rfi.txt")));
            });
            j.whenShown(QStringLiteral("frmReport"), [&](QWidget* report) {
                QVERIFY(QTest::qWaitForWindowExposed(report));
                // Both rectangles are captured while the report is still shown, because File >
                // Exit closes it; they are checked only after run returns.
                frame = report->frameGeometry();
                available = report->screen()->availableGeometry();
                saveScreen(QStringLiteral("report_viewer_") + size);
                QVERIFY(triggerMenu(report, {"File", "Exit"}));
            });
            // This third handler answers the browser that shows once the report has closed; Cancel
            // ends Display Results.
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QTest::mouseClick(static_cast<crv::common::ui::frmFileSel*>(browser)->cancelButton(), Qt::LeftButton);
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Display Results"}));
            // Zero pending steps means every handler registered above was used.
            QCOMPARE(j.pendingSteps(), 0);
            j.mainWindow()->close();
        });
        QCOMPARE(status, 0);
        // frameGeometry includes the title bar and borders. With an available height of 1000, the
        // next check needs a frame taller than 750.
        QVERIFY2(available.contains(frame),
                 qPrintable(QStringLiteral("frame %1 on %2")
                                .arg(crv::journeys::rectText(frame), crv::journeys::rectText(available))));
        // The page still uses most of the screen's height.
        QVERIFY(frame.height() > available.height() * 3 / 4);
    }
};

CRV_JOURNEY_MAIN(ReportSizeJourney)
#include "report_size_journey.moc"
