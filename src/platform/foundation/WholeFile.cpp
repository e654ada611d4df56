#include "platform/foundation/WholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace pellox::foundation {
namespace {

// The suffix mkstemp gives, which the temporaries of earlier versions carry as well.
constexpr std::string_view kTempLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kTempSuffixLength = 6;

std::atomic<WriteStepAnswer> stepAnswer{nullptr};

using FileId = std::pair<dev_t, ino_t>;

// The temporaries this process is writing now, which a sweep for stale ones leaves alone.
// A folder the app writes in is its own (the data folder's lock, and the keychain beside
// it), so another writer of the same target can only be a thread of this process; made,
// entered and swept under the one lock, so no sweep falls between a file's making and
// its entry.
std::mutex tempsLock;
std::set<FileId>& tempsOpen() {
    static std::set<FileId> open;
    return open;
}

bool failed(WriteFailure* failure, const char* what, const std::string& path, int cause) {
    if (failure) *failure = {std::string(what) + " " + path + ": " + std::strerror(cause), cause};
    return false;
}

// One step of a write; false with errno set when it fails (or a test says it does).
template <typename Step>
bool take(const char* step, const std::string& path, Step&& run) {
    const WriteStepAnswer answer = stepAnswer.load();
    if (const int cause = answer ? answer(step, path) : 0) {
        errno = cause;
        return false;
    }
    return run();
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool isTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() != name.size() + 1 + kTempSuffixLength || !entry.starts_with(name) || entry[name.size()] != '.')
        return false;
    for (const char c : entry.substr(name.size() + 1))
        if (kTempLetters.find(c) == std::string_view::npos) return false;
    return true;
}

// What a write cut short by a crash left beside the file (under tempsLock): files of the
// temporary's very name only, never a link or a folder.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, name)) continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !tempsOpen().count({st.st_dev, st.st_ino}))
            stale.push_back(std::move(path));
    }
    ::closedir(dir);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

// A new file `<name>.XXXXXX` in the folder, open for writing; -1 (errno set) when none can
// be made.
int makeTemporary(const std::string& folder, const std::string& name, mode_t rights, std::string* temp, FileId* id) {
    std::lock_guard<std::mutex> guard(tempsLock);
    removeStaleTemporaries(folder, name);
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<size_t> letter(0, kTempLetters.size() - 1);
    for (int tries = 0; tries < 100; ++tries) {
        std::string suffix(kTempSuffixLength, ' ');
        for (char& c : suffix) c = kTempLetters[letter(pick)];
        *temp = folder + "/" + name + "." + suffix;
        // The system takes the umask off the rights asked, as for any new file.
        const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, rights);
        if (fd < 0 && errno == EEXIST) continue;
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            *id = {st.st_dev, st.st_ino};
            tempsOpen().insert(*id);
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// The temporary renamed, or removed when `remove` is given.
void forgetTemporary(const FileId& id, const std::string* remove) {
    std::lock_guard<std::mutex> guard(tempsLock);
    if (remove) ::unlink(remove->c_str());
    tempsOpen().erase(id);
}

// After a rename, its folder on the disk too: otherwise a power cut may lose the new name.
bool flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot flush a folder has nothing more to do for it.
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return flushed;
}

}  // namespace

bool writeFileWhole(const std::string& path, std::string_view bytes, WriteFailure* failure, int rights) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return failed(failure, "cannot write", path, EISDIR);
    // The rights given, or those of the file replaced, are set exactly; a new file's are
    // what the umask leaves.
    bool exact = rights >= 0;
    mode_t mode = exact ? static_cast<mode_t>(rights) & 0777 : 0666;
    struct stat old {};
    if (!exact && ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        exact = true;
        mode = old.st_mode & 0777;
    }
    std::string temp;
    FileId id{};
    const int fd = makeTemporary(folder, name, mode, &temp, &id);
    if (fd < 0) return failed(failure, "cannot make a file beside", path, errno);
    const char* step = nullptr;
    if (exact && ::fchmod(fd, mode) != 0) step = "cannot set the rights of";
    else if (!take("write", path, [&] { return writeAll(fd, bytes); })) step = "cannot write";
    // On the disk before the rename, so that a crash after it never finds the new name empty.
    else if (!take("flush", path, [&] { return ::fsync(fd) == 0; })) step = "cannot flush";
    int cause = step ? errno : 0;
    if (::close(fd) != 0 && !step) {
        step = "cannot close";
        cause = errno;
    }
    if (!step && !take("replace", path, [&] { return ::rename(temp.c_str(), path.c_str()) == 0; })) {
        step = "cannot replace";
        cause = errno;
    }
    forgetTemporary(id, step ? &temp : nullptr);
    if (step) return failed(failure, step, path, cause);
    // The new file is in place and stays; only a power cut might still take it back.
    if (!take("flush folder", path, [&] { return flushFolder(folder); }))
        return failed(failure, "written, but cannot flush the folder of", path, errno);
    return true;
}

bool copyFileWhole(const std::string& source, const std::string& target, WriteFailure* failure, CopyRights rights) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(failure, "cannot open", source, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int cause = errno;
        ::close(fd);
        return failed(failure, "cannot read", source, cause);
    }
    std::string bytes;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int cause = errno;
            ::close(fd);
            return failed(failure, "cannot read", source, cause);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return writeFileWhole(target, bytes, failure,
                          rights == CopyRights::Source ? static_cast<int>(st.st_mode & 0777) : kUsualRights);
}

void setWriteStepForTest(WriteStepAnswer answer) { stepAnswer.store(answer); }

}  // namespace pellox::foundation
