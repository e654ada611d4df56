#include "platform/audio/WavFolderOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/WholeFile.h"

namespace pellox::audio {

struct WavFolderOutput::Folder {
    std::string path;
    size_t keep = kKeepAll;
    // For a folder of the user's own: where it starts, and the folders below that are checked.
    bool userOwn = false;
    std::string base;
    std::vector<std::string> own;

    std::mutex lock;    // one file named and the old ones removed at a time
    uint64_t next = 1;  // under lock
    std::atomic<bool> told{false};
};

namespace {

using Folder = WavFolderOutput::Folder;

constexpr std::string_view kPrefix = "prompt-";
constexpr std::string_view kSuffix = ".wav";

// The number in one of the output's names ("prompt-" and 6 to 12 digits ".wav"), else 0.
uint64_t promptNumber(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
    const std::string_view digits =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() < 6 || digits.size() > 12) return 0;
    uint64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    return n;
}

std::string promptName(uint64_t number) {
    char name[40];
    std::snprintf(name, sizeof name, "prompt-%06llu.wav", static_cast<unsigned long long>(number));
    return name;
}

std::string cause(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// The folder and those above it, each missing one made for the user alone; "" or why not.
std::string makeFolders(const std::string& path) {
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0 && (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST))
            return cause("cannot make " + part, errno);
        if (at == std::string::npos) return "";
    }
}

// Each folder of `own` below the base made 0700 when missing, and all of them the user's
// alone; "" or why not. Checked on the open folder itself, so a link cannot stand in.
std::string checkUserOwn(const Folder& f) {
    if (f.base.empty())
        return "no folder of the user's own (none of XDG_CACHE_HOME, HOME, XDG_RUNTIME_DIR is set)";
    if (std::string why = makeFolders(f.base); !why.empty()) return why;
    int at = ::open(f.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return cause("cannot open " + f.base, errno);
    std::string path = f.base;
    std::string why;
    for (const std::string& name : f.own) {
        path += "/" + name;
        if (::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) {
            why = cause("cannot make " + path, errno);
            break;
        }
        const int next = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(at);
        at = next;
        struct stat st {};
        if (next < 0) {
            const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
            why = error == ELOOP || link ? path + " is a link"
                  : error == ENOTDIR     ? path + " is not a folder"
                                         : cause(path, error);
        } else if (::fstat(next, &st) != 0) {
            why = cause(path, errno);
        } else if (st.st_uid != ::geteuid()) {
            why = path + " belongs to someone else";
        } else if ((st.st_mode & 077) != 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            why = path + " is open to others (" + mode + ")";
        }
        if (!why.empty()) break;
    }
    if (at >= 0) ::close(at);
    return why;
}

// "" when files can go into the folder now, else why not.
std::string prepare(const Folder& f) {
    if (f.userOwn) return checkUserOwn(f);
    std::error_code ec;
    std::filesystem::create_directories(f.path, ec);
    return ec ? "cannot make " + f.path + ": " + ec.message() : "";
}

// The prompt written whole under the next free number, then the oldest of the output's
// own files beyond those kept removed. Names of other kinds, and entries under one of its
// names that are not plain files, are left alone.
bool store(Folder& f, const std::string& bytes) {
    std::lock_guard<std::mutex> g(f.lock);
    std::vector<std::pair<uint64_t, std::filesystem::path>> own;
    uint64_t highest = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(f.path, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const uint64_t n = promptNumber(it->path().filename().native());
        if (n == 0) continue;
        highest = std::max(highest, n);
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::regular)
            own.emplace_back(n, it->path());
    }
    if (ec) return false;
    const uint64_t number = std::max(f.next, highest + 1);
    f.next = number + 1;
    const std::filesystem::path path = std::filesystem::path(f.path) / promptName(number);
    if (!foundation::writeFileWhole(path.string(), bytes, nullptr,
                                    f.userOwn ? 0600 : foundation::kUsualRights))
        return false;
    if (f.keep == WavFolderOutput::kKeepAll) return true;
    own.emplace_back(number, path);
    std::sort(own.begin(), own.end());
    for (size_t i = 0; i + f.keep < own.size(); ++i) std::filesystem::remove(own[i].second, ec);
    return true;
}

// The samples are gathered and written as one file when the stream ends; a file that cannot
// be written whole (a full disk) leaves nothing, so no header promises samples not there.
class WavFileStream : public AudioStream {
  public:
    WavFileStream(std::shared_ptr<Folder> folder, const PcmFormat& format)
        : folder_(std::move(folder)), format_(format), bytes_(kWavHeaderSize, '\0') {}
    ~WavFileStream() override { complete(); }

    bool write(const uint8_t* pcm, size_t bytes) override {
        if (done_ || failed_) return false;
        if (bytes > UINT32_MAX - 36 - (bytes_.size() - kWavHeaderSize)) {
            failed_ = true;
            return false;
        }
        bytes_.append(reinterpret_cast<const char*>(pcm), bytes);
        return true;
    }

    bool finish() override { return complete(); }

  private:
    bool complete() {
        if (done_) return !failed_;
        done_ = true;
        if (failed_) return false;
        const auto header = makeWavHeader(format_, static_cast<uint32_t>(bytes_.size() - kWavHeaderSize));
        std::copy(header.begin(), header.end(), bytes_.begin());
        failed_ = !store(*folder_, bytes_);
        std::string().swap(bytes_);
        return !failed_;
    }

    std::shared_ptr<Folder> folder_;
    PcmFormat format_;
    std::string bytes_;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace

WavFolderOutput::WavFolderOutput(std::string folder, size_t keep) : folder_(std::make_shared<Folder>()) {
    folder_->path = std::move(folder);
    folder_->keep = keep;
}

WavFolderOutput::WavFolderOutput(std::shared_ptr<Folder> folder) : folder_(std::move(folder)) {}

std::shared_ptr<WavFolderOutput> WavFolderOutput::userOwn(const std::string& base, const std::string& own,
                                                          size_t keep) {
    auto f = std::make_shared<Folder>();
    f->keep = keep;
    f->userOwn = true;
    f->base = base;
    while (f->base.size() > 1 && f->base.back() == '/') f->base.pop_back();
    for (const auto& part : std::filesystem::path(own))
        if (!part.empty() && part != "." && part != "..") f->own.push_back(part.string());
    if (!f->base.empty()) {
        f->path = f->base;
        for (const std::string& part : f->own) f->path += "/" + part;
    }
    return std::shared_ptr<WavFolderOutput>(new WavFolderOutput(std::move(f)));
}

std::unique_ptr<AudioStream> WavFolderOutput::open(const PcmFormat& format) {
    if (const std::string why = prepare(*folder_); !why.empty()) {
        // Told once: every prompt would say the same.
        if (folder_->userOwn && !folder_->told.exchange(true))
            std::fprintf(stderr, "[Audio] spoken prompts are not written: %s\n", why.c_str());
        return nullptr;
    }
    return std::make_unique<WavFileStream>(folder_, format);
}

std::string WavFolderOutput::describe() const {
    return "wav folder " + folder_->path;
}
const std::string& WavFolderOutput::folder() const {
    return folder_->path;
}
size_t WavFolderOutput::kept() const {
    return folder_->keep;
}

}  // namespace pellox::audio
