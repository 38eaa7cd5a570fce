/*
 * Stands in for the editors' host: open, import and save dialogs return paths from the openPaths
 * and savePaths_ queues in call order, and help topics and plots are recorded. The user folder and
 * the temporary folder both point at one scratch folder, so every file a test writes or reads
 * lives there.
 */
#pragma once
// A scripted program around the editors: its presenter is the shared
// recording one (answers from a queue, records every message); it records
// what the dialogs were asked.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "crv/editors/site_editor_host.h"
#include "crv/testing/files.h"
#include "crv/testing/recording_presenter.h"

namespace crv::editors::test {

class FakeHost : public SiteEditorHost, public crv::testing::RecordingPresenter {
public:
    FakeHost() {
        folder = scratch_.path();
        app.UserFolder = folder;
        app.TempFolder = folder;
    }

    common::MessagePresenter& presenter() override { return *this; }
    common::AppState& state() override { return app; }
    void savePaths() override { ++pathSaves; }
    // Open and import dialogs share openPaths, so a test that opens twice queues two paths in the
    // order of the calls.
    std::string showFiles(int kind, bool keep) override {
        browsed.push_back({kind, keep});
        return next(openPaths);
    }
    std::string askSaveFile(const FileDialogRequest& r) override {
        saveRequests.push_back(r);
        return next(savePaths_);
    }
    std::string askOpenFile(const FileDialogRequest& r) override {
        openRequests.push_back(r);
        return next(openPaths);
    }
    // Records whether the plot file existed while the display ran, since Plot removes it
    // afterwards.
    void displayPlots(const std::string& f, const std::string& name) override {
        plotted.push_back(f + name);
        plotExisted = std::filesystem::exists(f + name);
    }
    void showHelp(const std::string& topic) override { help.push_back(topic); }

    std::string folder;
    common::AppState app;
    std::deque<std::string> openPaths, savePaths_;
    std::vector<std::pair<int, bool>> browsed;
    std::vector<FileDialogRequest> saveRequests, openRequests;
    std::vector<std::string> plotted, help;
    bool plotExisted = false;
    int pathSaves = 0;

private:
    crv::testing::ScratchFolder scratch_{"crv-site"};

    // An empty queue gives an empty path, which the editors treat as a cancelled dialog.
    static std::string next(std::deque<std::string>& q) {
        if (q.empty()) return {};
        auto s = q.front();
        q.pop_front();
        return s;
    }
};

using crv::testing::readBytes;
using crv::testing::writeBytes;

}  // namespace crv::editors::test
