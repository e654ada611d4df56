// The main map, shown when nothing is guided: the speed board, the icon of the next speed
// camera, the unread push-message bar, the toolbar with its feedback item, a one-time
// warning about a low volume, and on the first appearance the start-up services and the
// automatic login of the saved account. Main thread only, except onLocationChanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "guide/events/RGProtocol.h"
#include "matching/service/LocationChangeListener.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/map/MapUnreadBarView.h"
#include "screens/widgets/Actor_Hint_Dialog.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::ui {
class BarButtonItem;
class Label;
class Toolbar;
}  // namespace pellox::ui
class MapSpeedBoard;

class Cell_Map_FU_Normal : public Cell_MapBase,
                           public RGProtocol,
                           public Actor_Hint_Dialog_Delegate,
                           public PushServerMessageProtocol,
                           public LocationChangeListener {
  public:
    static constexpr int kSlotVolumeHintOff = 13;
    static constexpr const char* kVolumeHintText = "       当前音量太小，建议将音量调大，以保证响亮的语音播报";

    Cell_Map_FU_Normal();
    ~Cell_Map_FU_Normal() override;

    // The phone-call watcher belongs to the app shell, which hands its starter over.
    static void setPhoneWatcherStarter(std::function<void()> starter);
    // Tests: the once-per-process automatic login may run again.
    static void resetAutoLoginForTest();
    static bool autoLoginStarted();
    // The token renewal the login queued has not yet ended.
    static bool autoLoginRunning();

    void loadView() override;
    void viewDidLoad() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void viewWillAppear(bool animated) override;
    void willJustAppear() override;
    void fristInCell() override;
    void notFirstInCell() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    void dealFristBar() { dealToolBar1(); }
    void dealSecondBar() { dealToolBar2(); }
    void dealThirdBar() { dealToolBar3(); }
    void dealFourBar() { dealToolBar4(); }
    void dealFiveBar() { dealToolBar5(); }
    void goToSpeedCell();
    void receiveNewUserOpinion();

    // Matching thread.
    void onLocationChanged(const LocationOut& location) override;
    void gpsChanged() { setSpeedLabelText(); }
    void setSpeedLabelText() {}
    int eyeeChanged() override;
    int dealLongGuidFail() override;
    int dealPushSysMessage(int unread) override;
    void dealSysMessage() { pushToServerMessage(); }
    void clickedHintButton_checked(Actor_Hint_Dialog& dialog, bool checked) override;

    void setGuideEyeeImage();
    void showTextSpeed();
    void setOpinionBarItemImage();
    void userLogin();

    int curSpeed() const;
    Actor_Hint_Dialog* volumeHint() const { return volumeDialog.get(); }
    pellox::ui::Button* guideEyeeBtn() const { return m_guideEyeeBtn.get(); }
    pellox::ui::Label* carSpeedLabel() const { return m_carSpeedLabel.get(); }
    pellox::ui::View* carSpeedView() const { return m_carSpeedView.get(); }
    pellox::ui::View* sysMessageView() const;
    pellox::ui::Label* sysMessageLable() const { return m_sysMessage.label.get(); }
    pellox::ui::BarButtonItem* opinionItem() const { return m_opinionItem.get(); }

  private:
    void showVolumeHintIfLow();
    void fitSearchArea();
    void setToolbarItems();

    std::shared_ptr<pellox::ui::Label> m_carSpeedLabel;
    std::shared_ptr<pellox::ui::View> m_carSpeedView;
    std::shared_ptr<pellox::ui::Button> m_guideEyeeBtn;
    std::shared_ptr<pellox::ui::BarButtonItem> m_opinionItem;
    std::shared_ptr<Actor_Hint_Dialog> volumeDialog;
    MapUnreadBarView m_sysMessage;
    std::shared_ptr<pellox::ui::Toolbar> m_toolbar;
    std::shared_ptr<MapSpeedBoard> m_speedBoard;
};
