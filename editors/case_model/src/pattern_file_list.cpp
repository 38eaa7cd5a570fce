/*
 * Reports, for each expected pattern name, whether "<name>.pat" exists in the user folder, can be
 * read, and what its first line describes. The two scans walk fixed name series: FmHor01 to
 * FmHor25, zero-padded, and FmVrt1 to FmVrt6, unpadded. Both call patternFileInfo for each name.
 * patternListName then turns each result into the text an option list shows.
 */
#include "crv/editors/pattern_file_list.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "crv/formats/site_files.h"
#include "crv/platform/text_file.h"

namespace crv::editors {
namespace {

// An empty folder yields the bare file name, and a folder that already ends in '/' gets no second
// slash: "User" and "FmHor01.pat" give "User/FmHor01.pat".
std::string joinPath(const std::string& folder, const std::string& file) {
    if (folder.empty() || folder.back() == '/') return folder + file;
    return folder + "/" + file;
}

}  // namespace

PatternFileInfo patternFileInfo(const std::string& userFolder, const std::string& name) {
    PatternFileInfo info;
    info.name = name;
    const std::filesystem::path path = joinPath(userFolder, name + ".pat");
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A not-found error or a nonexistent status counts as Missing. Any other status error, such as
    // a permission failure, counts as Unreadable.
    if (ec || !std::filesystem::exists(status)) {
        info.state =
            ec && ec != std::errc::no_such_file_or_directory ? PatternFileState::Unreadable : PatternFileState::Missing;
        return info;
    }
    // Only a regular file is read, and only its first line, within the
    // width a description can have.
    crv::platform::LineReader reader;
    reader.setMaxLineLength(4096);
    std::string line;
    // A directory or other non-regular entry, a failed open, or a failed first read makes the file
    // Unreadable. An empty file ends without failing, so it is Present and its description comes
    // from an empty line.
    if (!std::filesystem::is_regular_file(status) || !reader.open(path.string()) ||
        (!reader.next(line) && reader.failed())) {
        info.state = PatternFileState::Unreadable;
        return info;
    }
    info.state = PatternFileState::Present;
    info.description = crv::formats::patternListDescription(line);
    return info;
}

std::vector<PatternFileInfo> ScanHorizontalPatterns(const std::string& userFolder) {
    std::vector<PatternFileInfo> out;
    for (int i = 1; i <= 25; ++i) {
        char name[16];
        // With %02d, 7 gives "FmHor07" and 25 gives "FmHor25".
        std::snprintf(name, sizeof name, "FmHor%02d", i);
        out.push_back(patternFileInfo(userFolder, name));
    }
    return out;
}

std::vector<PatternFileInfo> ScanVerticalPatterns(const std::string& userFolder) {
    std::vector<PatternFileInfo> out;
    for (int i = 1; i <= 6; ++i) out.push_back(patternFileInfo(userFolder, "FmVrt" + std::to_string(i)));
    return out;
}

std::string patternListName(const PatternFileInfo& info) {
    switch (info.state) {
        case PatternFileState::Missing: return info.name + " -- Not Created";
        case PatternFileState::Unreadable: return info.name + " -- (unreadable)";
        case PatternFileState::Present: break;
    }
    // A present file with an empty description shows only its name.
    return info.description.empty() ? info.name : info.name + " -- " + info.description;
}

}  // namespace crv::editors
