/*
 * Records the requested category and active flag and reports success for each request; the session
 * and the music player are single objects made on first use and never destroyed.
 */
#include "platform/audio/AudioSession.h"

namespace pellox::audio {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession* session = new AudioSession;  // players may still run during exit
    return *session;
}

int AudioSession::setCategory(AudioCategory category) {
    category_ = category;
    return 0;
}

int AudioSession::setDuckOthers(bool) {
    return 0;
}

int AudioSession::setActive(bool active, bool) {
    active_ = active;
    return 0;
}

MusicPlayer& MusicPlayer::systemMusicPlayer() {
    static MusicPlayer* player = new MusicPlayer;  // players may still run during exit
    return *player;
}

void MusicPlayer::setPlaybackStateObserver(std::function<void()> observer) {
    // Lets the observer be replaced from several threads; it is only stored here.
    std::lock_guard<std::mutex> g(mutex_);
    observer_ = std::move(observer);
}

}  // namespace pellox::audio
