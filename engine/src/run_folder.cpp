#include "run_folder.h"

#include <string_view>

#include "crv/formats/result_names.h"
#include "crv/formats/run_mark.h"
#include "crv/platform/folder_lock.h"

namespace crv::engine {

void enterRunFolder(EngineState& state) {
    const std::string& folder = state.paths.runFolder;
    state.paths.runFolderHeld = crv::platform::heldByThisProcess(folder);
    // What a killed run left half-written under temporary names goes first
    // (its results, its mark, the case copy its program was putting there);
    // no writer of this export is open yet. Only the temporaries of those
    // names: a file of the user's beside the case whose name merely looks
    // like a temporary ("notes.txt.tmp1_2") is no run's to remove.
    crv::platform::removeStrayTemporariesWhere(
        folder,
        [](std::string_view temporary) {
            const std::string_view target = temporary.substr(0, temporary.rfind(".tmp"));
            return crv::formats::isRunResultName(target) || target == crv::formats::kRunMarkName ||
                   target == crv::formats::kCaseCopyName;
        },
        state.paths.runFolderHeld ? crv::platform::Cleaner::FolderHolder : crv::platform::Cleaner::Anyone);
}

}  // namespace crv::engine
