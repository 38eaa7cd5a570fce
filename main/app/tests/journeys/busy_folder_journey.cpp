// Two runs on one output folder: the program's Simulation > Run Simulation
// asks whether the earlier analysis may go, and while that question is open
// another run (the engine's driver, on the same settings) starts in the
// folder and is held in its A2/B2 step. OK in the program then deletes
// nothing of that run: the program says the folder is in use, and the other
// run ends whole.
#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "journey_harness.h"

using crv::journeys::chooseInBrowser;
using crv::journeys::Journey;
using crv::journeys::namesIn;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

// "crv50 run FOLDER", stopping itself (SIGSTOP, the folder's lock held) at
// the A2/B2 step's half-way point; its output goes to `log`.
pid_t startHeldRun(const std::string& folder, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string driver = CRV_BIN_DIR "crv50";
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        ::setenv("CRV50_STOP_AT", "evaluate:50", 1);
        ::execl(driver.c_str(), driver.c_str(), "--quiet", "run", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

}  // namespace

class BusyFolderJourney : public QObject {
    Q_OBJECT
private slots:
    void okWhileAnotherRunWritesTheFolderDeletesNothingOfIt() {
        Journey j(Edition::Scientific);
        const std::string out = j.workspace() + "Output/";
        const std::string log = j.folder() + "other_run.log";
        // The earlier analysis the question is about: a case copy, as the
        // other run will take it.
        fs::copy_file(j.workspace() + "Data/SampleCOM.dat", out + "Rfi.plt");
        pid_t other = -1;
        bool otherHeld = false;
        std::set<std::string> otherFiles;
        QString question, answer;
        const int status = j.run([&] {
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* w) {
                QVERIFY(chooseInBrowser(w, j.workspace() + "Data", QStringLiteral("SampleILS.dat")));
            });
            j.whenShown(QStringLiteral("QMessageBox"), [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                question = box->text();
                // The user reads; the other run starts and is held mid-step.
                other = startHeldRun(out, log);
                QVERIFY(other > 0);
                int state = 0;
                QCOMPARE(::waitpid(other, &state, WUNTRACED), other);
                otherHeld = WIFSTOPPED(state);
                QVERIFY2(otherHeld, crv::journeys::contentsOf(log).c_str());
                otherFiles = namesIn(out);
                saveScreen(QStringLiteral("busy_folder_question"));
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            j.answerMessageBox(QMessageBox::Ok, &answer);
            QVERIFY(triggerMenu(j.mainWindow(), {"Simulation", "Run Simulation"}));
            QTRY_COMPARE(j.pendingSteps(), 0);
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            QTRY_VERIFY(j.mainWindow()->isVisible());
            j.mainWindow()->close();
        });
        // Whatever happened, the other run is let go before anything is checked.
        int otherEnd = -1;
        if (other > 0) {
            ::kill(other, SIGCONT);
            ::waitpid(other, &otherEnd, 0);
        }
        QCOMPARE(status, 0);
        QVERIFY2(question.contains(QStringLiteral("will be deleted")), qPrintable(question));
        QVERIFY(otherHeld);
        QVERIFY2(otherFiles.count("Rfi.unfinished") && otherFiles.count("Rcvr_Loc.plx"),
                 qPrintable(QString::number(otherFiles.size())));
        QCOMPARE(answer, QStringLiteral(" The run folder ") + QString::fromStdString(out) +
                             QStringLiteral(" is in use by another run. \n"
                                            " Wait for it to end, or run this case in another folder. "));
        // The other run found its folder as it left it and ended whole.
        const std::string otherLog = crv::journeys::contentsOf(log);
        QVERIFY2(WIFEXITED(otherEnd) && WEXITSTATUS(otherEnd) == 0, otherLog.c_str());
        const auto after = namesIn(out);
        QVERIFY2(!after.count("Rfi.unfinished"), otherLog.c_str());
        for (const char* name : {"Rfi.plt", "Rfi.txt", "Rcvr_Loc.plx"}) QVERIFY2(after.count(name), name);
        QCOMPARE(crv::journeys::contentsOf(out + "Rfi.plt"),
                 crv::journeys::contentsOf(j.workspace() + "Data/SampleCOM.dat"));
    }
};

CRV_JOURNEY_MAIN(BusyFolderJourney)
#include "busy_folder_journey.moc"
