#include "run_folder.h"

#include "crv/platform/folder_lock.h"

namespace crv::engine {

void enterRunFolder(EngineState& state) {
    const std::string& folder = state.paths.runFolder;
    state.paths.runFolderHeld = crv::platform::heldByThisProcess(folder);
    // Results a killed run left half-written under temporary names go first;
    // no writer of this export is open yet.
    crv::platform::removeStrayTemporaries(
        folder, {}, state.paths.runFolderHeld ? crv::platform::Cleaner::FolderHolder : crv::platform::Cleaner::Anyone);
}

}  // namespace crv::engine
