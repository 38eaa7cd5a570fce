#pragma once
// What the driver's `run` does to its folder before the first step, as the
// programs do before theirs: the results of an earlier run go, so the
// folder ends up holding this run's results only (a plot of the earlier case
// left beside the new one would be taken for one of its results).
#include <string>

namespace crv::driver {

// Whether a file of the run folder is an earlier run's result that a new run
// clears: reports (*.txt) but the search reports ("nav@", "fm@" in the name),
// plots (*.plt) but the search plots ("loc@", "nav@", "vor@", "com@", "fm@")
// and the case copy "Rfi.plt", and every *.ptx, *.plx, *.emf and *.dbg.
// Letter case is ignored, as the programs' clean-up ignores it.
bool isPreviousResult(const std::string& name);

// Deletes the folder's previous results; sub-folders, each a run of its own,
// are left alone. A link, FIFO, device or read-only file under such a name
// deletes nothing and gives its message ("Could not create PATH: it is a
// FIFO"), as would any failed deletion; "" when every one of them went.
std::string clearPreviousResults(const std::string& folder);

}  // namespace crv::driver
