#include "crv/binding/engine_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "crv/platform/paths.h"

namespace crv::binding {

namespace {

// The engine's callback has no user data, so the running call's progress
// lives here; one call at a time makes one slot enough.
struct ActiveCall {
    const Progress* progress = nullptr;
    std::exception_ptr error;
};
thread_local ActiveCall* activeCall = nullptr;
bool callRunning = false;

extern "C" void progressTrampoline(int32_t percent, int16_t* cancel) {
    ActiveCall* call = activeCall;
    if (!call || !cancel) return;
    if (call->error) {  // keep asking until the engine stops
        *cancel = 1;
        return;
    }
    try {
        *cancel = (call->progress && *call->progress && (*call->progress)(percent)) ? 1 : 0;
    } catch (...) {
        call->error = std::current_exception();
        *cancel = 1;
    }
}

void checkText(const std::string& text, std::size_t limit, const char* what) {
    if (text.size() >= limit)
        throw EngineError(std::string("The ") + what + " is too long for the engine (" +
                          std::to_string(text.size()) + " characters; fewer than " + std::to_string(limit) +
                          " are allowed): " + text);
}

// Marks the engine busy for the length of one call and routes its callbacks.
class CallScope {
public:
    explicit CallScope(const Progress* progress) {
        if (callRunning)
            throw EngineBusy("The engine is busy with another search or simulation; wait for it to finish.");
        callRunning = true;
        call_.progress = progress;
        activeCall = &call_;
    }
    ~CallScope() {
        activeCall = nullptr;
        callRunning = false;
    }
    // After the engine returned: an exception from the callback goes on now.
    void finish() {
        if (call_.error) {
            auto e = call_.error;
            call_.error = nullptr;
            std::rethrow_exception(e);
        }
    }
    CrvProgressCallback callback() const { return call_.progress && *call_.progress ? &progressTrampoline : nullptr; }

private:
    ActiveCall call_;
};

// Reads up to `size` bytes at `offset`; the count read.
std::size_t readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string cutShort(const std::string& path, std::uint64_t size, std::uint64_t needed) {
    return "The engine library cannot be loaded: " + path +
           " is not a complete engine library (cut short: " + std::to_string(size) + " bytes, at least " +
           std::to_string(needed) + " needed).";
}

}  // namespace

std::optional<std::string> incompleteLibrary(const std::string& path) {
    // No blocking on a FIFO, and the file examined is the one opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;  // the loader says why
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return "The engine library cannot be loaded: " + path + " is not a regular file.";
    const auto size = static_cast<std::uint64_t>(st.st_size);

    ElfW(Ehdr) header{};
    const std::size_t got = readAt(fd, &header, sizeof header, 0);
    // Too short to say what it is, or its first bytes are those of an ELF
    // file: a copy cut short.
    const std::size_t magic = std::min<std::size_t>(got, SELFMAG);
    if (std::memcmp(header.e_ident, ELFMAG, magic) != 0)
        return "The engine library cannot be loaded: " + path + " is not an ELF shared library.";
    if (got < sizeof header) return cutShort(path, size, sizeof header);
    // A library of another kind of machine is the loader's to refuse, in its
    // own words; only a file of this kind is checked further.
    constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    constexpr unsigned char kData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData ||
        header.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt;

    // The loader maps every loadable segment from the file as it stands: one
    // that reaches past the end of the file ends the process with a bus
    // error at its first use, instead of an error the program can report.
    const std::uint64_t tableEnd = std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
    if (tableEnd > size) return cutShort(path, size, tableEnd);
    std::uint64_t needed = tableEnd;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        if (readAt(fd, &segment, sizeof segment, header.e_phoff + std::uint64_t{i} * sizeof segment) != sizeof segment)
            return cutShort(path, size, tableEnd);
        if (segment.p_type != PT_LOAD) continue;
        const std::uint64_t end = std::uint64_t{segment.p_offset} + segment.p_filesz;
        if (end < segment.p_offset) return "The engine library cannot be loaded: " + path + " is damaged.";
        needed = std::max(needed, end);
    }
    if (needed > size) return cutShort(path, size, needed);
    return std::nullopt;
}

std::string executableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return crv::platform::splitPath(std::string_view(buf, static_cast<std::size_t>(n))).folder;
}

std::vector<std::string> engineLibraryCandidates(const std::string& executableFolder) {
    std::vector<std::string> candidates;
    if (!executableFolder.empty()) {
        candidates.push_back(executableFolder + kEngineLibraryName);
        // The prefix's own folder for it comes before the shared ../lib,
        // where a copy may be an older install's.
        candidates.push_back(executableFolder + "../" CRV_ENGINE_LIBRARY_DIR + kEngineLibraryName);
        candidates.push_back(executableFolder + "../lib/" + kEngineLibraryName);
    }
    candidates.push_back(kEngineLibraryName);
    return candidates;
}

EngineLibrary::EngineLibrary(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

void* EngineLibrary::bound(Export which, const char* name) {
    std::lock_guard<std::mutex> guard(lock_);
    void*& slot = exports_[static_cast<std::size_t>(which)];
    if (!slot) slot = symbol(name);
    return slot;
}

void* EngineLibrary::symbol(const char* name) {
    if (!handle_) {
        std::string where;
        if (!libraryPath_.empty()) {
            if (auto refused = incompleteLibrary(libraryPath_)) throw EngineError(*refused);
            handle_ = ::dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        } else {
            // A copy that is there but does not load is reported, never
            // passed over for one further down the list: the program would
            // run an engine other than the one installed with it.
            const std::string folder = executableFolder();
            for (const std::string& candidate : engineLibraryCandidates(folder)) {
                const bool byName = candidate.find('/') == std::string::npos;
                if (!byName && ::access(candidate.c_str(), F_OK) != 0) continue;
                if (byName && !folder.empty())
                    where = " (not in " + folder + ", " + folder + "../" CRV_ENGINE_LIBRARY_DIR " nor " + folder +
                            "../lib/)";
                if (!byName)
                    if (auto refused = incompleteLibrary(candidate)) throw EngineError(*refused);
                handle_ = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
                break;
            }
        }
        if (!handle_) {
            const char* err = ::dlerror();
            throw EngineError(std::string("The engine library libcrv50.so cannot be loaded: ") +
                              (err ? err : "not found") + where + ".");
        }
    }
    void* address = ::dlsym(handle_, name);
    if (!address)
        throw EngineError(std::string("The engine library libcrv50.so has no function ") + name + ".");
    return address;
}

// Each export is looked up at its first call and kept.
#define CRV_BOUND(name) const auto fn_##name = reinterpret_cast<decltype(&::name)>(bound(Export::name, #name));

void EngineLibrary::bindAll() {
    bound(Export::Grid, "Grid");
    bound(Export::Evaluate, "Evaluate");
    bound(Export::B1_2Sig, "B1_2Sig");
    bound(Export::B1_3Sig, "B1_3Sig");
    bound(Export::GrndCOM, "GrndCOM");
    bound(Export::SearchDB, "SearchDB");
    bound(Export::SortFile, "SortFile");
    bound(Export::DistLL, "DistLL");
    bound(Export::LLDist, "LLDist");
}

bool EngineLibrary::busy() const { return callRunning; }

void EngineLibrary::Grid(const std::string& runFolder, const Progress& progress, std::int16_t& status,
                         std::int32_t& points) {
    checkText(runFolder, kMaxEnginePath, "run folder");
    CRV_BOUND(Grid)
    CallScope scope(&progress);
    fn_Grid(runFolder.c_str(), scope.callback(), &status, &points);
    scope.finish();
}

void EngineLibrary::Evaluate(const std::string& runFolder, const Progress& progress, std::int16_t& status,
                             std::int16_t& cases) {
    checkText(runFolder, kMaxEnginePath, "run folder");
    CRV_BOUND(Evaluate)
    CallScope scope(&progress);
    fn_Evaluate(runFolder.c_str(), scope.callback(), &status, &cases);
    scope.finish();
}

void EngineLibrary::B1_2Sig(const std::string& runFolder, const Progress& progress, std::int16_t& status,
                            std::int16_t& cases, std::int32_t& combinations) {
    checkText(runFolder, kMaxEnginePath, "run folder");
    CRV_BOUND(B1_2Sig)
    CallScope scope(&progress);
    fn_B1_2Sig(runFolder.c_str(), scope.callback(), &status, &cases, &combinations);
    scope.finish();
}

void EngineLibrary::B1_3Sig(const std::string& runFolder, const Progress& progress, std::int16_t& status,
                            std::int16_t& cases, std::int32_t& combinations) {
    checkText(runFolder, kMaxEnginePath, "run folder");
    CRV_BOUND(B1_3Sig)
    CallScope scope(&progress);
    fn_B1_3Sig(runFolder.c_str(), scope.callback(), &status, &cases, &combinations);
    scope.finish();
}

void EngineLibrary::GrndCOM(const std::string& runFolder, const Progress& progress, std::int16_t& status,
                            std::int16_t& cases) {
    checkText(runFolder, kMaxEnginePath, "run folder");
    CRV_BOUND(GrndCOM)
    CallScope scope(&progress);
    fn_GrndCOM(runFolder.c_str(), scope.callback(), &status, &cases);
    scope.finish();
}

void EngineLibrary::SearchDB(std::int16_t database, const SearchParams& params, const Progress& progress,
                             std::int16_t& status, std::int16_t& count) {
    CRV_BOUND(SearchDB)
    CallScope scope(&progress);
    fn_SearchDB(database, &params, scope.callback(), &status, &count);
    scope.finish();
}

void EngineLibrary::SortFile(const std::string& file, const std::string& keyText, std::int32_t recordLength) {
    checkText(file, kMaxEnginePath, "file name");
    checkText(keyText, kMaxEngineKey + 1, "sort key");
    CRV_BOUND(SortFile)
    CallScope scope(nullptr);
    // The engine reads 16 bits of the record length.
    fn_SortFile(file.c_str(), keyText.c_str(), static_cast<std::int16_t>(recordLength));
}

void EngineLibrary::DistLL(float distanceNmi, float bearingDeg, float latitude, float longitude, float& newLatitude,
                           float& newLongitude) {
    CRV_BOUND(DistLL)
    fn_DistLL(distanceNmi, bearingDeg, latitude, longitude, &newLatitude, &newLongitude);
}

void EngineLibrary::LLDist(float latitude1, float longitude1, float latitude2, float longitude2, float& distanceNmi,
                           float& bearingDeg) {
    CRV_BOUND(LLDist)
    fn_LLDist(latitude1, longitude1, latitude2, longitude2, &distanceNmi, &bearingDeg);
}

EngineLibrary& sharedEngine() {
    static EngineLibrary engine;
    return engine;
}

}  // namespace crv::binding
