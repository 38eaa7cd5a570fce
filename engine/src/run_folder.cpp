#include "run_folder.h"

#include <string_view>

#include "crv/formats/result_names.h"
#include "crv/platform/folder_lock.h"

namespace crv::engine {

void enterRunFolder(EngineState& state) {
    const std::string& folder = state.paths.runFolder;
    state.paths.runFolderHeld = crv::platform::heldByThisProcess(folder);
    // Results a killed run left half-written under temporary names go first;
    // no writer of this export is open yet. Only the temporaries of result
    // names: a file of the user's beside the case whose name merely looks
    // like a temporary ("notes.txt.tmp1_2") is no run's to remove.
    crv::platform::removeStrayTemporariesWhere(
        folder,
        [](std::string_view temporary) {
            return crv::formats::isRunResultName(temporary.substr(0, temporary.rfind(".tmp")));
        },
        state.paths.runFolderHeld ? crv::platform::Cleaner::FolderHolder : crv::platform::Cleaner::Anyone);
}

}  // namespace crv::engine
