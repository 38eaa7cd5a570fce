// The case editor's File > Save, Run Simulation on an output folder that
// holds results: rerunning the case that made them replaces them without a
// question, and leaves the user's own files beside them; another case's
// results go only after the Warning is answered OK, and Escape there keeps
// every file and runs nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <map>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/testing/files.h"
#include "journey_harness.h"

using crv::journeys::chooseInBrowser;
using crv::journeys::contentsOf;
using crv::journeys::Journey;
using crv::journeys::pressKeys;
using crv::journeys::saveScreen;
using crv::journeys::triggerMenu;
using crv::resources::Edition;
namespace fs = std::filesystem;

namespace {

// The question of a run that would delete results it cannot tell are the
// case's own, as the message box shows it.
const QString kWarning = QStringLiteral(
    " All plot (*.plt, *.plx, *.ptx), report (*.txt), metafile (*.emf) and debug (*.dbg) files \n"
    " (except search files: nav@\?\?\?\? and/or fm@\?\?\?) \n"
    " from the previous analysis will be deleted at this time. \n"
    "\n"
    " If you wish to save these files, select \"Cancel\" and \n"
    " then either change the current output directory or \n"
    " copy the files to a different directory. \n"
    "\n"
    " Do you wish to continue with the current process? ");

// Every top-level window shown while it lives: the message boxes' texts
// (each box is answered Cancel, so a question nobody expected cannot hang
// the journey) and how often the progress window came up.
struct WindowWatch : QObject {
    QStringList boxes;
    int progressShown = 0;
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow()) return false;
        if (QString::fromLatin1(w->metaObject()->className()).endsWith(QLatin1String("frmProgress"))) ++progressShown;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
                    cancel->click();
                else
                    box->reject();
            });
        }
        return false;
    }
};

// The files below `folder`, with their sizes.
std::map<std::string, std::uintmax_t> filesBelow(const std::string& folder) {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = e.file_size();
    return files;
}

// The File menu the program opens on "Display Results..." after a run, closed.
bool closeResultsMenu() {
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                         20000))
        return false;
    menu->close();
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
}

}  // namespace

class EditorRunJourney : public QObject {
    Q_OBJECT
private slots:
    void anotherCasesResultsAreAskedAbout() {
        Journey j(Edition::Scientific);
        const std::string data = j.workspace() + "Data/";
        const std::string out = j.workspace() + "Output/";
        std::map<std::string, std::uintmax_t> resultsOfA, afterEscape, resultsOfB;
        QStringList questionOfB;
        WindowWatch* watch = nullptr;

        // File > Open Data File..., the case, the editor's File > Save, Run Simulation.
        auto saveAndRun = [&](const QString& name, const QString& picture) {
            j.whenShown(QStringLiteral("frmFileSel"),
                        [&, name](QWidget* browser) { QVERIFY(chooseInBrowser(browser, data, name)); });
            j.whenShown(QStringLiteral("frmDataEdit"), [&, name, picture](QWidget* editor) {
                QTRY_VERIFY(editor->windowTitle().contains(name));
                saveScreen(picture);
                QVERIFY(triggerMenu(editor, {"File", "Save, Run Simulation"}));
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"File", "Open Data File"}));
            QCOMPARE(j.pendingSteps(), 0);
        };

        const int status = j.run([&] {
            // Case A, run in full from the Simulation menu.
            j.whenShown(QStringLiteral("frmFileSel"), [&](QWidget* browser) {
                QVERIFY(chooseInBrowser(browser, data, QStringLiteral("SampleILS.dat")));
            });
            QVERIFY(triggerMenu(j.mainWindow(), {"Simulation", "Run Simulation"}));
            QCOMPARE(j.pendingSteps(), 0);
            QVERIFY(closeResultsMenu());
            QCOMPARE(contentsOf(out + "Rfi.plt"), contentsOf(data + "SampleILS.dat"));

            // The user's own files beside the case, of the kinds a run writes too.
            const std::map<std::string, std::string> users = {
                {"notes.txt", "notes"},   {"NOTES.TXT", "NOTES"},   {"results.txt", "results"}, {"my.plt", "mine"},
                {"thesis.dbg", "thesis"}, {"figure.emf", "figure"}, {"README.ptx", "readme"},
            };
            for (const auto& [name, bytes] : users) crv::testing::writeBytes(out + name, bytes);
            const std::string stale = out + "7Z____A2.plt";  // a result this case does not write
            crv::testing::writeBytes(stale, "an earlier run's plot");

            watch = new WindowWatch;
            // The same case again, from the editor: its results are replaced, nobody is asked.
            saveAndRun(QStringLiteral("SampleILS.dat"), QStringLiteral("editor_run_same_case"));
            QVERIFY(closeResultsMenu());
            QCOMPARE(watch->boxes, QStringList());
            QCOMPARE(watch->progressShown, 1);
            for (const auto& [name, bytes] : users) QCOMPARE(contentsOf(out + name), bytes);
            QVERIFY(!fs::exists(stale));
            resultsOfA = filesBelow(out);
            QCOMPARE(contentsOf(out + "Rfi.plt"), contentsOf(data + "SampleILS.dat"));
            delete watch;
            watch = nullptr;

            // Case B: the Warning, and Escape keeps A's results.
            QString text;
            j.whenShown(QStringLiteral("QMessageBox"), [&](QWidget* box) {
                text = static_cast<QMessageBox*>(box)->text();
                saveScreen(QStringLiteral("editor_run_other_case_warning"));
                pressKeys(QStringLiteral("Escape"));
            });
            saveAndRun(QStringLiteral("SampleVOR.dat"), QStringLiteral("editor_run_other_case"));
            QTRY_VERIFY(j.mainWindow()->isVisible());
            QCOMPARE(text, kWarning);
            QVERIFY(QApplication::activePopupWidget() == nullptr);  // no run, no results menu
            afterEscape = filesBelow(out);
            QVERIFY(contentsOf(out + "Rfi.txt").find("QUENFIELD INTL") != std::string::npos);

            // Case B again: OK this time, and its run replaces A's results.
            j.answerMessageBox(QMessageBox::Ok, &text);
            text.clear();
            saveAndRun(QStringLiteral("SampleVOR.dat"), QStringLiteral("editor_run_other_case_ok"));
            QVERIFY(closeResultsMenu());
            QCOMPARE(text, kWarning);
            QCOMPARE(contentsOf(out + "Rfi.plt"), contentsOf(data + "SampleVOR.dat"));

            // B once more: now they are its own results.
            watch = new WindowWatch;
            saveAndRun(QStringLiteral("SampleVOR.dat"), QStringLiteral("editor_run_rerun"));
            QVERIFY(closeResultsMenu());
            questionOfB = watch->boxes;
            QCOMPARE(watch->progressShown, 1);
            delete watch;
            watch = nullptr;
            resultsOfB = filesBelow(out);
            saveScreen(QStringLiteral("editor_run_done"));
            j.mainWindow()->close();
        });
        delete watch;
        QCOMPARE(status, 0);
        qInfo("results of the ILS case: %zu files; of the VOR case: %zu files", resultsOfA.size(), resultsOfB.size());
        // Escape kept every file of A's, each at its size.
        QVERIFY(resultsOfA.size() > 3);
        QCOMPARE(afterEscape.size(), resultsOfA.size());
        QVERIFY(afterEscape == resultsOfA);
        QCOMPARE(questionOfB, QStringList());
        // After OK only B's results are there: its run copy and its report.
        QCOMPARE(contentsOf(out + "Rfi.plt"), contentsOf(data + "SampleVOR.dat"));
        const std::string report = contentsOf(out + "Rfi.txt");
        QVERIFY(report.find("TESSALY VORTAC") != std::string::npos);
        QVERIFY(report.find("QUENFIELD INTL") == std::string::npos);
        QVERIFY(resultsOfB != resultsOfA);
    }
};

CRV_JOURNEY_MAIN(EditorRunJourney)
#include "editor_run_journey.moc"
