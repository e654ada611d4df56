// The audio session and the system music player. On this platform no other application
// plays audio and nothing interrupts it, so categories, ducking and activation are
// accepted and change nothing, the music player is always stopped, and no interruption
// or playback-state notice is ever sent. The hooks stay so callers keep their shape.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace pellox::audio {

enum class AudioCategory { Ambient, SoloAmbient, Playback };

class AudioSessionDelegate {
  public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() {}
    virtual void endInterruptionWithFlags(unsigned) {}
    virtual void inputIsAvailableChanged(bool) {}
};

class AudioSession {
  public:
    static AudioSession& sharedInstance();

    // Each returns 0 (success).
    int initialize() { return 0; }
    int setCategory(AudioCategory category);
    int setDuckOthers(bool duck);
    int setActive(bool active, bool notifyOthersOnDeactivation = false);

    void setDelegate(AudioSessionDelegate* delegate) { delegate_ = delegate; }
    bool isActive() const { return active_; }
    AudioCategory category() const { return category_; }

  private:
    std::atomic<bool> active_{false};
    std::atomic<AudioCategory> category_{AudioCategory::SoloAmbient};
    std::atomic<AudioSessionDelegate*> delegate_{nullptr};
};

class MusicPlayer {
  public:
    enum State { Stopped = 0, Playing = 1, Paused = 2 };
    static MusicPlayer& systemMusicPlayer();

    State playbackState() const { return Stopped; }
    void beginGeneratingPlaybackNotifications() {}
    void endGeneratingPlaybackNotifications() {}
    // The observer of playback-state changes (none ever come).
    void setPlaybackStateObserver(std::function<void()> observer);

  private:
    std::mutex mutex_;
    std::function<void()> observer_;
};

}  // namespace pellox::audio
