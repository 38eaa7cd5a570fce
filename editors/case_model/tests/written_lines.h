#pragma once
// A case as the editor's save writes it (writeCaseData, through the case
// file unit), read back as the file's lines without their CR LF ends: tests
// of the written lines check what reaches the file, by the one writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crv/editors/case_data.h"
#include "crv/testing/files.h"

namespace crv::editors::test {

inline std::vector<std::string> writtenLines(const CaseData& data, const FieldDictionary& dictionary,
                                             bool errorFree) {
    const std::string path = crv::testing::scratchFolder("written_lines") + "case.dat";
    if (auto written = writeCaseData(path, data, dictionary, errorFree); !written) {
        ADD_FAILURE() << written.error();
        return {};
    }
    const std::string bytes = crv::testing::readBytes(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the file's last line has no CR LF";
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

}  // namespace crv::editors::test
