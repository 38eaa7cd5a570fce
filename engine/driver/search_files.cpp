#include "search_files.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"
#include "search_file_pair.h"

namespace crv::driver {

namespace {

// One file of the append: the lines the search found, the file's lock and
// its staged replacement.
struct Append {
    std::string name;
    std::string lines;
    crv::platform::OutputFile out;
};

bool fail(std::deque<Append>& appends, crv::engine::SearchFilesLock& pair, const std::string& message) {
    std::fprintf(stderr, "crv50: the search results were not kept: %s\n", message.c_str());
    for (auto& a : appends) a.out.abandon();
    pair.release();
    return false;
}

crv::platform::Expected<void> stage(Append& a, const std::function<void(int)>& stopPoint) {
    if (auto opened = a.out.open(a.name, crv::platform::WriteMode::Extend); !opened) return opened;
    // The first file is staged in two halves, with a stop point between
    // them. A failed write shows when the bytes are written out.
    const std::size_t half = a.name == crv::engine::kFirstSearchFile ? a.lines.size() / 2 : 0;
    if (half > 0) {
        std::fwrite(a.lines.data(), 1, half, a.out.get());
        if (auto flushed = a.out.flush(); !flushed) return flushed;
        stopPoint(40);
    }
    std::fwrite(a.lines.data() + half, 1, a.lines.size() - half, a.out.get());
    return a.out.flush();
}

}  // namespace

bool appendSearchResults(const std::string& tempFolder, const std::function<void(int)>& stopPoint) {
    std::deque<Append> appends;
    crv::engine::SearchFilesLock pair;
    for (const std::string_view name : {crv::engine::kFirstSearchFile, crv::engine::kSecondSearchFile}) {
        auto lines = crv::platform::readRegularFile(tempFolder + std::string(name), crv::engine::kSearchFileMaxBytes);
        if (!lines) {
            if (!crv::platform::isRegularFile(tempFolder + std::string(name))) continue;  // none written
            return fail(appends, pair, lines.error());
        }
        appends.emplace_back();
        appends.back().name = name;
        appends.back().lines = std::move(*lines);
    }
    if (appends.empty()) return true;
    // Both refused before either is touched.
    for (auto& a : appends)
        if (auto ok = crv::platform::checkWritableTarget(a.name, crv::platform::WriteMode::Append); !ok)
            return fail(appends, pair, ok.error());

    stopPoint(0);
    if (auto locked = pair.lock("", "Could not append to"); !locked) return fail(appends, pair, locked.error());
    for (auto& a : appends)
        if (auto staged = stage(a, stopPoint); !staged) return fail(appends, pair, staged.error());
    stopPoint(60);

    Append& first = appends.front();
    const bool both = appends.size() == 2;
    // The mark of the pair: a second name of the first file's temporary,
    // which stays that file once it is renamed, made after both files are
    // staged and removed after both renames.
    std::string mark;
    if (both) {
        mark = crv::engine::searchAppendMark(appends[1].out.temporaryPath());
        if (::link(first.out.temporaryPath().c_str(), mark.c_str()) != 0) mark.clear();
    }
    // The first file stays locked until the second has its name too: a
    // search waiting for RfiSrch1.tmp finds the pair whole.
    const int holdFirst = ::dup(::fileno(first.out.get()));
    auto done = [&](bool ok) {
        if (!mark.empty()) ::unlink(mark.c_str());
        if (holdFirst >= 0) ::close(holdFirst);
        return ok;
    };
    if (auto renamed = first.out.close(); !renamed) return done(fail(appends, pair, renamed.error()));
    stopPoint(80);
    if (both) {
        if (auto renamed = appends[1].out.close(); !renamed) {
            // The first file goes back as it was, so that the files stay a pair.
            if (auto back = pair.first().putBack(); !back)
                std::fprintf(stderr, "crv50: %s holds this search's lines and %s does not: %s\n",
                             std::string(crv::engine::kFirstSearchFile).c_str(),
                             std::string(crv::engine::kSecondSearchFile).c_str(), back.error().c_str());
            return done(fail(appends, pair, renamed.error()));
        }
    }
    done(true);
    stopPoint(100);
    return true;
}

}  // namespace crv::driver
