/*
 * Plays one WAV prompt at a time and switches the audio session between prompts and the system's
 * music. SMAP_Play puts a WAV header before an entry's PCM and hands it to playEntry, which starts
 * a player; the player's finish call then clears the playing state and calls the end function, on
 * which the sound task starts the next prompt. mutex_ guards this state against the player's
 * thread and the music and interruption calls; while it is null, playing is refused. unInit undoes
 * init_ex.
 */
#include "engine/os/UPF.h"
#include "engine/sound/SMiOSAudioPlayer.h"

#include <cstring>
#include <new>

#include "platform/audio/Wav.h"

using pellox::audio::AudioPlayer;
using pellox::audio::AudioSession;
using pellox::audio::MusicPlayer;

namespace {

// The sound manager's end function.
std::atomic<SM_EndFunc> g_endFunc{nullptr};

bool musicPlaying() {
    return MusicPlayer::systemMusicPlayer().playbackState() == MusicPlayer::Playing;
}

}  // namespace

SMiOSAudioPlayer::~SMiOSAudioPlayer() {
    unInit();
}

// A step that fails leaves the earlier ones in place; the object's destructor undoes them through
// unInit.
bool SMiOSAudioPlayer::init_ex() {
    isAudioPlaying_ = false;
    isSessionActive_ = false;
    if (!mutex_ && UPF_Mutex_Create(&mutex_, "SMIOSAP") != UPF_OK) return false;
    AudioSession& session = AudioSession::sharedInstance();
    if (long err = session.initialize(); err != 0) {
        UPF_DebugLog("Error initializing audio session! %ld", err);
        return false;
    }
    session.setDelegate(this);
    if (int err = session.setCategory(pellox::audio::AudioCategory::Playback); err != 0) {
        UPF_DebugLog("Error setting category! %d", err);
        return false;
    }
    isDuckLastOption_ = true;
    if (long err = session.setDuckOthers(true); err != 0) {
        UPF_DebugLog("Error AudioSessionSetProperty! %ld", err);
        return false;
    }
    MusicPlayer& music = MusicPlayer::systemMusicPlayer();
    music.setPlaybackStateObserver([this] { playbackStateChanged(); });
    music.beginGeneratingPlaybackNotifications();
    // The observer can run from here on, so the first activation takes the lock. With music
    // playing the session stays inactive, so that the music is not ducked while there is nothing
    // to say.
    UPF_ScopedLock g(mutex_);
    if (!musicPlaying()) isSessionActive_ = session.setActive(true) == 0;
    return true;
}

bool SMiOSAudioPlayer::unInit() {
    if (!mutex_) return true;
    std::unique_ptr<AudioPlayer> playing;
    std::unique_ptr<AudioPlayer> finished;
    {
        // The players leave the members under the lock, so a finish call that was waiting for it
        // finds player_ empty and returns without calling the end function.
        UPF_ScopedLock g(mutex_);
        playing = std::move(player_);
        finished = std::move(finished_);
        data_.reset();
        isAudioPlaying_ = false;
    }
    // Outside the lock: a player's thread may be waiting for it in its last call.
    playing.reset();
    finished.reset();
    AudioSession& session = AudioSession::sharedInstance();
    session.setActive(false, true);
    isSessionActive_ = false;
    session.setDelegate(nullptr);
    MusicPlayer& music = MusicPlayer::systemMusicPlayer();
    music.endGeneratingPlaybackNotifications();
    music.setPlaybackStateObserver(nullptr);
    // Goes last, after the players, delegate and observer whose calls lock it. The null pointer
    // makes a second unInit, such as the destructor's after SMAP_Destroy, return at once.
    UPF_Mutex_Delete(mutex_, "SMIOSAP");
    mutex_ = nullptr;
    return true;
}

void SMiOSAudioPlayer::activateUnlessMusicLocked() {
    if (!musicPlaying()) isSessionActive_ = AudioSession::sharedInstance().setActive(true) == 0;
}

bool SMiOSAudioPlayer::play_DidDoneCB(tagSM_ManageInfo_t* entry, SM_EndFunc endFunc) {
    return playEntry(entry, endFunc) == PlayResult::Playing;
}

SMiOSAudioPlayer::PlayResult SMiOSAudioPlayer::playEntry(tagSM_ManageInfo_t* entry, SM_EndFunc endFunc) {
    if (!mutex_) return PlayResult::Refused;
    UPF_ScopedLock g(mutex_);
    // The flag stays true through an interruption, so an interrupted prompt also refuses a new
    // one.
    if (isAudioPlaying_) return PlayResult::Refused;
    finished_.reset();  // its thread ended with its last call
    endFunc_ = endFunc;
    const char* failure = nullptr;
    // An entry without bytes counts as a failed step, not a refusal, so the end function still
    // runs and the queue moves on.
    if (!entry || !entry->stCtrl.pPcm || entry->stCtrl.uiPcmLen == 0) {
        failure = "NSData alloc error";
    } else {
        const uint8_t* bytes = entry->stCtrl.pPcm.get();
        data_ = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + entry->stCtrl.uiPcmLen);
        player_ = AudioPlayer::create(data_, this);
        if (!player_)
            failure = "AVAudioPlayer alloc error";
        else if (!player_->prepareToPlay())
            failure = "self.player prepareToPlay error";
        else if (!player_->play())
            failure = "self.player play error";
    }
    if (!failure) {
        // Set while the lock is still held: the finish call of a very short prompt waits for it
        // and cannot clear the flag too early.
        isAudioPlaying_ = true;
        isSessionActive_ = AudioSession::sharedInstance().setActive(true) == 0;
        return PlayResult::Playing;
    }
    UPF_DebugLog("%s\n", failure);
    player_.reset();
    data_.reset();
    isAudioPlaying_ = false;
    activateUnlessMusicLocked();
    // Called with mutex_ held, as in the finish call, so an end function must not wait for
    // anything that needs this player; the manager's just sets a flag bit.
    if (endFunc) endFunc();
    return PlayResult::Ended;
}

// Comes on the player's own thread. The result is only logged: a prompt that broke off moves the
// queue on like one that played to its end.
void SMiOSAudioPlayer::audioPlayerDidFinishPlaying_successfully(AudioPlayer* player, bool successfully) {
    if (!mutex_) return;
    UPF_ScopedLock g(mutex_);
    // A player already given up (at the end) reports nothing further.
    if (!player_ || player != player_.get()) return;
    UPF_DebugLog("[SMIOSAP] prompt finished (%d)\n", successfully ? 1 : 0);
    player_->setCurrentTime(0);
    isAudioPlaying_ = false;
    // Let the music come back to full volume.
    if (musicPlaying()) isSessionActive_ = !(AudioSession::sharedInstance().setActive(false, true) == 0);
    data_.reset();
    finished_ = std::move(player_);
    if (SM_EndFunc end = endFunc_.load()) end();
}

// A playing prompt wins over the music and keeps the session active; when idle, the session is
// wanted just while no music plays.
void SMiOSAudioPlayer::playbackStateChanged() {
    if (!mutex_) return;
    UPF_ScopedLock g(mutex_);
    AudioSession& session = AudioSession::sharedInstance();
    if (isAudioPlaying_)
        isSessionActive_ = session.setActive(true) == 0;
    else if (musicPlaying())
        isSessionActive_ = !(session.setActive(false, true) == 0);
    else
        isSessionActive_ = session.setActive(true) == 0;
}

void SMiOSAudioPlayer::audioPlayerBeginInterruption(AudioPlayer*) {
    if (!mutex_) return;
    UPF_ScopedLock g(mutex_);
    if (!interrupted_ && musicPlaying()) {
        // The music player taking over, not a call: keep speaking.
        UPF_DebugLog("audioPlayerBeginInterruption ipod state error\n");
        // interrupted_ stays false here, so the matching end call does not resume a second time.
        resumeLocked();
        return;
    }
    interrupted_ = true;
    // Kept for interruptionPosition() alone; resuming does not seek to it.
    interruptionPosition_ = player_ ? player_->currentTime() : 0.0;
}

void SMiOSAudioPlayer::audioPlayerEndInterruption_withFlags(AudioPlayer*, unsigned) {
    if (!mutex_) return;
    UPF_ScopedLock g(mutex_);
    if (interrupted_) resumeLocked();
    interrupted_ = false;
}

void SMiOSAudioPlayer::inputIsAvailableChanged(bool available) {
    UPF_DebugLog("[SMIOSAP] input available %d\n", available ? 1 : 0);
}

void SMiOSAudioPlayer::audioPlayerResumePlay() {
    if (!mutex_) return;
    UPF_ScopedLock g(mutex_);
    resumeLocked();
}

void SMiOSAudioPlayer::resumeLocked() {
    if (!isAudioPlaying_ || !player_) return;
    player_->prepareToPlay();
    player_->play();
    interruptionPosition_ = -1;
}

int SMAP_Create(std::unique_ptr<SMiOSAudioPlayer>* player) {
    if (!player) return -1;
    auto created = std::unique_ptr<SMiOSAudioPlayer>(new (std::nothrow) SMiOSAudioPlayer());
    if (!created || !created->init_ex()) return -1;
    *player = std::move(created);
    return 0;
}

// Takes effect with the next SMAP_Play; a prompt already playing keeps the function stored in
// endFunc_.
void SMAP_SetEndFunc(SMiOSAudioPlayer*, SM_EndFunc endFunc) {
    g_endFunc = endFunc;
}

// Replaces the entry's PCM with the WAV file in place, so an entry may be passed only once: a
// second call would put another header in front of the first.
int SMAP_Play(SMiOSAudioPlayer* player, tagSM_ManageInfo_t* entry) {
    if (!player || !entry) return -1;
    tagSM_CtrlStatus_t& ctrl = entry->stCtrl;
    if (ctrl.pPcm && ctrl.uiPcmLen != 0) {
        const tSM_WAVEFORMATEX& f = ctrl.stFormat;
        pellox::audio::PcmFormat format{f.nChannels, f.nSamplesPerSec, f.wBitsPerSample};
        auto header = pellox::audio::makeWavHeader(format, ctrl.uiPcmLen);
        uint32_t total = ctrl.uiPcmLen + static_cast<uint32_t>(header.size());
        std::unique_ptr<uint8_t[]> wav(new (std::nothrow) uint8_t[total]);
        if (!wav) return -1;
        std::memcpy(wav.get(), header.data(), header.size());
        std::memcpy(wav.get() + header.size(), ctrl.pPcm.get(), ctrl.uiPcmLen);
        ctrl.pPcm = std::move(wav);
        ctrl.uiPcmLen = total;
    }
    // A failed step has called the end function, which moves the manager on as for a
    // prompt that played; only a refusal leaves it to the manager.
    return player->playEntry(entry, g_endFunc.load()) == SMiOSAudioPlayer::PlayResult::Refused ? -1 : 0;
}

void SMAP_Stop(SMiOSAudioPlayer*) {}

void SMAP_Destroy(std::unique_ptr<SMiOSAudioPlayer>* player) {
    if (!player || !*player) return;
    (*player)->unInit();
    player->reset();
}
