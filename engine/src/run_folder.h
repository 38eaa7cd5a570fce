#pragma once
// The run folder as an export meets it. The driver and the programs hold the
// folder's FolderLock for the whole run, so no other run or clean-up touches
// the temporaries there: the results are then staged without a lock of their
// own on each temporary. A caller that does not hold the folder (a test, a
// program of someone else's) gets temporaries that guard themselves.
#include "crv/platform/output_file.h"
#include "state.h"

namespace crv::engine {

// At the start of an export, once the case is read: notes whether this
// process holds the run folder, then removes the temporaries that writers
// left there when their process ended part-way.
void enterRunFolder(EngineState& state);

// How the export's result files guard their temporaries.
inline crv::platform::TemporaryGuard resultGuard(const EngineState& state) {
    return state.paths.runFolderHeld ? crv::platform::TemporaryGuard::HeldFolder
                                     : crv::platform::TemporaryGuard::OwnLock;
}

}  // namespace crv::engine
