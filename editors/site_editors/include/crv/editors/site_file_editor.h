#pragma once
// What the pattern and calibration editor and the receiver points editor do
// alike: the file title, the description, the changed and typing marks, the
// closed flag, the question before a command that would drop unsaved data,
// and the commands New, Save and Exit, which take the same steps in both.
// Open and Save As share their steps too (the file browser and reading the
// chosen file; the reminder of the name the model reads, the save dialog and
// writing the file). Each editor brings its data, its texts, its file kind
// and layout.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "crv/editors/site_editor_host.h"

namespace crv::editors {

class SiteFileEditor {
public:
    virtual ~SiteFileEditor() = default;
    SiteFileEditor(const SiteFileEditor&) = delete;
    SiteFileEditor& operator=(const SiteFileEditor&) = delete;

    // Commits the edit the window has open; false when its value is invalid.
    // Commands that must not run past an invalid value call it first.
    std::function<bool()> commitPending = [] { return true; };

    // The window's caption: the editor's name, " -- " and the file title.
    virtual std::string caption() const = 0;
    virtual std::string helpTopic() const = 0;
    const std::string& fileTitle() const { return fileTitle_; }
    bool changed() const { return changed_; }
    bool typing() const { return typing_; }
    void noteTyping() { typing_ = true; }
    bool closed() const { return closed_; }
    // The description as its box shows it (trimmed).
    const std::string& descriptionText() const { return descriptionText_; }
    // A value read from a file (or left by a change of format) that is out
    // of range and not yet corrected.
    bool anyInvalid() const;

    // Stores the description box's text, cut to the file's 25 characters
    // (free text: any character the code page holds); `before` is the text
    // when the edit began.
    bool commitDescription(std::string& text, const std::string& before);

    // File > New, Open, Save and Exit (the close box too); each returns
    // whether it went through (Exit: whether the editor closes).
    bool New();
    virtual bool Open() = 0;
    bool Save();
    bool Exit();

    // Empties the data (file title "untitled", nothing changed).
    virtual void ClearData() = 0;
    // Makes the texts the window shows from the data.
    virtual void ShowData() = 0;
    // The reminder, the save dialog and the file written; false when any of
    // them did not happen.
    virtual bool SaveDataAs() = 0;

protected:
    explicit SiteFileEditor(SiteEditorHost& host) : host_(host) {}

    enum class Prompt { Go, Stop };
    // With the data changed, or (unless told otherwise) a key typed since the
    // last commit: asks `text` (Yes, No, Cancel). Yes commits the open edit
    // and saves; when either does not happen the command stops.
    Prompt askToSave(const std::string& text, const std::string& title, bool evenWhenOnlyTyped = true);
    common::MessageAnswer say(const std::string& text, const std::string& title, common::MessageIcon icon,
                              common::MessageButtons buttons);

    // Open's first steps: the question, the file browser on files of `kind`
    // (keeping its settings from the second use on), the chosen file read
    // whole (at most `maxBytes`), and the file title and the user folder
    // following it. False, nothing changed, when any step stops.
    bool chooseAndRead(int kind, std::size_t maxBytes, std::string& path, std::string& bytes);
    // What a file read said of values it could not take: `problems`, each
    // line ended by CR, shown under `title`; nothing when it is empty.
    void sayReadProblems(std::string problems, const std::string& title);

    // Save As after the editor's own checks. The reminder reads "Remember,
    // in order to be used by the model, " `reminder` "." and that any name
    // may be used at this time.
    struct SaveAs {
        std::string reminder;  // "the pattern file must be named ...": the name the model reads
        common::MessageIcon reminderIcon;
        std::string filter;
        std::string defaultExtension;
        std::string modelFile;  // the save dialog's name for untitled data
    };
    // The reminder, the save dialog (the file title and the user folder
    // follow the choice), then the file's bytes from `render` written whole.
    // The changed mark is cleared once the file is written.
    bool saveThroughDialog(const SaveAs& save, const std::function<std::string()>& render);

    SiteEditorHost& host_;
    std::string fileTitle_ = "untitled";
    std::string descriptionText_;
    std::vector<bool> invalid_;
    bool changed_ = false;
    bool typing_ = false;
    bool closed_ = false;
    bool browsedBefore_ = false;
};

}  // namespace crv::editors
