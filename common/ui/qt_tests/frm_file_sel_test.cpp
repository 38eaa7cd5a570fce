// The file browser driven the way a person does: through its runner seam,
// so the modal dialog never waits for anyone.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "crv/common/ui/qt/frm_file_sel.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/common/ui/qt/qt_text.h"
#include "crv/testing/files.h"
#include "crv/testing/qt/snapshot.h"
#include "crv/testing/recording_presenter.h"
#include "file_browser_fixture.h"

using crv::common::MessageAnswer;
using crv::common::ui::frmFileSel;
using crv::testing::RecordingPresenter;

namespace {

// Clicks the centre of column 0 of the row in the viewport, where the view takes its mouse events;
// pass Qt::ControlModifier to add the row to a multi-row selection.
void clickRow(QTreeView* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
}

// Reads the horizontal header texts from the view's model so a test can compare the columns a file
// kind shows.
QStringList headers(QTreeView* list) {
    QStringList out;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        out << list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Selected rows sorted ascending, so the comparison does not depend on the order the rows were
// picked.
QList<int> selectedRows(QTreeView* list) {
    QList<int> rows;
    for (const auto& i : list->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

class FileSelTest : public QObject {
    Q_OBJECT
private slots:
    // The list formats dates in local time; setting TZ to UTC and calling tzset keeps an expected
    // text like "11/14/23  10:15 pm" the same on any machine.
    void initTestCase() {
        qputenv("TZ", "UTC");
        ::tzset();
    }

    // The runner plays the user's part while the dialog is open. The checks after ShowFiles
    // returns read what it left in FileKind, SelPath and SelFile.
    void reportsSwitchToPlotsAndReturnTheSelectionInListOrder() {
        browser_test::Folders f;
        RecordingPresenter rec;
        frmFileSel dlg(f.state, &rec);
        // ShowFiles calls this runner instead of waiting for a person, so every check inside runs
        // with the dialog up.
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.windowTitle(), QString(" Select Reports or Plots to Display"));
            QCOMPARE(d.fileTypes()->count(), 5);
            QCOMPARE(d.fileTypes()->currentText(), QString("Report files (*.txt)"));
            QCOMPARE(headers(d.fileList()), (QStringList{"File Name", "Description", "Date"}));
            QCOMPARE(d.listedNames(), (QStringList{"fm@567.txt", "Rfi.txt"}));
            QCOMPARE(selectedRows(d.fileList()), QList<int>{1});  // "Rfi.txt"
            QVERIFY(d.contentsLabel()->text().startsWith("&Contents of\n"));
            QCOMPARE(d.folderTree()->currentItem()->text(0), QString("Output"));
            crv::testing::saveSnapshot(&d, "common/frmFileSel_reports");

            // Index 1 is a plot type, so the dialog switches to kind 4, with a size column where
            // the date was and the largest file first.
            d.fileTypes()->setCurrentIndex(1);
            QCOMPARE(d.FileKind(), 4);
            QCOMPARE(headers(d.fileList()), (QStringList{"File Name", "Description", "Size (byt)"}));
            QCOMPARE(d.listedNames(), (QStringList{"03__A2B2.plt", "02_03___.plt", "nav@1234.plt", "01____A2.plt",
                                                   "Rfi.plt", "01_02_03.plt"}));
            const auto* model = d.fileList()->model();
            QCOMPARE(model->data(model->index(0, 2)).toString(), QString("12345678"));
            QCOMPARE(model->data(model->index(1, 1)).toString(), QString("B1: KBBB-FM, WCCC"));
            QCOMPARE(model->data(model->index(1, 0), Qt::ToolTipRole).toString(),
                     QString("2: KBBB-FM@99.125,  3: WCCC@107.9"));
            // The size column is right-aligned.
            QVERIFY(model->data(model->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
            // Resting the mouse on a plot shows its stations.
            const QRect tipRow = d.fileList()->visualRect(model->index(1, 0));
            // A ToolTip help event at the row's centre is what Qt sends when the mouse rests
            // there, and the tip shown is row 1's station list.
            QHelpEvent help(QEvent::ToolTip, tipRow.center(), d.fileList()->viewport()->mapToGlobal(tipRow.center()));
            QApplication::sendEvent(d.fileList()->viewport(), &help);
            QCOMPARE(QToolTip::text(), QString("2: KBBB-FM@99.125,  3: WCCC@107.9"));
            QToolTip::hideText();
            // Picked bottom first; returned in list order.
            clickRow(d.fileList(), 3);
            clickRow(d.fileList(), 1, Qt::ControlModifier);
            crv::testing::saveSnapshot(&d, "common/frmFileSel_plots");
            // OK closes the dialog, after which ShowFiles returns and the selection is read back
            // below.
            d.okButton()->click();
            QVERIFY(!d.isVisible());
        });
        dlg.ShowFiles(3);
        QCOMPARE(dlg.FileKind(), 4);
        QCOMPARE(QString::fromStdString(dlg.SelPath()), f.output + "/");
        // Rows 3 and 1 were picked in that order, and they come back joined by | in list order,
        // row 1 first.
        QCOMPARE(QString::fromStdString(dlg.SelFile()), QString("02_03___.plt|01____A2.plt"));
        QVERIFY(rec.messages.empty());
    }

    void emptyOkAsksRetryOrCancel() {
        browser_test::Folders f;
        RecordingPresenter rec;
        // The presenter answers the two questions in turn: Retry keeps the dialog open, and Cancel
        // closes it with nothing chosen.
        rec.answers = {MessageAnswer::Retry, MessageAnswer::Cancel};  // look again, then give up
        frmFileSel dlg(f.state, &rec);
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            // With no row selected, OK asks instead of closing.
            d.fileList()->clearSelection();
            d.okButton()->click();
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(rec.messages[0].text, std::string(" No file selected.  Do you wish to try again? "));
            QCOMPARE(rec.messages[0].title, std::string("Warning"));
            QVERIFY(d.isVisible());
            d.okButton()->click();
            QVERIFY(!d.isVisible());
        });
        dlg.ShowFiles(5);
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QVERIFY(dlg.SelPath().empty());
        QVERIFY(dlg.SelFile().empty());
    }

    void onlyFinishedCasesForARunAndEscCancels() {
        browser_test::Folders f;
        RecordingPresenter rec;
        frmFileSel dlg(f.state, &rec);
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            QCOMPARE(d.windowTitle(), QString(" Select Simulation Data Files"));
            QCOMPARE(headers(d.fileList()), (QStringList{"File Name", "Date and Time", "Size (byt)"}));
            // Kind 2 lists only the cases marked finished, so empty.dat and unchecked.dat are left
            // out.
            QCOMPARE(d.listedNames(), (QStringList{"UPPER.DAT", "old.dat", "done.dat"}));
            QCOMPARE(d.fileList()->model()->data(d.fileList()->model()->index(2, 1)).toString(),
                     QString("11/14/23  10:15 pm"));
            crv::testing::saveSnapshot(&d, "common/frmFileSel_run_cases");
            // Escape on the dialog cancels it, and a cancel leaves both SelPath and SelFile empty.
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
        dlg.ShowFiles(2);
        QVERIFY(dlg.SelPath().empty() && dlg.SelFile().empty());
    }

    void doubleClickOpensOneFile() {
        browser_test::Folders f;
        frmFileSel dlg(f.state);
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            // Kind 1 opens one file at a time, so a Control click replaces the selection instead
            // of adding to it.
            QCOMPARE(d.fileList()->selectionMode(), QAbstractItemView::SingleSelection);
            clickRow(d.fileList(), 1);
            clickRow(d.fileList(), 2, Qt::ControlModifier);  // single selection: replaces
            QCOMPARE(selectedRows(d.fileList()), QList<int>{2});
            crv::testing::saveSnapshot(&d, "common/frmFileSel_edit_case");
            const QRect r = d.fileList()->visualRect(d.fileList()->model()->index(2, 0));
            // A double click accepts the row at once, without OK; row 2 is old.dat.
            QTest::mouseDClick(d.fileList()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        });
        dlg.ShowFiles(1);
        QCOMPARE(QString::fromStdString(dlg.SelFile()), QString("old.dat"));
        QCOMPARE(QString::fromStdString(dlg.SelPath()), f.data + "/");
    }

    void reloadRestoresFolderTypeSelectionAndLayout() {
        browser_test::Folders f;
        frmFileSel dlg(f.state);
        QList<int> splitterSizes;
        QList<int> widths;
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            // The folder is changed away and back through the dialog, as a user would.
            d.selectFolder(f.output + "/Run 2");
            d.selectFolder(f.output);
            d.fileTypes()->setCurrentIndex(4);
            d.fileList()->header()->setSortIndicator(0, Qt::AscendingOrder);
            // The click on the name heading sorts by file name, and the next check shows the list
            // then starts with 01_02_03.plt.
            QTest::mouseClick(d.fileList()->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(d.fileList()->header()->sectionViewportPosition(0) + 5, 5));
            QCOMPARE(d.listedNames().first(), QString("01_02_03.plt"));  // by name now
            // Sizes, widths and the picked row are recorded so the reload run can compare them;
            // they survive a Cancel.
            d.splitter()->setSizes({150, 600});
            splitterSizes = d.splitter()->sizes();
            d.fileList()->setColumnWidth(1, 170);
            widths = {d.fileList()->columnWidth(0), d.fileList()->columnWidth(1), d.fileList()->columnWidth(2)};
            clickRow(d.fileList(), 3);
            d.cancelButton()->click();
        });
        dlg.ShowFiles(4);
        QVERIFY(dlg.SelFile().empty());

        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            QCOMPARE(d.folderTree()->currentItem()->data(0, Qt::UserRole).toString(), f.output);
            QCOMPARE(d.fileTypes()->currentIndex(), 4);
            QCOMPARE(d.listedNames().first(), QString("01_02_03.plt"));
            QCOMPARE(selectedRows(d.fileList()), QList<int>{3});
            QCOMPARE(d.splitter()->sizes(), splitterSizes);
            QCOMPARE(d.fileList()->columnWidth(1), widths[1]);
            crv::testing::saveSnapshot(&d, "common/frmFileSel_reloaded");
            d.okButton()->click();
        });
        // The true argument asks for a reload, so folder, type, sort, selection, splitter sizes
        // and column widths come back as they were left.
        dlg.ShowFiles(4, true);
        // Sorted by name, row 3 of all plot files is 03__A2B2.plt, so OK returns it.
        QCOMPARE(QString::fromStdString(dlg.SelFile()), QString("03__A2B2.plt"));  // fourth by name

        // Without reload: fresh, largest plot first.
        dlg.setRunner([&](frmFileSel& d) {
            // Without reload, the type goes back to index 1 and the first, largest plot is
            // selected.
            QCOMPARE(d.fileTypes()->currentIndex(), 1);
            QCOMPARE(selectedRows(d.fileList()), QList<int>{0});
            QCOMPARE(d.listedNames().first(), QString("03__A2B2.plt"));
            // reject() closes the dialog as Cancel.
            d.reject();
        });
        dlg.ShowFiles(4, false);
    }

    // Escape while the splitter handle is held puts the sizes back and leaves the dialog open;
    // only after the drag ends does Escape cancel.
    void escDuringSplitterDragPutsItBack() {
        browser_test::Folders f;
        frmFileSel dlg(f.state);
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QWidget* handle = d.splitter()->handle(1);
            const QList<int> before = d.splitter()->sizes();
            const QPoint grip = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
            // The move is built by hand so that it carries the held left button, which the handle
            // needs in order to treat it as a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(60, 0)),
                             QPointF(handle->mapToGlobal(grip + QPoint(60, 0))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QVERIFY(d.splitter()->sizes() != before);
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(d.isVisible());
            QCOMPARE(d.splitter()->sizes(), before);
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip);
            QTest::keyClick(&d, Qt::Key_Escape);  // no drag now: Cancel
            QVERIFY(!d.isVisible());
        });
        dlg.ShowFiles(6);
        QVERIFY(dlg.SelFile().empty());
    }

    void folderTreeFollowsTheDiskEachTimeItIsShownOrOpened() {
        browser_test::Folders f;
        const QString out = f.output;
        // The saved output folder does not exist yet, so the tree opens on the nearest folder that
        // does.
        f.state.OutputFolder = (out + "/Run 5/").toStdString();  // saved, not made yet
        auto children = [](QTreeWidgetItem* item) {
            QStringList names;
            for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
            return names;
        };
        frmFileSel dlg(f.state);
        QTreeWidgetItem* outputItem = nullptr;
        dlg.setRunner([&](frmFileSel& d) {
            outputItem = d.folderTree()->currentItem();
            QCOMPARE(outputItem->data(0, Qt::UserRole).toString(), out);  // the nearest folder there is
            outputItem->setExpanded(true);
            QCOMPARE(children(outputItem), QStringList({"Run 2"}));
        });
        dlg.ShowFiles(3);

        // A run replaced "Run 2" and made its own folders meanwhile.
        QVERIFY(QDir(out + "/Run 2").removeRecursively());
        // Run 5 now exists, so the next showing opens there, and the tree lists the new folders by
        // name: Alpha, Run 1, Run 5, zeta.
        for (const char* d : {"Run 5", "Run 1", "zeta", "Alpha"}) QVERIFY(QDir(out).mkdir(d));
        dlg.setRunner([&](frmFileSel& d) {
            QTreeWidgetItem* current = d.folderTree()->currentItem();
            QCOMPARE(current->data(0, Qt::UserRole).toString(), out + "/Run 5");
            QTreeWidgetItem* parent = current->parent();
            QCOMPARE(children(parent), QStringList({"Alpha", "Run 1", "Run 5", "zeta"}));
            // Made while the browser is open: there when the folder is opened again.
            QVERIFY(QDir(out).mkdir("Run 3"));
            QVERIFY(QDir(out + "/zeta").removeRecursively());
            // Collapsing and expanding re-reads the folder from disk, picking up Run 3 and
            // dropping zeta, while the current item stays the same.
            parent->setExpanded(false);
            parent->setExpanded(true);
            QCOMPARE(children(parent), QStringList({"Alpha", "Run 1", "Run 3", "Run 5"}));
            QVERIFY(d.folderTree()->currentItem() == current);
            // Plots listed from the reports' kind: the size heading shows whole.
            d.fileTypes()->setCurrentIndex(2);
            QTreeView* list = d.fileList();
            // On failure the message prints the width beside the header's size hint.
            QVERIFY2(list->columnWidth(2) >= list->header()->sectionSizeHint(2),
                     qPrintable(QString("%1 < %2").arg(list->columnWidth(2)).arg(list->header()->sectionSizeHint(2))));
        });
        dlg.ShowFiles(3);
    }

    // Names are bytes: a folder and a file whose names are not UTF-8 (a
    // Windows-1252 e acute beside a UTF-8 a umlaut) are opened, listed and
    // handed back byte for byte, as the folder tree lists what is there.
    void namesThatAreNotUtf8ComeBackAsTheyWere() {
        browser_test::Folders f;
        // pathFromQt turns Qt's path into the bytes the file system uses, and the odd names are
        // built on those bytes.
        const std::string root = crv::common::ui::pathFromQt(f.root.path());
        const std::string folder = root + "/caf\xE9 \xC3\xA4";
        const std::string plot = "\xE9t\xE9 01____A2.plt";
        // Qt's own clean-up cannot reach names that are not UTF-8.
        struct Removed {
            // Removes the folder tree by its byte path when the test ends, whether the checks pass
            // or fail.
            std::string path;
            ~Removed() { std::filesystem::remove_all(path); }
        } removed{folder};
        // Beside the odd names sit a dot folder and a link to a folder elsewhere: the tree lists
        // the link but not the dot folder.
        for (const std::string& d : {folder, folder + "/\xFF sub", folder + "/.hidden", root + "/Elsewhere"})
            QVERIFY(::mkdir(d.c_str(), 0700) == 0);
        QVERIFY(::symlink((root + "/Elsewhere").c_str(), (folder + "/Link").c_str()) == 0);
        crv::testing::writeBytes(folder + "/" + plot, "plot");
        crv::testing::writeBytes(folder + "/Rfi.txt", "report");
        f.state.OutputFolder = folder + "/";
        frmFileSel dlg(f.state);
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QTreeWidgetItem* current = d.folderTree()->currentItem();
            // Each name is compared as bytes after pathFromQt, so the round trip through QString
            // must give back the same bytes.
            QCOMPARE(crv::common::ui::pathFromQt(current->data(0, Qt::UserRole).toString()), folder);
            QCOMPARE(crv::common::ui::pathFromQt(current->text(0)), std::string("caf\xE9 \xC3\xA4"));
            QCOMPARE(crv::common::ui::pathFromQt(d.contentsLabel()->toolTip()), folder);
            current->setExpanded(true);
            QStringList children;
            for (int i = 0; i < current->childCount(); ++i) children << current->child(i)->text(0);
            QCOMPARE(children, (QStringList{"Link", crv::common::ui::pathToQt("\xFF sub")}));
            d.fileTypes()->setCurrentIndex(1);  // the plots
            QCOMPARE(d.listedNames(), QStringList{crv::common::ui::pathToQt(plot)});
            crv::testing::saveSnapshot(&d, "common/frmFileSel_names_not_utf8");
            clickRow(d.fileList(), 0);
            d.okButton()->click();
        });
        dlg.ShowFiles(3);
        // SelPath and SelFile hold exactly the bytes that were written to disk.
        QCOMPARE(dlg.SelPath(), folder + "/");
        QCOMPARE(dlg.SelFile(), plot);
    }

    void emptyFolderSelectsNothing() {
        browser_test::Folders f;
        // The user folder set here does not exist, so the tree shows the nearest one that does,
        // the root, and the list stays empty with no row selected.
        f.state.UserFolder = (f.root.path() + "/missing/").toStdString();
        frmFileSel dlg(f.state);
        dlg.setRunner([&](frmFileSel& d) {
            d.show();
            // The nearest folder that exists is shown instead.
            QCOMPARE(d.folderTree()->currentItem()->data(0, Qt::UserRole).toString(), f.root.path());
            QCOMPARE(d.fileList()->model()->rowCount(), 0);
            QVERIFY(selectedRows(d.fileList()).isEmpty());
            crv::testing::saveSnapshot(&d, "common/frmFileSel_empty");
            d.close();  // the close box counts as Cancel
        });
        dlg.ShowFiles(7);
        QVERIFY(dlg.SelFile().empty() && dlg.SelPath().empty());
    }
};

// QTEST_MAIN sets up the application and runs each slot in turn.
QTEST_MAIN(FileSelTest)
#include "frm_file_sel_test.moc"
