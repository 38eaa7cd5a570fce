// Tools > Options in the running program while its settings file cannot be
// written for a moment: OK says so, naming the file, and the dialog stays;
// once the file can be written again, OK saves the choice (the file holds it
// while the program still runs) and closes the dialog.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMainWindow>
#include <QRadioButton>

#include <chrono>

#include "crv/common/ui/qt/frm_options.h"
#include "crv/main/app/qt/program.h"
#include "journey_harness.h"

using crv::journeys::clickButton;
using crv::journeys::contentsOf;
using crv::journeys::Journey;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::resources::Edition;

namespace {

// What keeps the settings file from being written, and what lets it go.
struct Blocker {
    const char* name;
    const char* reason;  // in the message
    void (*block)(const std::string& settings, int& held);
    void (*unblock)(const std::string& settings, int& held);
};

const Blocker kBlockers[] = {
    {"a read-only settings file", "it is read-only", [](const std::string& s, int&) { ::chmod(s.c_str(), 0444); },
     [](const std::string& s, int&) { ::chmod(s.c_str(), 0644); }},
    // Another program's save in progress, as `flock FILE.lock sleep 25` holds it.
    {"a lock another program keeps", "kept it locked",
     [](const std::string& s, int& held) {
         held = ::open((s + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
         if (held < 0 || ::flock(held, LOCK_EX) != 0) QFAIL("the lock could not be taken");
     },
     [](const std::string&, int& held) {
         ::close(held);
         held = -1;
     }},
};

}  // namespace

class SettingsJourney : public QObject {
    Q_OBJECT
private slots:
    void optionsOkAfterAFailedSaveSaves() {
        Journey j(Edition::Scientific);
        const std::string settings = j.settingsFile();
        const int status = j.run([&] {
            // The wait for another program's lock, short for the test.
            j.program().store.setLockWait(std::chrono::milliseconds(300));
            bool plotsFirst = contentsOf(settings).find("Default Output=PLOTS") != std::string::npos;
            for (const Blocker& b : kBlockers) {
                plotsFirst = !plotsFirst;
                const std::string saved = plotsFirst ? "Default Output=PLOTS" : "Default Output=REPORTS";
                QString error;
                int held = -1;
                j.whenShown(QStringLiteral("frmOptions"), [&](QWidget* w) {
                    auto* dialog = qobject_cast<crv::common::ui::frmOptions*>(w);
                    QVERIFY(dialog);
                    (plotsFirst ? dialog->optPlots() : dialog->optReports())->click();
                    b.block(settings, held);
                    j.answerMessageBox(QMessageBox::Ok, &error);
                    QVERIFY(clickButton(dialog, QStringLiteral("OK")));
                    QCOMPARE(j.pendingSteps(), 0);
                    QVERIFY2(error.contains(QString::fromStdString(settings)), qPrintable(error));
                    QVERIFY2(error.contains(QLatin1String(b.reason)), qPrintable(error));
                    QVERIFY(dialog->isVisible());
                    QVERIFY(contentsOf(settings).find(saved) == std::string::npos);
                    saveScreen(QStringLiteral("options_save_failed"));

                    b.unblock(settings, held);
                    QVERIFY(clickButton(dialog, QStringLiteral("OK")));
                    QTRY_VERIFY(!dialog->isVisible());
                });
                QVERIFY(triggerMenu(j.mainWindow(), {"Tools", "Options"}));
                QCOMPARE(j.pendingSteps(), 0);
                if (held >= 0) b.unblock(settings, held);
                if (QTest::currentTestFailed()) return;
                QVERIFY2(contentsOf(settings).find(saved) != std::string::npos, b.name);
            }
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Exit"}));
        });
        QCOMPARE(status, 0);
    }
};

CRV_JOURNEY_MAIN(SettingsJourney)
#include "settings_journey.moc"
