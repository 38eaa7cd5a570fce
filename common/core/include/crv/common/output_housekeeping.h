#pragma once
// Clearing the results of a previous analysis from the output folder before a
// workflow step writes new ones, sparing the search files that the ongoing
// workflow still needs. Name tests ignore letter case.
//
// Clean-up modes:
//   0  keeps nothing                 (File > New, Navaid > Manual Entry)
//   1  keeps the navaid search files (Navaid > Select Navaid)
//   2  keeps every search file       (simulation runs, opening a case)
#include <optional>
#include <string>

#include "crv/common/messages.h"
#include "crv/platform/folder_lock.h"

namespace crv::common {

// Looks for previous output in `outputFolder`; when there is some and `ask`,
// asks the "Warning" question (OK/Cancel) and sets cancel = true when the user
// declines, deleting nothing. Otherwise deletes with DeleteOutputFiles. When
// nothing counts as output and `ask`, cancel = false; when not asking, cancel
// is left as the caller set it. An empty `outputFolder` names no folder and
// holds no output. A folder that another run holds (its FolderLock) is never
// cleared: that is said ("Warning", folderInUseText) before anything is asked
// or deleted, or after the question if the run began while it was open, and
// cancel = true. The folder's lock is held only while the files go.
// A staged writer's temporary ("NAME.tmp<pid>_<n>") is no result: a live one
// is another program's file being written, a dead one its next writer's to
// remove.
void CheckOutputDir(const std::string& outputFolder, int mode, bool ask, bool& cancel, MessagePresenter& presenter);

// CheckOutputDir (always asking) for a command that then writes its own
// results into the folder: true when the command may go on, with the
// folder's lock in `lock`, taken before the files went, for the caller to hold
// until its run has ended, so no other run starts in between. False when the
// user declined or another run holds the folder (said in a box titled
// `title`); nothing was deleted then. `lock` may come in held by the caller.
// The lock is let go while the question is open: a question left open keeps
// nobody else from running, and the lock is taken again after OK.
bool CheckOutputDirHeld(const std::string& outputFolder, int mode, crv::platform::FolderLock& lock,
                        const std::string& title, MessagePresenter& presenter);

// " The run folder FOLDER is in use by another run. ..." for every command
// that meets a folder another run holds.
std::string folderInUseText(const std::string& folder);

// The bytes of the run copy ("Rfi.plt", any letter case) that a run of one
// case leaves in `outputFolder`: the one copy of the case file the folder's
// results were computed from. Nothing when the folder holds no such copy,
// more than one spelling of it, a link or anything but a regular file by that
// name, or a run folder of a several-file run (results of other cases).
std::optional<std::string> SingleRunCopy(const std::string& outputFolder);

// The question's text for a mode.
std::string checkOutputDirText(int mode);

// Deletes one folder's results by the mode's keep rule, recursing into run
// folders (sub-folders holding "rfi.plt") and removing them once empty. A run
// folder that another run holds is left whole, results, mark and all.
// Links are removed as links; nothing outside the folder is ever followed.
// An empty `folder` deletes nothing.
void DeleteOutputFiles(int mode, const std::string& folder);

}  // namespace crv::common
