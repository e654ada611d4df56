// The audio player of the sound pipeline: plays one finished prompt at a time on the
// platform's audio output, keeps the audio session, and calls the manager's end function
// exactly once for every prompt it accepted, also when playing fails.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/os/UPF.h"
#include "engine/sound/SoundEntry.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"

using SM_EndFunc = void (*)();

class SMiOSAudioPlayer : public pellox::audio::AudioPlayerDelegate,
                         public pellox::audio::AudioSessionDelegate {
  public:
    SMiOSAudioPlayer() = default;
    ~SMiOSAudioPlayer() override;
    SMiOSAudioPlayer(const SMiOSAudioPlayer&) = delete;
    SMiOSAudioPlayer& operator=(const SMiOSAudioPlayer&) = delete;

    bool init_ex();
    bool unInit();
    // Plays the entry's bytes (a WAV file). NO while another prompt plays (nothing else
    // happens); NO after a failed step, with the end function called.
    bool play_DidDoneCB(tagSM_ManageInfo_t* entry, SM_EndFunc endFunc);
    // The same, telling a refusal (no end call) from a failed step (end called).
    enum class PlayResult { Playing, Ended, Refused };
    PlayResult playEntry(tagSM_ManageInfo_t* entry, SM_EndFunc endFunc);

    void audioPlayerDidFinishPlaying_successfully(pellox::audio::AudioPlayer* player,
                                                  bool successfully) override;
    void audioPlayerBeginInterruption(pellox::audio::AudioPlayer* player) override;
    void audioPlayerEndInterruption_withFlags(pellox::audio::AudioPlayer* player, unsigned flags) override;
    void inputIsAvailableChanged(bool available) override;
    void playbackStateChanged();
    void audioPlayerResumePlay();

    bool isSessionActive() const { return isSessionActive_; }
    bool isAudioPlaying() const { return isAudioPlaying_; }
    bool isDuckLastOption() const { return isDuckLastOption_; }
    // Where the last interruption stopped the prompt, in seconds (-1: none pending).
    double interruptionPosition() const { return interruptionPosition_; }

  private:
    void resumeLocked();
    void activateUnlessMusicLocked();

    UPF_Mutex mutex_ = nullptr;
    std::unique_ptr<pellox::audio::AudioPlayer> player_;
    // The player that just finished: it is released on its own thread's call, so it is
    // destroyed on the next play or at the end instead.
    std::unique_ptr<pellox::audio::AudioPlayer> finished_;
    std::shared_ptr<const std::vector<uint8_t>> data_;
    std::atomic<bool> isSessionActive_{false};
    std::atomic<bool> isAudioPlaying_{false};
    std::atomic<bool> isDuckLastOption_{false};
    std::atomic<bool> interrupted_{false};
    std::atomic<double> interruptionPosition_{-1};
    std::atomic<SM_EndFunc> endFunc_{nullptr};
};

// The glue the sound manager calls.
// 0, or -1 when the player cannot be set up.
int SMAP_Create(std::unique_ptr<SMiOSAudioPlayer>* player);
void SMAP_SetEndFunc(SMiOSAudioPlayer* player, SM_EndFunc endFunc);
// Wraps the entry's PCM in a WAV file and plays it: 0 when the end function will be (or
// has been) called for it, -1 when the player refused it without calling it.
int SMAP_Play(SMiOSAudioPlayer* player, tagSM_ManageInfo_t* entry);
// Does nothing: a prompt that plays is never cut.
void SMAP_Stop(SMiOSAudioPlayer* player);
void SMAP_Destroy(std::unique_ptr<SMiOSAudioPlayer>* player);
