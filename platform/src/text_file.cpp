/*
 * Reads and writes whole files for the rest of the platform code. Every read goes through
 * openRegularFile, which admits only regular files. readRegularFile then loads a file whole within
 * a byte bound, and LineReader yields it one line at a time within a line-length bound. Writes go
 * through OutputFile: writeFileAtomic and writeTextLinesAtomic replace a file in one step, and
 * TextWriter streams CRLF-ended lines. A write failure is remembered until close(), which then
 * abandons the file instead of keeping it.
 */
#include "crv/platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "crv/platform/paths.h"

namespace crv::platform {

namespace {
// Reads errno at the moment of the call, so every caller builds its message before a close or
// other call can overwrite errno.
std::string describeErrno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

// A null pointer is ignored, so an empty FilePtr can be destroyed or reset.
void FileCloser::operator()(std::FILE* f) const {
    if (f) std::fclose(f);
}

Expected<FilePtr> openRegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer;
    // the type is then checked on the open descriptor, so a link swapped in
    // between cannot slip a device past the check.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return makeError(describeErrno("Could not open", path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before close(), which could otherwise change errno.
        std::string msg = describeErrno("Could not open", path);
        ::close(fd);
        return makeError(msg);
    }
    // A folder gets its own wording; a FIFO, device or socket is reported as "not a regular file".
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return makeError("Could not open " + path + ": " +
                         (S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file"));
    }
    // Blocking is restored so later reads wait for data normally. If F_GETFL fails, the descriptor
    // keeps O_NONBLOCK.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    // When fdopen fails the descriptor is still ours and is closed by hand; on success the FILE
    // owns it.
    if (!f) {
        std::string msg = describeErrno("Could not open", path);
        ::close(fd);
        return makeError(msg);
    }
    return FilePtr(f);
}

Expected<std::string> readRegularFile(const std::string& path, std::size_t maxBytes) {
    auto file = openRegularFile(path);
    if (!file) return makeError(file.error());
    // A file past the bound is refused from its size, before a byte is read:
    // a damaged gigabyte must not be read (and held) to be called too large.
    // The read below stays bounded too, for a file that grows meanwhile.
    struct stat st {};
    // If fstat fails or reports size 0, this check is skipped and the bounded loop below decides.
    // With maxBytes 10, an 11-byte file is refused here.
    if (::fstat(::fileno(file->get()), &st) == 0 && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return makeError("Could not read " + path + ": larger than " + std::to_string(maxBytes) + " bytes");
    std::string bytes;
    // Reserving the reported size spares regrowth; a size of 0 reserves nothing.
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, file->get());
        // The bound is checked before appending, so bytes never exceeds maxBytes. With maxBytes
        // 100, 60 bytes held and 50 more read, the total of 110 is refused.
        if (bytes.size() + n > maxBytes)
            return makeError("Could not read " + path + ": larger than " + std::to_string(maxBytes) + " bytes");
        bytes.append(buf, n);
        // A short read means end of file or an error, and ferror below tells them apart. A file
        // whose size is an exact multiple of 64 KiB ends with one extra read of 0 bytes.
        if (n < sizeof buf) break;
    }
    if (std::ferror(file->get())) return makeError(describeErrno("Could not read", path));
    return bytes;
}

// All state is reset, so one reader can be reused. On failure file_ is emptied, and next() then
// returns false at once.
Expected<void> LineReader::open(const std::string& path) {
    lineNumber_ = 0;
    error_.clear();
    reason_.clear();
    path_ = path;
    auto f = openRegularFile(path);
    if (!f) {
        file_.reset();
        return makeError(f.error());
    }
    file_ = std::move(*f);
    return {};
}

bool LineReader::next(std::string& line) {
    line.clear();
    // After a failure every later call returns false, so failed() and error() keep the first
    // error.
    if (!file_ || !error_.empty()) return false;
    int c;
    bool any = false;
    // Cleared so that a stream error which leaves errno unset is reported as EIO.
    errno = 0;
    while ((c = std::getc(file_.get())) != EOF) {
        any = true;
        if (c == '\n') break;
        // A line of exactly maxLine_ characters passes. With maxLine_ 4, "abcd\n" is read, but
        // "abcde" fails at the 'e'.
        if (line.size() >= maxLine_) {
            reason_ = "line " + std::to_string(lineNumber_ + 1) + " is longer than " + std::to_string(maxLine_) +
                      " characters";
            error_ = "Could not read " + path_ + ": " + reason_;
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(file_.get())) {
        reason_ = std::strerror(errno ? errno : EIO);
        error_ = "Could not read " + path_ + ": " + reason_;
        return false;
    }
    // A last line without a newline is still returned: "a\nb" yields "a" and "b", while "a\n"
    // yields only "a".
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineNumber_;
    return true;
}

void LineReader::close() { file_.reset(); }

Expected<std::vector<std::string>> readTextLines(const std::string& path) {
    LineReader reader;
    if (auto r = reader.open(path); !r) return makeError(r.error());
    std::vector<std::string> lines;
    std::string line;
    while (reader.next(line)) lines.push_back(line);
    // Tells a read error apart from a normal end, since next() returns false for both.
    if (reader.failed()) return makeError(reader.error());
    return lines;
}

Expected<void> writeFileAtomic(const std::string& path, std::string_view bytes) {
    const auto [folder, name] = splitPath(path);
    // The folder part keeps its trailing slash, or is empty for a bare name.
    removeStrayTemporaries(folder, name + ".tmp");
    OutputFile out;
    if (auto opened = out.open(path, WriteMode::Replace); !opened) return opened;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size()) {
        // The message is built before abandon() so errno still describes the failed write.
        const std::string message = describeErrno("Could not write", path);
        out.abandon();
        return makeError(message);
    }
    // Settings and case files must survive a power cut too: on disk before
    // the rename.
    return out.close(true);
}

// Each line, the last one included, ends in CRLF; an empty vector writes an empty file.
Expected<void> writeTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return writeFileAtomic(path, bytes);
}

Expected<void> TextWriter::open(const std::string& path, WriteMode mode, TemporaryGuard guard) {
    path_ = path;
    failed_ = false;
    reason_.clear();
    return file_.open(path, mode, guard);
}

void TextWriter::writeLine(std::string_view line) {
    writeRaw(line);
    writeRaw("\r\n");
}

void TextWriter::writeRaw(std::string_view bytes) {
    if (!file_.isOpen()) {
        failed_ = true;
        return;
    }
    // Writing goes on after a failure, but reason_ keeps only the first one.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size() && !failed_) {
        failed_ = true;
        reason_ = std::strerror(errno ? errno : EIO);
    }
}

Expected<void> TextWriter::close() {
    // Without an open file, close() fails only if a write was attempted.
    if (!file_.isOpen()) return failed_ ? Expected<void>(makeError("Could not write " + path_)) : Expected<void>();
    if (failed_) {
        file_.abandon();
        return makeError("Could not write " + path_ + ": " + reason_);
    }
    return file_.close();
}

Expected<void> TextWriter::flush(bool sync) {
    // Once a write has failed, flushing is refused and reports that first reason.
    if (!file_.isOpen() || failed_)
        return makeError("Could not write " + path_ + (reason_.empty() ? "" : ": " + reason_));
    return file_.flush(sync);
}

void TextWriter::discard() {
    // Only a file still being written is removed: once close() has kept it,
    // the file is finished and belongs to its reader.
    file_.discard();
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts; a missing path gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

}  // namespace crv::platform
