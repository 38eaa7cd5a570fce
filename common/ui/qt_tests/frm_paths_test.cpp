// Location of Files and Options, driven the way a person does.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "crv/common/dialog_services.h"
#include "crv/common/ui/qt/frm_options.h"
#include "crv/common/ui/qt/frm_paths.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/testing/files.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"

using crv::testing::RecordingPresenter;
using crv::testing::saveSnapshot;

using namespace crv::common::ui;
using crv::common::AppState;

namespace {

QByteArray readAll(const QString& path) {
    return QByteArray::fromStdString(crv::testing::readBytes(path.toStdString()));
}

// Opening for writing creates an empty file, or empties an existing one; the tests only need the
// file to exist. A failed QVERIFY here returns only from this helper, so the calling test goes on.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Keeps the captions passed to the recent-files menu on every update, so a test can count the
// updates and check each caption.
struct MenuSpy : crv::common::RecentFilesMenu {
    std::vector<std::vector<std::string>> shown;
    void UpdateRecentFilesMenu(const AppState& s) override { shown.push_back(crv::common::RecentFileCaptions(s)); }
};

// A settings file as the program left it, with the databases in `dir`.
struct Setup {
    // The temporary folder and everything in it is removed when the Setup goes out of scope, so no
    // test sees another test's files.
    QTemporaryDir dir;
    QString settings;
    AppState state;
    std::unique_ptr<crv::platform::SettingsStore> store;

    // Builds the FM and COM database files but not the navaid one, enables all three databases,
    // and saves both the paths and the general settings. The file on disk then matches `state`
    // before any dialog opens, and the tests compare the file against this saved form.
    Setup() {
        settings = dir.path() + "/settings.ini";
        const std::string d = dir.path().toStdString();
        touch(dir.path() + "/FMALL.dat");
        touch(dir.path() + "/G118M136.dat");  // the navaid database is missing
        QDir().mkpath(dir.path() + "/Data");
        state.FCCDatabase = d + "/FMALL.dat";
        // This file is never created, so the dialog finds the navaid database missing and clears
        // its use flag when it loads.
        state.QVADatabase = d + "/A108M118.dat";
        state.COMDatabase = d + "/G118M136.dat";
        state.UseFCCDB = 1;
        state.UseQVADB = 1;
        state.UseCOMDB = 1;
        // Folders are kept with a trailing "/"; the tests expect the same form after a folder is
        // changed.
        state.DataFolder = d + "/Data/";
        state.OutputFolder = d + "/Output/";
        state.UserFolder = d + "/User/";
        // The only recent file lies in the data folder, so a new data folder changes how its
        // caption is shown.
        state.RecentFiles[0] = d + "/Data/case1.dat";
        store = std::make_unique<crv::platform::SettingsStore>(settings.toStdString());
        QVERIFY(bool(crv::common::SavePaths(state, *store)));
        QVERIFY(bool(crv::common::SaveGeneralSettings(state, *store)));
    }
};

}  // namespace

class PathsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Nothing here may reach the person's own settings, nor another
        // run's: the file lives in a folder of this run's own.
        QVERIFY(settingsDir_.isValid());
        // Set once, before any test builds a dialog; each test's Setup still writes to its own
        // store file.
        qputenv("CORVANE_SETTINGS", QFile::encodeName(settingsDir_.filePath("settings.ini")));
    }

    // Checks that the missing navaid row loads unchecked and disabled, that choosing a file
    // through its Change button checks and enables it, and that Cancel writes nothing to the
    // settings file.
    void missingDatabaseBoxClearedUntilChosen() {
        Setup s;
        RecordingPresenter rec;
        std::vector<std::string> titles;
        PathChoosers choosers;
        // The chooser stub records its title, start folder and suggested name joined by "|". It
        // returns an existing file, so the dialog takes it without a message.
        choosers.file = [&](QWidget*, const std::string& title, const std::string& folder, const std::string& name) {
            titles.push_back(title + "|" + folder + "|" + name);
            return s.dir.path().toStdString() + "/G118M136.dat";  // any existing file
        };
        frmPaths dlg(s.state, *s.store, nullptr, rec, choosers);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString(" Location of CRV Files"));
        QCOMPARE(dlg.tabs()->tabText(0), QString("Database Files"));
        QCOMPARE(dlg.tabs()->tabText(1), QString("CRV Folders"));
        QVERIFY(dlg.useBox(0)->isChecked() && dlg.useBox(0)->isEnabled());
        QVERIFY(!dlg.useBox(1)->isChecked() && !dlg.useBox(1)->isEnabled());
        QVERIFY(dlg.useBox(2)->isChecked() && dlg.useBox(2)->isEnabled());
        // The load itself sets the shared state's flag to 0, and Cancel does not restore it.
        QCOMPARE(s.state.UseQVADB, std::int16_t(0));  // cleared at load, kept even after Cancel
        saveSnapshot(&dlg, "common/frmPaths_databases");

        // The FM box cannot be cleared; the COM box toggles.
        QTest::mouseClick(dlg.useBox(0), Qt::LeftButton);
        QVERIFY(dlg.useBox(0)->isChecked());
        QTest::mouseClick(dlg.useBox(2), Qt::LeftButton);
        QVERIFY(!dlg.useBox(2)->isChecked());
        // The model's use flag follows the box, so a later OK would save the cleared COM flag.
        QVERIFY(!dlg.model().useFlag(2));

        // Row 1 is the navaid database. Its chooser opens in the folder of the missing file and
        // suggests that file's name, as the recorded string shows.
        dlg.changeButton(1)->click();
        QCOMPARE(QString::fromStdString(titles.at(0)),
                 QString("Select Navaid Database File|%1|A108M118.dat").arg(s.dir.path()));
        QVERIFY(dlg.useBox(1)->isChecked() && dlg.useBox(1)->isEnabled());
        QCOMPARE(dlg.pathLabel(1)->path(), s.dir.path().toStdString() + "/G118M136.dat");
        QVERIFY(rec.messages.empty());

        const QByteArray before = readAll(s.settings);
        dlg.cancelButton()->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(readAll(s.settings), before);  // Cancel writes nothing
        // The chosen file stays in the dialog's model; after Cancel the shared state still holds
        // the old navaid path.
        QCOMPARE(s.state.QVADatabase, s.dir.path().toStdString() + "/A108M118.dat");
    }

    void okWritesExactlyTheChangedValues() {
        Setup s;
        RecordingPresenter rec;
        MenuSpy menu;
        const std::string newData = s.dir.path().toStdString() + "/Cases";
        PathChoosers choosers;
        // Only the data-folder chooser opened at the current data folder answers; any other call
        // returns an empty string, which the dialog treats as a cancelled choice.
        choosers.folder = [&](QWidget*, const std::string& title, const std::string& start) {
            if (title != "Select Folder for Data Files") return std::string();
            // The start folder is the data folder without its trailing "/".
            if (start != s.dir.path().toStdString() + "/Data") return std::string();
            return newData;
        };
        frmPaths dlg(s.state, *s.store, &menu, rec, choosers);
        dlg.show();
        dlg.tabs()->setCurrentIndex(1);
        dlg.changeButton(3)->click();
        // This chooser gets the empty answer, so its path and the file stay as they were.
        dlg.changeButton(4)->click();  // cancelled chooser: nothing changes
        saveSnapshot(&dlg, "common/frmPaths_folders");
        const QByteArray before = readAll(s.settings);
        dlg.okButton()->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(rec.messages.empty());

        // Only "Data Folder" differs, and "Use QVA DB" which the load cleared.
        QByteArray expected = before;
        expected.replace(QByteArray("Data Folder=") + (s.dir.path() + "/Data/").toUtf8(),
                         QByteArray("Data Folder=") + QByteArray::fromStdString(newData) + "/");
        expected.replace("Use QVA DB=1", "Use QVA DB=0");
        QCOMPARE(readAll(s.settings), expected);
        // The chooser returned the folder without a "/"; the dialog adds one before it stores the
        // folder in the shared state.
        QCOMPARE(s.state.DataFolder, newData + "/");
        // The recent-file captions are now relative to the new folder: the old case shows its full path.
        QCOMPARE(menu.shown.size(), std::size_t(1));
        QCOMPARE(menu.shown[0].at(0), s.dir.path().toStdString() + "/Data/case1.dat");
    }

    // The database file dialog must list the three .dat files whatever their letter case and leave
    // out notes.txt.
    void databaseChooserIgnoresLetterCase() {
        QTemporaryDir dir;
        for (const char* name : {"FMALL.DAT", "a108m118.dat", "G118M136.Dat", "notes.txt"})
            touch(dir.path() + "/" + name);
        const auto dialog =
            makeDatabaseFileDialog(nullptr, "Select FM Station Database File", dir.path().toStdString(), "FMALL.DAT");
        QCOMPARE(dialog->windowTitle(), QString("Select FM Station Database File"));
        dialog->show();
        // The lookup depends on the file list inside the dialog being named "listView"; the test
        // fails if there is no such child.
        auto* view = dialog->findChild<QAbstractItemView*>("listView");
        QVERIFY(view);
        // Reads the display names of the rows under the view's current root and sorts them, so the
        // model's row order does not matter.
        const auto rows = [&] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                names << view->model()->index(r, 0, root).data().toString();
            names.sort();
            return names;
        };
        // The folder is read in the background; wait for it, not for a fixed time.
        QTRY_COMPARE(rows(), (QStringList{"FMALL.DAT", "G118M136.Dat", "a108m118.dat"}));
        dialog->reject();
    }

    // Closing the window rejects the dialog like Cancel does. The model holds the chosen folder,
    // but neither the file nor the shared state changes.
    void closeBoxCountsAsCancel() {
        Setup s;
        RecordingPresenter rec;
        PathChoosers choosers;
        // The returned folder does not have to exist; the model stores it as given.
        choosers.folder = [](QWidget*, const std::string&, const std::string&) { return std::string("/srv/cases"); };
        const QByteArray before = readAll(s.settings);
        frmPaths dlg(s.state, *s.store, nullptr, rec, choosers);
        dlg.show();
        dlg.changeButton(3)->click();
        QCOMPARE(dlg.model().path(3), std::string("/srv/cases"));
        dlg.close();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(readAll(s.settings), before);
        QCOMPARE(s.state.DataFolder, s.dir.path().toStdString() + "/Data/");
    }

    // OK with nothing changed must leave both the bytes and the modification time of the file as
    // they were, and must not update the menu.
    void okWithoutChangesWritesNothing() {
        Setup s;
        // The dialog clears the navaid flag at load because that file is missing. Saving 0 first
        // means the dialog finds nothing different from the file.
        s.state.UseQVADB = 0;
        QVERIFY(bool(crv::common::SavePaths(s.state, *s.store)));
        const QByteArray before = readAll(s.settings);
        // Checking the modification time catches a rewrite that produces identical bytes.
        const QDateTime stamp = QFileInfo(s.settings).lastModified();
        RecordingPresenter rec;
        MenuSpy menu;
        frmPaths dlg(s.state, *s.store, &menu, rec);
        dlg.show();
        dlg.okButton()->click();
        QCOMPARE(readAll(s.settings), before);
        QCOMPARE(QFileInfo(s.settings).lastModified(), stamp);
        QVERIFY(menu.shown.empty());
    }

    void pathsOf260BytesAreRefused() {
        Setup s;
        RecordingPresenter rec;
        const std::string base = s.dir.path().toStdString() + "/";
        // The folder is stored with its "/": 259 characters with it fit, 260 do not.
        const std::string fits = base + std::string(258 - base.size(), 'f');
        const std::string tooLong = base + std::string(259 - base.size(), 'g');
        std::string answer;
        PathChoosers choosers;
        choosers.folder = [&](QWidget*, const std::string&, const std::string&) { return answer; };
        choosers.file = [&](QWidget*, const std::string&, const std::string&, const std::string&) { return answer; };
        frmPaths dlg(s.state, *s.store, nullptr, rec, choosers);
        answer = tooLong;
        // Button 5 is the User folder. The refused choice brings one Warning whose text must equal
        // tooLongText exactly, and the folder stays unchanged.
        dlg.changeButton(5)->click();
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, PathsModel::tooLongText(tooLong));
        QCOMPARE(rec.messages[0].title, std::string("Warning"));
        // The model keeps folders without their trailing "/", unlike the stored form.
        QCOMPARE(dlg.model().path(5), base + "User");
        answer = fits;
        dlg.changeButton(5)->click();
        QCOMPARE(dlg.model().path(5), fits);
        // A database file of 260 bytes is refused too; of 259 taken.
        answer = base + std::string(260 - base.size(), 'd');
        dlg.changeButton(2)->click();
        QCOMPARE(rec.messages.size(), std::size_t(2));
        answer = base + std::string(259 - base.size(), 'd');
        dlg.changeButton(2)->click();
        QCOMPARE(dlg.model().path(2), answer);
        // The accepted file adds no message, so the count stays at the two refusals.
        QCOMPARE(rec.messages.size(), std::size_t(2));
    }

    // A folder too wide for its label is shown with "..." in the middle. The last folder name
    // stays visible, and the text fits the label's pixel width.
    void longPathShownShortened() {
        Setup s;
        s.state.OutputFolder = "/a/very/long/folder/name/that/goes/on/and/on/for/a/while/Output/Run-2026-12-10/";
        RecordingPresenter rec;
        frmPaths dlg(s.state, *s.store, nullptr, rec);
        // A width of 420 is narrow enough to force the long output folder to be shortened.
        dlg.resize(420, dlg.height());
        dlg.show();
        dlg.tabs()->setCurrentIndex(1);
        // Waiting for exposure lets the label receive its laid-out width before the shortened text
        // is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QString shown = dlg.pathLabel(4)->shownText();
        QVERIFY2(shown.contains("...") && shown.endsWith("/Run-2026-12-10"), qPrintable(shown));
        QVERIFY(QFontMetrics(dlg.pathLabel(4)->font()).horizontalAdvance(shown) <= dlg.pathLabel(4)->width());
        saveSnapshot(&dlg, "common/frmPaths_shortened");
    }

    // Ctrl+Tab goes to the next page and Ctrl+Shift+Tab goes back. Shift+Tab alone moves focus
    // within the page.
    void ctrlTabSwitchesPagesShiftTabMovesBack() {
        Setup s;
        RecordingPresenter rec;
        frmPaths dlg(s.state, *s.store, nullptr, rec);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Key clicks are sent to QApplication::focusWidget(), so the dialog must be the active
        // window first.
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        dlg.okButton()->setFocus();
        QCOMPARE(dlg.tabs()->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(dlg.tabs()->currentIndex(), 1);
        // Qt reports Shift+Tab as Key_Backtab, so the backward page switch is sent as Backtab with
        // Ctrl and Shift held.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dlg.tabs()->currentIndex(), 0);
        // Shift+Tab from Cancel goes back to OK and stays on this page.
        dlg.cancelButton()->setFocus();
        QTest::keyClick(dlg.cancelButton(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.okButton());
        QCOMPARE(dlg.tabs()->currentIndex(), 0);
    }

    void helpPagesShipWithTheDialogs() {
        Setup s;
        RecordingPresenter rec;
        frmPaths dlg(s.state, *s.store, nullptr, rec);
        // The topic list must contain the help pages of this dialog, the Options dialog and the
        // file browser.
        const QStringList topics = helpTopics();
        for (const char* topic : {"paths", "options", "file_browser"}) QVERIFY2(topics.contains(topic), topic);
    }

    // Options Cancel leaves both the file and the state unchanged. OK through ShowOptions applies
    // both clicks to the state, writes them to the file and shows no message.
    void optionsSaveOnlyOnChange() {
        Setup s;
        s.state.DefaultOutputPlots = false;
        s.state.AnimationEnabled = true;
        RecordingPresenter rec;
        {
            frmOptions dlg(s.state, *s.store, rec);
            dlg.show();
            QCOMPARE(dlg.windowTitle(), QString("Options"));
            QVERIFY(dlg.optReports()->isChecked() && dlg.optAnimationOn()->isChecked());
            saveSnapshot(&dlg, "common/frmOptions");
            QTest::mouseClick(dlg.optPlots(), Qt::LeftButton);
            QTest::mouseClick(dlg.optAnimationOff(), Qt::LeftButton);
            const QByteArray before = readAll(s.settings);
            dlg.cancelButton()->click();
            QCOMPARE(readAll(s.settings), before);
            QVERIFY(!s.state.DefaultOutputPlots && s.state.AnimationEnabled);
        }
        // The lambda drives the dialog that ShowOptions builds, and the test expects ShowOptions
        // to give back Accepted.
        const int shown = ShowOptions(nullptr, s.state, *s.store, rec, [](frmOptions& dlg) {
            dlg.show();
            QTest::mouseClick(dlg.optPlots(), Qt::LeftButton);
            QTest::mouseClick(dlg.optAnimationOff(), Qt::LeftButton);
            dlg.okButton()->click();
            return dlg.result();
        });
        QCOMPARE(shown, int(QDialog::Accepted));
        QVERIFY(s.state.DefaultOutputPlots && !s.state.AnimationEnabled);
        const QByteArray after = readAll(s.settings);
        // The options are written as keyword values rather than as numbers.
        QVERIFY(after.contains("Default Output=PLOTS"));
        QVERIFY(after.contains("Animation=OFF"));
        QVERIFY(rec.messages.empty());
    }

    // A save that fails (here the settings file is read-only for a moment)
    // is said and keeps the change unsaved: the next OK saves it, whether in
    // the same dialog or in the dialog opened again after Cancel, though
    // nothing then differs from what the dialog shows.
    void okAfterAFailedSaveSavesTheChange() {
        // Each entry has a way to open its dialog, with or without making a change, and the line
        // that appears in the file once the change is saved.
        struct Dialog {
            const char* name;
            // A new dialog over the setup, shown; `change` makes its change.
            std::function<std::unique_ptr<QDialog>(Setup&, RecordingPresenter&, bool change)> open;
            QByteArray saved;  // in the file once the change is saved
        };
        const Dialog dialogs[] = {
            {"Options",
             [](Setup& s, RecordingPresenter& rec, bool change) {
                 auto dlg = std::make_unique<frmOptions>(s.state, *s.store, rec);
                 dlg->show();
                 if (change) QTest::mouseClick(dlg->optPlots(), Qt::LeftButton);
                 return std::unique_ptr<QDialog>(std::move(dlg));
             },
             "Default Output=PLOTS"},
            {"Location of Files",
             [](Setup& s, RecordingPresenter& rec, bool change) {
                 PathChoosers choosers;
                 choosers.folder = [](QWidget*, const std::string&, const std::string&) {
                     return std::string("/srv/cases");
                 };
                 auto dlg = std::make_unique<frmPaths>(s.state, *s.store, nullptr, rec, choosers);
                 dlg->show();
                 if (change) dlg->changeButton(3)->click();
                 return std::unique_ptr<QDialog>(std::move(dlg));
             },
             "Data Folder=/srv/cases/"},
        };
        // OK is found by the dialog's type; both dialogs in the table are handled.
        const auto okOf = [](QDialog* d) {
            if (auto* o = qobject_cast<frmOptions*>(d)) return o->okButton();
            return qobject_cast<frmPaths*>(d)->okButton();
        };
        for (const Dialog& d : dialogs) {
            // Each dialog is tried twice: a second OK in the same dialog, and OK in a new dialog
            // opened after the first one is rejected.
            for (const bool reopened : {false, true}) {
                const QByteArray name = QByteArray(d.name) + (reopened ? ", opened again" : ", the same dialog");
                Setup s;
                s.state.DefaultOutputPlots = false;
                RecordingPresenter rec;
                // With owner read permission only, the save fails. The dialog shows one error
                // message, stays open, and leaves the file without the change.
                QVERIFY(QFile::setPermissions(s.settings, QFileDevice::ReadOwner));
                auto dlg = d.open(s, rec, true);
                okOf(dlg.get())->click();
                QVERIFY2(rec.messages.size() == 1, name);
                QCOMPARE(rec.messages[0].title, std::string("CRV Error"));
                QVERIFY2(dlg->isVisible(), name);
                QVERIFY2(!readAll(s.settings).contains(d.saved), name);

                QVERIFY(QFile::setPermissions(s.settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
                if (reopened) {
                    dlg->reject();
                    // The new dialog makes no change of its own, yet its OK must still write the
                    // line. So the change kept unsaved has to survive the rejected dialog.
                    dlg = d.open(s, rec, false);
                }
                okOf(dlg.get())->click();
                // A successful save adds no message, so only the earlier error remains.
                QVERIFY2(rec.messages.size() == 1, name);
                QCOMPARE(dlg->result(), int(QDialog::Accepted));
                QVERIFY2(!dlg->isVisible(), name);
                QVERIFY2(readAll(s.settings).contains(d.saved), name);
            }
        }
    }

    // Options OK saves at once: through a link of the user's own to the file
    // it leads to, and when the file cannot be written the box says so,
    // naming it, and the dialog stays open.
    void optionsOkSavesThroughALinkAndTellsWhenItCannot() {
        // Each case prepares the settings file, then clicks one option change and OK.
        struct Case {
            const char* name;
            void (*make)(const QString& settings);
            const char* reason;  // "" when the save goes through
        } cases[] = {
            {"the user's own link",
             [](const QString& settings) {
                 // The real file is moved aside and a symbolic link to it takes its name.
                 QVERIFY(QFile::rename(settings, settings + ".kept"));
                 QVERIFY(QFile::link(settings + ".kept", settings));
             },
             ""},
            {"a read-only file",
             [](const QString& settings) { QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner)); },
             "it is read-only"},
        };
        for (const auto& c : cases) {
            Setup s;
            s.state.DefaultOutputPlots = false;
            c.make(s.settings);
            RecordingPresenter rec;
            frmOptions dlg(s.state, *s.store, rec);
            dlg.show();
            QTest::mouseClick(dlg.optPlots(), Qt::LeftButton);
            dlg.okButton()->click();
            if (!*c.reason) {
                QVERIFY2(rec.messages.empty(), c.name);
                QCOMPARE(dlg.result(), int(QDialog::Accepted));
                // The save must write through the link rather than replace it with a regular file.
                QVERIFY2(QFileInfo(s.settings).isSymLink(), c.name);
                QVERIFY2(readAll(s.settings + ".kept").contains("Default Output=PLOTS"), c.name);
                continue;
            }
            QVERIFY2(rec.messages.size() == 1, c.name);
            const auto& m = rec.messages[0];
            QCOMPARE(m.title, std::string("CRV Error"));
            // The error message must name the settings file path and give the reason.
            QVERIFY2(m.text.find(s.settings.toStdString()) != std::string::npos, m.text.c_str());
            QVERIFY2(m.text.find(c.reason) != std::string::npos, m.text.c_str());
            QVERIFY2(dlg.isVisible() && dlg.result() != int(QDialog::Accepted), c.name);
        }
    }

private:
    // Lives as long as the test object, so the settings path set in initTestCase stays valid for
    // every test slot.
    QTemporaryDir settingsDir_;
};

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(PathsTest)
#include "frm_paths_test.moc"
