// A player of one sound held in memory as a WAV file: prepare, play on its own thread,
// stop, position; its delegate hears when playing has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace pellox::audio {

class AudioPlayer;

class AudioPlayerDelegate {
  public:
    virtual ~AudioPlayerDelegate() = default;
    // Called once on the player's thread when the sound has played to its end or the
    // output failed on the way; never once stop() has returned.
    virtual void audioPlayerDidFinishPlaying_successfully(AudioPlayer* player, bool successfully) = 0;
    // Nothing here interrupts playing (no calls, no other applications' audio), so the
    // platform never calls these two.
    virtual void audioPlayerBeginInterruption(AudioPlayer*) {}
    virtual void audioPlayerEndInterruption_withFlags(AudioPlayer*, unsigned) {}
};

class AudioPlayer {
  public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    // Null when the bytes are no PCM WAV file this player can play. Without an output the
    // process's current output is used.
    static std::unique_ptr<AudioPlayer> create(Bytes wav, AudioPlayerDelegate* delegate,
                                               std::shared_ptr<AudioOutput> output = nullptr);
    // Stops and waits for the player's thread (unless called on it, from the delegate).
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the output for the sound; false when the output refuses it.
    bool prepareToPlay();
    // Starts playing from the current position (preparing when needed); true while playing.
    bool play();
    // Stops at once without the delegate's call; the position stays where it was.
    void stop();
    bool isPlaying() const { return playing_.load(); }

    double duration() const;
    double currentTime() const;
    void setCurrentTime(double seconds);
    const PcmFormat& format() const { return info_.format; }

  private:
    AudioPlayer(Bytes wav, const WavInfo& info, AudioPlayerDelegate* delegate,
                std::shared_ptr<AudioOutput> output);
    void run();
    void joinFinished();
    void stopThread();

    Bytes wav_;
    WavInfo info_;
    AudioPlayerDelegate* delegate_;
    std::shared_ptr<AudioOutput> output_;

    std::mutex mutex_;
    std::unique_ptr<AudioStream> stream_;
    std::thread thread_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<size_t> position_{0};  // bytes of samples played
};

}  // namespace pellox::audio
