/*
 * Reads the system output volume through PlatformServices on request; a volume notification also
 * leads to a read, whose value is dropped.
 */
#include "screens/widgets/MediaVoice.h"

#include "platform/ui/PlatformServices.h"
#include "screens/framework/UIEventSendAndBind.h"

MediaVoice& MediaVoice::Instance() {
    // Not deleted, so the subscription made in the constructor lasts until the process ends.
    static MediaVoice* instance = new MediaVoice;
    return *instance;
}

MediaVoice::MediaVoice() {
    UIEventSendAndBind::SubscribeEvent_strEventID_object([this](const auto&) { volumeChange(); },
                                                         pellox::ui::kVolumeDidChangeNotification, this);
}

MediaVoice::~MediaVoice() { pellox::foundation::NotificationCenter::defaultCenter().removeObserver(this); }

float MediaVoice::getVolumeNum() const { return pellox::ui::PlatformServices::shared().outputVolume(); }

void MediaVoice::volumeChange() { (void)getVolumeNum(); }
