#include "platform/keychain/Keychain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/WholeFile.h"

namespace pellox::keychain {
namespace {

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

// One process-wide lock: two threads never interleave a read and a replace.
std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

// Only the user's own, with nothing open to group or others.
bool privateTo(const struct stat& st) {
    return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> unhex(const std::string& text) {
    if (text.size() % 2) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = text[k];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else return std::nullopt;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
    }
    return out;
}

// The folder as it stands: 1 private folder, 0 missing, -1 refused.
int folderState(const std::string& folder) {
    struct stat st{};
    if (lstat(folder.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    if (!S_ISDIR(st.st_mode) || !privateTo(st)) return -1;
    return 1;
}

// The entries; none when the keychain is refused or cannot be read. A missing file is
// empty, and so is one whose text is damaged: it is replaced whole at the next change.
std::optional<Entries> load(const std::string& folder) {
    const int state = folderState(folder);
    if (state < 0) return std::nullopt;
    if (state == 0) return Entries{};
    const std::string path = folder + "/" + Keychain::kFileName;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::optional<Entries>(Entries{}) : std::nullopt;
    struct stat st{};
    std::string text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && privateTo(st) && st.st_nlink == 1;
    char buf[4096];
    while (ok) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    if (!ok) return std::nullopt;
    Entries entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        if (b == std::string::npos) return Entries{};
        auto service = unhex(line.substr(0, a));
        auto account = unhex(line.substr(a + 1, b - a - 1));
        auto secret = unhex(line.substr(b + 1));
        if (!service || !account || !secret) return Entries{};
        entries[{*service, *account}] = *secret;
    }
    return entries;
}

// Replaces the file whole: a reader sees the old entries or the new, never half. 0, or
// why not (the system's cause; EACCES for a keychain refused).
int store(const std::string& folder, const Entries& entries) {
    const int state = folderState(folder);
    if (state < 0) return EACCES;
    if (state == 0 && mkdir(folder.c_str(), 0700) != 0) return errno;
    if (folderState(folder) != 1) return EACCES;
    const std::string path = folder + "/" + Keychain::kFileName;
    // An existing file that is refused stays refused: it is not silently replaced.
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || !privateTo(st))) return EACCES;
    std::string text;
    for (const auto& [key, secret] : entries) text += hex(key.first) + " " + hex(key.second) + " " + hex(secret) + "\n";
    pellox::foundation::WriteFailure failure;
    return pellox::foundation::writeFileWhole(path, text, &failure, 0600) ? 0 : failure.cause;
}

// The outcome told: true for none, else false with the cause kept where asked.
bool done(int failure, int* cause) {
    if (cause) *cause = failure;
    return failure == 0;
}

}  // namespace

Keychain::Keychain(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::optional<std::string> Keychain::get(const std::string& service, const std::string& account) const {
    std::lock_guard<std::mutex> guard(fileLock());
    const auto entries = load(folder_);
    if (!entries) return std::nullopt;
    const auto it = entries->find({service, account});
    if (it == entries->end()) return std::nullopt;
    return it->second;
}

bool Keychain::set(const std::string& service, const std::string& account, const std::string& secret, int* cause) {
    std::lock_guard<std::mutex> guard(fileLock());
    auto entries = load(folder_);
    if (!entries) return done(EACCES, cause);
    (*entries)[{service, account}] = secret;
    return done(store(folder_, *entries), cause);
}

bool Keychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard<std::mutex> guard(fileLock());
    auto entries = load(folder_);
    if (!entries) return false;
    if (entries->erase({service, account}) == 0) return true;
    return store(folder_, *entries) == 0;
}

}  // namespace pellox::keychain
