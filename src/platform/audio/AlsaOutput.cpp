#include "platform/audio/AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace pellox::audio {
namespace {

// ALSA prints every failed open on standard error; a missing card is normal here.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static const bool once = [] {
        snd_lib_error_set_handler(quietErrors);
        return true;
    }();
    (void)once;
}

constexpr unsigned kLatencyUs = 200000;

class AlsaStream : public AudioStream {
  public:
    AlsaStream(snd_pcm_t* pcm, uint32_t frameBytes) : pcm_(pcm), frameBytes_(frameBytes) {}
    ~AlsaStream() override {
        if (!pcm_) return;
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
    }

    bool write(const uint8_t* data, size_t bytes) override {
        if (!pcm_) return false;
        auto frames = static_cast<snd_pcm_uframes_t>(bytes / frameBytes_);
        while (frames > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, frames);
            if (n < 0) {
                // Underruns and suspends are recovered; anything else ends the stream.
                if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
                continue;
            }
            frames -= static_cast<snd_pcm_uframes_t>(n);
            data += static_cast<size_t>(n) * frameBytes_;
        }
        return true;
    }

    bool finish() override {
        if (!pcm_) return false;
        bool ok = snd_pcm_drain(pcm_) == 0;
        ok = snd_pcm_close(pcm_) == 0 && ok;
        pcm_ = nullptr;
        return ok;
    }

  private:
    snd_pcm_t* pcm_;
    uint32_t frameBytes_;
};

}  // namespace

std::unique_ptr<AlsaOutput> AlsaOutput::probe(const std::string& device) {
    silenceAlsa();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    snd_pcm_close(pcm);
    return std::unique_ptr<AlsaOutput>(new AlsaOutput(device));
}

std::unique_ptr<AudioStream> AlsaOutput::open(const PcmFormat& format) {
    snd_pcm_format_t sampleFormat;
    if (format.bitsPerSample == 16)
        sampleFormat = SND_PCM_FORMAT_S16_LE;
    else if (format.bitsPerSample == 8)
        sampleFormat = SND_PCM_FORMAT_U8;
    else
        return nullptr;
    // A card held by another program fails the open at once (the prompt ends and the
    // queue moves on) instead of blocking until it is free; writes then block as usual.
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    if (snd_pcm_nonblock(pcm, 0) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.sampleRate, 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaStream>(pcm, format.bytesPerFrame());
}

}  // namespace pellox::audio
