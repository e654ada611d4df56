/*
 * Plays a WAV held in memory by feeding it in small pieces from a worker thread to an output
 * stream. play() opens the stream if needed and starts the thread; run() advances a byte position
 * until the data ends, a write fails or a stop is requested. The mutex guards the stream and
 * thread handles, while atomics carry the flags and the position between threads.
 */
#include "platform/audio/AudioPlayer.h"

#include <cmath>

#include "platform/life/Threads.h"

namespace pellox::audio {
namespace {

// Pieces of 40 ms let stop() take effect quickly on a blocking device.
constexpr uint32_t kPieceMs = 40;

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(Bytes wav, AudioPlayerDelegate* delegate,
                                                 std::shared_ptr<AudioOutput> output) {
    WavInfo info;
    if (!wav || !parseWav(wav->data(), wav->size(), info)) return nullptr;
    if (!output) output = currentOutput();
    if (!output) return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(wav), info, delegate, std::move(output)));
}

AudioPlayer::AudioPlayer(Bytes wav, const WavInfo& info, AudioPlayerDelegate* delegate,
                         std::shared_ptr<AudioOutput> output)
    : wav_(std::move(wav)), info_(info), delegate_(delegate), output_(std::move(output)) {}

AudioPlayer::~AudioPlayer() {
    stopThread();
}

bool AudioPlayer::prepareToPlay() {
    std::lock_guard<std::mutex> g(mutex_);
    if (!stream_) stream_ = output_->open(info_.format);
    return stream_ != nullptr;
}

void AudioPlayer::joinFinished() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool AudioPlayer::play() {
    std::lock_guard<std::mutex> g(mutex_);
    if (playing_) return true;
    // The delegate is called on the player's thread, which cannot join itself, so a replay from
    // there is refused.
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) return false;
    joinFinished();
    if (!stream_) stream_ = output_->open(info_.format);
    if (!stream_) return false;
    stopRequested_ = false;
    playing_ = true;
    try {
        thread_ = pellox::life::startThread("audio", [this] { run(); });
    } catch (const std::system_error&) {
        playing_ = false;
        return false;
    }
    return true;
}

void AudioPlayer::stop() {
    stopThread();
}

// The thread is joined outside the lock: it takes the lock itself on its way out.
void AudioPlayer::stopThread() {
    stopRequested_ = true;
    std::thread thread;
    {
        std::lock_guard<std::mutex> g(mutex_);
        thread = std::move(thread_);
        // Comes before the join, to give a blocked write the chance to return.
        if (stream_ && thread.joinable()) stream_->abort();
    }
    if (thread.joinable()) {
        // Called from the delegate's call: the thread touches nothing of the player after it.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    std::lock_guard<std::mutex> g(mutex_);
    stream_.reset();
    playing_ = false;
}

double AudioPlayer::duration() const {
    return static_cast<double>(info_.dataBytes) / info_.format.bytesPerSecond();
}

double AudioPlayer::currentTime() const {
    return static_cast<double>(position_.load()) / info_.format.bytesPerSecond();
}

void AudioPlayer::setCurrentTime(double seconds) {
    // Negative times count as 0, and rounding down keeps the position on a frame boundary: 1.00003
    // s at 16000 Hz is frame 16000, byte 32000 in 16-bit mono.
    double frames = std::floor((seconds > 0 ? seconds : 0) * info_.format.sampleRate);
    size_t bytes = static_cast<size_t>(frames) * info_.format.bytesPerFrame();
    position_ = bytes < info_.dataBytes ? bytes : info_.dataBytes;
}

void AudioPlayer::run() {
    AudioStream* stream;
    {
        // play() holds this lock until thread_ is set. The bare pointer stays valid during the
        // loop because stopThread() joins before it resets the stream.
        std::lock_guard<std::mutex> g(mutex_);
        stream = stream_.get();
    }
    const uint8_t* data = wav_->data() + info_.dataOffset;
    // For 16000 Hz, 16-bit mono this is 32000 * 40 / 1000 = 1280 bytes. The parser's minimum of
    // 1000 Hz gives at least 40 frames, so a piece is never empty.
    size_t piece = static_cast<size_t>(info_.format.bytesPerSecond()) * kPieceMs / 1000;
    piece -= piece % info_.format.bytesPerFrame();
    bool ok = true;
    while (!stopRequested_ && position_ < info_.dataBytes) {
        size_t n = std::min(piece, info_.dataBytes - position_);
        if (!stream->write(data + position_, n)) {
            ok = false;
            break;
        }
        position_ += n;
    }
    if (stopRequested_) return;  // stop() or the destructor drops the stream
    // finish() stands first so that it runs even after a failed write.
    ok = stream->finish() && ok;
    {
        std::lock_guard<std::mutex> g(mutex_);
        stream_.reset();
    }
    // Cleared first, so the delegate sees isPlaying() as false. The position stays at the end;
    // playing again writes nothing unless setCurrentTime() moves it back.
    playing_ = false;
    if (delegate_) delegate_->audioPlayerDidFinishPlaying_successfully(this, ok);
}

}  // namespace pellox::audio
