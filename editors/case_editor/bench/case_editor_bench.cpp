// The case data editor's table with 1280 RF sources: how long the model takes
// to answer for every cell, a full repaint at the top and at the bottom, 100
// page downs through the table and one cell edit at the end. Offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <cstdio>
#include <filesystem>

#include "../qt/frm_data_edit.h"
#include "../qt/rf_table_model.h"
#include "crv/common/ui/qt/message_presenter.h"
#include "crv/testing/flat_earth.h"
#include "crv/testing/recording_presenter.h"

namespace fs = std::filesystem;
using namespace crv::editors;

int main(int argc, char** argv) {
    // The platform has to be chosen before QApplication is constructed; setting it later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Exit code 2 means the workspace argument is missing, 1 means the case failed to open, and 0
    // means the run completed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: case_editor_bench <sample workspace written by crv_sample>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    crv::testing::RecordingPresenter presenter;
    // The recording presenter receives every message the controller would show, so no dialog stops
    // the timed run.
    crv::common::ui::setAppPresenter(&presenter);
    crv::common::AppState state;
    // Both folders end in "/" because the case path is formed as DataFolder + CaseFile.
    state.DataFolder = (dir / "Data").string() + "/";
    state.UserFolder = (dir / "User").string() + "/";
    state.CaseFile = "SampleILS.dat";
    crv::platform::SettingsStore store((dir / "bench_settings.ini").string());
    const auto dict = FieldDictionary::forEdition(crv::resources::Edition::Field);
    EditorServices services;
    // With lldist set, the case has a proponent bearing, so the grid fields that follow it are
    // computed instead of being left as read.
    services.lldist = crv::testing::flatEarthDist;
    CaseEditorController c(dict, state, store, presenter, services);
    frmDataEdit w(c);
    if (!c.openInitialCase()) return 1;
    auto& t = c.table();
    while (t.rowCount() < 1280) t.InsertDefaultRow(t.rowCount() + 1);
    // ResetEditor runs after the inserts so the editing state starts from the enlarged table.
    c.ResetEditor();
    w.show();
    w.showCase();
    // Page 3 is the RF-source page, the one on which the menus are enabled, so it is the table
    // that gets painted and paged.
    w.requestPage(3);
    QApplication::processEvents();

    QElapsedTimer clock;
    auto* model = w.tableModel();
    clock.start();
    int cells = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int col = 0; col < model->columnCount(); ++col) {
            const QModelIndex i = model->index(r, col);
            // Counts valid answers, up to two per cell, so a figure below 2 × rows × columns means
            // some roles returned nothing.
            cells += model->data(i, Qt::DisplayRole).isValid() + model->data(i, Qt::BackgroundRole).isValid();
        }
    const double allCells = clock.nsecsElapsed() / 1e6;
    clock.restart();
    (void)w.tableView()->viewport()->grab();
    const double paintTop = clock.nsecsElapsed() / 1e6;
    w.tableView()->setFocus();
    clock.restart();
    for (int i = 0; i < 100; ++i) {
        // The events are sent synchronously; the processEvents after the loop also flushes the
        // repaints they scheduled, and that time is included.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(w.tableView(), &down);
    }
    QApplication::processEvents();
    const double pageDowns = clock.nsecsElapsed() / 1e6;
    clock.restart();
    (void)w.tableView()->viewport()->grab();
    const double paintBottom = clock.nsecsElapsed() / 1e6;
    clock.restart();
    auto& te = c.tableEditor();
    // The edit follows the order the window drives: a key on the table, the edit line taking the
    // focus, the new text, then the commit.
    te.tableKey(13);
    te.editorGotFocus();
    te.editorTextChanged("QEND");
    te.CommitCellEdit();
    // rowChanged tells the model which row to refresh after the commit.
    model->rowChanged(te.currentRow());
    QApplication::processEvents();
    const double edit = clock.nsecsElapsed() / 1e6;
    std::printf("rows %d, row %d current after 100 page downs\n", t.rowCount(), te.currentRow());
    std::printf("every cell's text and colour: %.2f ms (%d answers)\n", allCells, cells);
    std::printf("table repaint at the top: %.2f ms, at the bottom: %.2f ms\n", paintTop, paintBottom);
    std::printf("100 page downs: %.2f ms; one edit committed: %.2f ms\n", pageDowns, edit);
    return 0;
}
