// The shared reader of the system media volume (the main map warns when it is too low
// for spoken guidance). Main thread only.
#pragma once

class MediaVoice {
  public:
    static MediaVoice& Instance();
    ~MediaVoice();
    MediaVoice(const MediaVoice&) = delete;
    MediaVoice& operator=(const MediaVoice&) = delete;

    // 0.0 to 1.0.
    float getVolumeNum() const;
    // The volume changed: read, nothing more.
    void volumeChange();

  private:
    MediaVoice();
};
