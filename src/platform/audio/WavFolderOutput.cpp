#include "platform/audio/WavFolderOutput.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pellox::audio {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file that could not be written whole (a full disk) is removed: a header promising
// samples that are not there would pass for a prompt spoken.
class WavFileStream : public AudioStream {
  public:
    WavFileStream(File file, std::string path, const PcmFormat& format)
        : file_(std::move(file)), path_(std::move(path)), format_(format) {}
    ~WavFileStream() override { complete(); }

    bool write(const uint8_t* pcm, size_t bytes) override {
        if (!file_ || failed_) return false;
        if (bytes > UINT32_MAX - 36 - written_ || std::fwrite(pcm, 1, bytes, file_.get()) != bytes) {
            fail();
            return false;
        }
        written_ += static_cast<uint32_t>(bytes);
        return true;
    }

    bool finish() override { return complete() && !failed_; }

  private:
    // Puts the final sizes into the header and closes the file.
    bool complete() {
        if (!file_) return !failed_;
        auto header = makeWavHeader(format_, written_);
        bool ok = std::fflush(file_.get()) == 0 && std::fseek(file_.get(), 0, SEEK_SET) == 0 &&
                  std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size();
        ok = std::fclose(file_.release()) == 0 && ok;
        if (!ok) fail();
        return ok;
    }

    void fail() {
        failed_ = true;
        file_.reset();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }

    File file_;
    std::string path_;
    PcmFormat format_;
    uint32_t written_ = 0;
    bool failed_ = false;
};

}  // namespace

WavFolderOutput::WavFolderOutput(std::string folder) : folder_(std::move(folder)) {}

std::unique_ptr<AudioStream> WavFolderOutput::open(const PcmFormat& format) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return nullptr;
    // Skip names that exist already, so that files of earlier runs are kept.
    for (int tries = 0; tries < 100000; ++tries) {
        char name[32];
        std::snprintf(name, sizeof name, "prompt-%06u.wav", next_.fetch_add(1));
        std::string path = folder_ + "/" + name;
        File file(std::fopen(path.c_str(), "wbx"));
        if (!file) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        auto header = makeWavHeader(format, 0);
        if (std::fwrite(header.data(), 1, header.size(), file.get()) != header.size()) {
            file.reset();
            std::filesystem::remove(path, ec);
            return nullptr;
        }
        return std::make_unique<WavFileStream>(std::move(file), std::move(path), format);
    }
    return nullptr;
}

}  // namespace pellox::audio
