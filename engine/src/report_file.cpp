#include "report_file.h"

#include <cstdio>

#include "crv/formats/result_names.h"
#include "export_call.h"
#include "failure.h"

namespace crv::engine {

void ReportFile::open(const std::string& runFolder, bool append, std::string_view routine,
                      crv::platform::TemporaryGuard guard) {
    const std::string path = runFolder + crv::formats::kReportName;
    // Staged: the report under its name is always a whole one, the earlier
    // exports' sections included, never a part a process left when it died.
    const auto mode = append ? crv::platform::WriteMode::Extend : crv::platform::WriteMode::Replace;
    if (auto ok = writer_.open(path, mode, guard); !ok)
        fail(routine, extendFailureText("Could not open report file", path, ok.error()));
    // A call that does not finish leaves no report, even one it had closed.
    noteResultFile(path);
}

void ReportFile::create(const std::string& runFolder, std::string_view routine, crv::platform::TemporaryGuard guard) {
    open(runFolder, false, routine, guard);
}
void ReportFile::append(const std::string& runFolder, std::string_view routine, crv::platform::TemporaryGuard guard) {
    open(runFolder, true, routine, guard);
}

void ReportFile::discard() {
    writer_.discard();
    for (const auto& path : companions_) std::remove(path.c_str());
    companions_.clear();
}

void ReportFile::lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) writer_.writeLine(l);
}

void ReportFile::separator() {
    writer_.writeLine(" " + std::string(80, '_'));
    writer_.writeLine("");
}

void ReportFile::close(std::string_view routine) {
    const std::string path = writer_.path();
    if (auto ok = writer_.close(); !ok) {
        std::remove(path.c_str());
        failWrite(routine, "Could not write report file", path, ok.error());
    }
}

}  // namespace crv::engine
