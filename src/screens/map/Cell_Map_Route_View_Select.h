// Picking a route start or destination on the map: the map moves under a fixed centre
// mark, and the confirmation takes the centre as the point. Taps and long presses on the
// map do nothing while it shows. Main thread only.
#pragma once

#include "screens/map/Cell_MapBase.h"
#include "screens/map/MapUnreadBar.h"
#include "screens/map/MapUnreadBarView.h"
#include "userdata/content/PushServerMessage.h"

class Cell_Map_Route_View_Select : public Cell_MapBase, public PushServerMessageProtocol {
  public:
    static constexpr const char* kPickedName = "地图上的位置";

    void initWithCell_Rout_View_Select_isFromCacl(bool isStart, bool isCalc);

    void loadView() override;
    void viewDidLoad() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willJustAppear() override;
    void fristInCell() override;
    void viewDidUnload() override;
    void addBaseMapAnimationView() override {}

    void dealReturnBtn();
    void confirmBtn();
    void setPosition();
    int dealPushSysMessage(int unread) override;
    void dealSysMessage() { pushToServerMessage(); }

    bool isStart() const { return m_bIsStart; }

  private:
    void goToPlanner();
    void returnWithBubble(int bubbleKind);

    bool m_bIsStart = false;
    bool m_bIsCalc = false;
    MapUnreadBarView m_sysMessage;
};
