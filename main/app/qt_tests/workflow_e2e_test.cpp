// The new-case workflow end to end: the real dialogs driven by keys and
// clicks, the run controller and the engine library, on the sample workspace
// that crv_sample writes. Modal dialogs run from scripts; nothing sleeps.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "crv/binding/engine_library.h"
#include "crv/common/ui/qt/frm_progress.h"
#include "crv/common/ui/qt/keyboard_rule.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/editors/case_data.h"
#include "crv/editors/field_dictionary.h"
#include "crv/main/app/qt/program.h"
#include "crv/main/app/qt/run_questions.h"
#include "crv/main/app/qt/run_wiring.h"
#include "crv/main/dialogs/qt/box_edit.h"
#include "crv/main/dialogs/qt/dialog_runner.h"
#include "crv/main/dialogs/qt/frm_nav_data.h"
#include "crv/main/dialogs/qt/frm_nav_sel.h"
#include "crv/main/dialogs/qt/frm_prop_data.h"
#include "crv/main/dialogs/qt/frm_prop_sel.h"
#include "crv/main/dialogs/qt/frm_srch_par.h"
#include "crv/main/dialogs/qt/selection_list.h"
#include "crv/platform/text_file.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"
#include "results_menu_once.h"

using namespace crv::main;
using namespace crv::main::qt;
using crv::resources::Edition;
using crv::testing::RecordingPresenter;
using crv::testing::saveSnapshot;

namespace {

// Types a position into a masked box the way a person does: hemisphere
// letter, then the digits from the first place on.
void typePosition(crv::common::ui::FieldEdit* box, const char* keys) {
    box->setFocus();
    box->setCursorPosition(2);
    QTest::keyClicks(box, keys);
}

int rowHolding(QAbstractItemModel* model, const QString& text) {
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, 0)).toString().contains(text)) return r;
    return -1;
}

}  // namespace

// Each test builds its own Program and RunWiring through startProgram and tears them down in
// cleanup, while the temporary folder, the sample workspace and the settings file are made once in
// initTestCase and shared by every test.
class WorkflowE2E : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    RecordingPresenter presenter;
    // The workspace folder that crv_sample fills, kept with a trailing slash so that file names
    // are appended to it directly.
    std::string ws;
    std::string settings;

    std::unique_ptr<Program> program;
    // Built on *program, so cleanup resets it before program, the reverse of the order in which
    // startProgram makes them.
    std::unique_ptr<RunWiring> wiring;
    // The case files the scripted editor was asked to open, in order; init clears it so each test
    // sees only its own.
    std::vector<std::string> edited;

    void startProgram(Edition edition) {
        // The environment's edition code is set to match the edition the Program is built with,
        // before either is created.
        qputenv("CRV_EDITION", edition == Edition::Scientific ? "SCI" : "FLD");
        program = std::make_unique<Program>(edition, presenter, settings);
        wiring = std::make_unique<RunWiring>(*program, crv::binding::sharedEngine());
        // A no-op pause keeps the progress window from waiting, so the runs never sleep.
        wiring->progress().setPause([](std::chrono::milliseconds) {});
        // The save dialog is replaced by a fixed name in the folder it would open in: a SCI model
        // type gives E2E.dat, any other gives E2EMAN.dat, which is what the Field test expects.
        wiring->questions().setSaveChooser([this](const crv::main::run::SaveFileRequest& r) {
            return r.initialDir + (program->state.ModelType == "SCI" ? "E2E.dat" : "E2EMAN.dat");
        });
        // The case editor's part: the new case passes its check, is saved
        // with the checked mark, and the editor is left with Run.
        program->entries.EditDataFile = [this, edition](std::int32_t& result) {
            // The name is recorded first, so a failed load below still shows which case the editor
            // was given.
            edited.push_back(program->state.CaseFile);
            const auto dictionary = crv::editors::FieldDictionary::forEdition(edition);
            const std::string path = program->state.DataFolder + program->state.CaseFile;
            auto data = crv::editors::LoadDataFile(path, dictionary);
            QVERIFY2(data.has_value(), data.has_value() ? "" : data.error().c_str());
            // Writing with true saves the case with the checked mark, the way a case that passed
            // the editor's check is saved.
            auto saved = crv::editors::writeCaseData(path, *data, dictionary, true);
            QVERIFY2(saved.has_value(), saved.has_value() ? "" : saved.error().c_str());
            // In OpenCase a result of 2 runs the case and then asks for the results menu; 3 would
            // print instead, and any other value stops there.
            result = 2;
        };
        program->start();
        QVERIFY(QTest::qWaitForWindowExposed(&program->window()));
    }

private slots:
    void initTestCase() {
        ws = dir.path().toStdString() + "/ws/";
        QProcess sample;
        // The sample workspace is written once for all tests; the wait allows up to 120000 ms,
        // that is two minutes.
        sample.start(QStringLiteral(CRV_BIN_DIR "crv_sample"), {QString::fromStdString(ws)});
        QVERIFY(sample.waitForFinished(120000));
        QCOMPARE(sample.exitCode(), 0);
        settings = dir.path().toStdString() + "/settings.ini";
        // The settings name the three databases and the data, output and user folders inside the
        // workspace, so every path the program or the engine reads stays in the temporary folder.
        std::ofstream(settings) << "[Paths]\nFCC Database=" << ws << "db/FMALL.dat\nQVA Database=" << ws
                                << "db/A108M118.dat\nUse QVA DB=1\nCOM Database=" << ws
                                << "db/G118M136.dat\nUse COM DB=1\nData Folder=" << ws << "Data/\nOutput Folder=" << ws
                                << "Output/\nUser Folder=" << ws << "User/\n";
        // The engine reads the same settings file as the program.
        qputenv("CORVANE_SETTINGS", QByteArray::fromStdString(settings));
        // Any per-user data the program writes lands in the temporary folder as well.
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit() + "/data");
        // The engine's fixed search file names live in the temporary folder:
        // one of our own, so tests running side by side never share them.
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        qputenv("TMPDIR", dir.path().toLocal8Bit() + "/tmp");
        // Messages from code that reaches the application presenter rather than the Program's end
        // up in the same recording, so the checks on presenter.messages see both.
        crv::common::ui::setAppPresenter(&presenter);
    }

    // Each test starts with no recorded messages, no queued dialog scripts and no edited cases, so
    // counts such as the single asterisk note are per test.
    void init() {
        presenter.messages.clear();
        clearDialogScripts();
        edited.clear();
    }

    void cleanup() {
        // The window is closed before wiring and program are destroyed, so no test leaves a live
        // main window for the next.
        if (program) program->window().close();
        wiring.reset();
        program.reset();
    }

    // The dialog scripts are queued in the order the dialogs appear: proponent position, proponent
    // list, navaid list, then search parameters.
    void newCaseFromTheDatabases() {
        startProgram(Edition::Scientific);
        // The site of the sample localizer, 15 nmi around it.
        pushDialogScript([](QDialog& d) {
            // The cast holds only if this first script meets the proponent data dialog; the queue
            // order above ensures that.
            auto& f = static_cast<frmPropData&>(d);
            d.activateWindow();
            typePosition(f.edit(ProponentEntryModel::Latitude), "N392015");
            typePosition(f.edit(ProponentEntryModel::Longitude), "W0774540");
            auto* radius = f.edit(ProponentEntryModel::SearchRadius);
            radius->setFocus();
            // Selecting the whole text first makes the typed 15 replace the radius that was there
            // instead of adding to it.
            radius->selectAll();
            QTest::keyClicks(radius, "15");
            saveSnapshot(&d, "main/e2e_frmPropData");
            f.okButton()->click();
        });
        pushDialogScript([](QDialog& d) {
            auto& f = static_cast<frmPropSel&>(d);
            // FileNew shows the proponent list only when the search found at least one proponent,
            // so an empty list here means the position was not taken.
            QVERIFY(f.list()->model()->rowCount() > 0);
            saveSnapshot(&d, "main/e2e_frmPropSel");
            f.okButton()->click();
        });
        pushDialogScript([](QDialog& d) {
            auto& f = static_cast<frmNavSel&>(d);
            // The first row whose text contains the marked identifier, or -1 when none does.
            const int row = rowHolding(f.list()->model(), QStringLiteral("* QKV"));
            QVERIFY(row >= 0);  // the sample localizer, marked as inside
            f.list()->selectRow(row);
            saveSnapshot(&d, "main/e2e_frmNavSel");
            f.okButton()->click();
        });
        pushDialogScript([](QDialog& d) {
            saveSnapshot(&d, "main/e2e_frmSrchPar");
            static_cast<frmSrchPar&>(d).okButton()->click();
        });
        // The command runs to its end inside this call, modal dialogs and run included; a pending
        // count of 0 then shows that every scripted dialog was shown.
        program->window().action(QStringLiteral("mnuFileNew"))->trigger();
        QCOMPARE(pendingDialogScripts(), 0);
        QCOMPARE(edited, std::vector<std::string>{"E2E.dat"});
        const auto caseLines = crv::platform::readTextLines(ws + "Data/E2E.dat");
        QVERIFY(caseLines);
        QCOMPARE(caseLines->at(0), std::string("CRV Version 5.0.6"));
        // The second line of the saved case carries the chosen navaid's identifier at characters 1
        // to 3.
        QCOMPARE(caseLines->at(1).substr(1, 3), std::string("QKV"));
        // Run from the editor: the report of the new case, then the results.
        QVERIFY(std::filesystem::exists(ws + "Output/Rfi.txt"));
        QVERIFY(std::filesystem::exists(ws + "Output/Rfi.plt"));
        QVERIFY(std::filesystem::exists(ws + "Output/fm@QKV.plt"));  // the search files are kept
        // A failed check inside the helper returns only from the helper, so the test stops here on
        // its own.
        resultsMenuOpensOnce(program->window());
        if (QTest::currentTestFailed()) return;
        std::vector<std::string> shown;
        int browsed = 0;
        std::vector<int> kinds;
        program->entries.ShowFiles = [&](int kind, bool) {
            kinds.push_back(kind);
            // The first browse returns the report and the second an empty selection, which ends
            // FileResults' loop; both calls ask for kind 3, because FileResults starts on reports
            // and the chosen file's kind is 3.
            return ++browsed == 1 ? FileSelection{ws + "Output/", "Rfi.txt", 3} : FileSelection{};
        };
        program->entries.DisplayReports = [&](const std::string& d, const std::string& f, bool) {
            shown.push_back(d + f);
        };
        program->window().action(QStringLiteral("mnuFileResults"))->trigger();
        QCOMPARE(shown, std::vector<std::string>{ws + "Output/Rfi.txt"});
        QCOMPARE(kinds, (std::vector<int>{3, 3}));  // reports first, then the browser again
        // The asterisk note of the scientific list came once.
        int notes = 0;
        for (const auto& m : presenter.messages)
            if (m.text.find("marked with an asterisk") != std::string::npos) ++notes;
        QCOMPARE(notes, 1);
    }

    void runTheSampleCaseAndOpenItsReport() {
        startProgram(Edition::Scientific);
        std::vector<std::string> shown;
        int browsed = 0;
        program->entries.ShowFiles = [&](int kind, bool) {
            ++browsed;
            // The run's file browser (kind 2) gets the sample case; the results browser is then
            // the second call and gets the report, and a third call returns nothing to end its
            // loop.
            if (kind == 2) return FileSelection{ws + "Data/", "SampleILS.dat", 2};
            if (browsed == 2) return FileSelection{ws + "Output/", "Rfi.txt", 3};
            return FileSelection{};
        };
        program->entries.DisplayReports = [&](const std::string& d, const std::string& f, bool) {
            shown.push_back(d + f);
        };
        // A single file with no bar in its name runs straight into the output folder and returns
        // the request for the results menu.
        program->window().action(QStringLiteral("mnuSimRun"))->trigger();
        QVERIFY(std::filesystem::exists(ws + "Output/Rfi.txt"));
        QVERIFY(std::filesystem::exists(ws + "Output/Rcvr_Loc.plx"));
        resultsMenuOpensOnce(program->window());
        if (QTest::currentTestFailed()) return;
        program->window().action(QStringLiteral("mnuFileResults"))->trigger();
        QCOMPARE(shown, std::vector<std::string>{ws + "Output/Rfi.txt"});
    }

    void newCaseFromAManualNavaid() {
        startProgram(Edition::Field);
        pushDialogScript([](QDialog& d) {
            auto& f = static_cast<frmNavData&>(d);
            d.activateWindow();
            typePosition(f.edit(ManualNavaidModel::Latitude), "N392015");
            typePosition(f.edit(ManualNavaidModel::Longitude), "W0774540");
            auto* id = f.edit(ManualNavaidModel::Identifier);
            id->setFocus();
            id->selectAll();
            // The identifier is typed in lower case; the saved case line is checked for it in
            // upper case.
            QTest::keyClicks(id, "man");
            saveSnapshot(&d, "main/e2e_frmNavData");
            f.okButton()->click();
        });
        pushDialogScript([](QDialog& d) { static_cast<frmSrchPar&>(d).okButton()->click(); });
        program->window().action(QStringLiteral("mnuNavManual"))->trigger();
        QCOMPARE(pendingDialogScripts(), 0);
        QCOMPARE(edited, std::vector<std::string>{"E2EMAN.dat"});
        const auto caseLines = crv::platform::readTextLines(ws + "Data/E2EMAN.dat");
        QVERIFY(caseLines);
        QCOMPARE(caseLines->at(1).substr(0, 17), std::string(" MAN   0 110.100 "));
        // A case built from a manual navaid leaves no proponent record behind.
        QCOMPARE(program->state.ProponentRecord, std::string());
        QVERIFY(std::filesystem::exists(ws + "Output/Rfi.txt"));
        // No RF source of a case from a manual navaid is a proponent.
        for (std::size_t i = 2; i < caseLines->size() && caseLines->at(i).substr(1, 4) != "$$$$"; ++i)
            QCOMPARE(caseLines->at(i).substr(63, 2), std::string(" 0"));
    }
};

QTEST_MAIN(WorkflowE2E)
#include "workflow_e2e_test.moc"
