#pragma once
#include <string>
#include <vector>

#include "crv/testing/files.h"
#include "crv/testing/recording_presenter.h"

namespace crv::main::test {

using Recorder = crv::testing::RecordingPresenter;

// A fresh folder under the test's temporary area, removed at the end.
struct TempDir {
    std::string folder() const { return scratch.path(); }
    // Writes `lines`, each ended by CR LF, to `name` in the folder; returns its path.
    std::string write(const std::string& name, const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const auto& l : lines) bytes += l + "\r\n";
        const std::string p = folder() + name;
        crv::testing::writeBytes(p, bytes);
        return p;
    }
    crv::testing::ScratchFolder scratch{"crv_main_dialogs"};
};

}  // namespace crv::main::test
