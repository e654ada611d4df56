// The base of every screen that shows the shared map: the map panel, the map view kept
// across the screen's appearances (and handed to the next map screen), the answers to
// taps on map bubbles, the destination sheet, the five toolbar actions the map screens
// share, and the sliding shortcut panel at the left edge. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "overlay/base/OverlayProtocols.h"
#include "overlay/panel/SDKMap.h"
#include "overlay/userdata/UserDataOverlayMaker.h"
#include "platform/ui/ActionSheet.h"
#include "screens/framework/Cell.h"
#include "screens/widgets/Actor_Animation_View.h"

struct GeoRect;

namespace pellox::ui {
class BarButtonItem;
class Button;
class Toolbar;
}  // namespace pellox::ui

using Cell_MapBase_Base = Cell;

// What a screen opened from a map bubble is handed before it is shown: the tapped point,
// and for the user-data detail screen the data's id and its type (1, 2 or 3 by the icon).
class MapBubbleTargetCell {
  public:
    virtual ~MapBubbleTargetCell() = default;
    virtual void setBubblePoint(const BMKOverlayBase& /*point*/) {}
    virtual void setUserDataInfo(const std::string& /*infoID*/, int /*dataType*/) {}
};

class Cell_MapBase : public Cell_MapBase_Base,
                     public Actor_Animation_View_Delegate,
                     public MapPaoPaoClickProtocol,
                     public UserDataBubbleDelegate,
                     public SDKMapDelegate,
                     public pellox::ui::ActionSheetDelegate {
  public:
    // Bubble places and kinds.
    static constexpr int kPlaceLeft = 0, kPlaceMiddle = 1, kPlaceRight = 2;
    static constexpr int kKindPoi = 0, kKindLongPress = 1, kKindDestination = 2, kKindOwnPosition = 3;
    static constexpr uint32_t kBusStationClass = 0x4300;
    // A class code of a bus station (the low 16 bits hold the kind).
    static bool isBusStationClass(uint32_t code) { return (code & 0xFFFF) == kBusStationClass; }
    static constexpr int kShortcutTag = 500;
    static constexpr int32_t kDefaultScale = 200;
    static constexpr int32_t kNorthUp = 0x1000000;
    static constexpr int32_t kMovedAway = 2;  // bit of the map view state word

    Cell_MapBase();
    ~Cell_MapBase() override;

    // --- life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void initMemberVal() override;
    void bindME() override;
    void fristInCell() override;
    void notFirstInCell() override;
    void doUpdataFace(int orientation) override;

    // --- map state ---
    // The map was moved away from the vehicle.
    static bool getMAPIsSroll();
    // Scale, view state word, moved flag and the centre (moved) or the vehicle's position.
    void saveMapState();
    void saveMainMapInfo();
    void MaxReturnCell(bool animated);
    void MaxReturnEdit(bool animated);
    // What the map screens repeat: the shared record into the fields (on willJustAppear),
    // and the map put back as it was (on notFirstInCell).
    void loadMainMapInfo();
    void restoreMapView();

    // --- toolbar ---
    void dealToolBar1();
    void dealToolBar2();
    void dealToolBar3();
    void dealToolBar4();
    void dealToolBar5();
    void dealMapToolSetDist() override;
    // The toolbar at the foot of the screen, and its five items (search, destination,
    // user centre, feedback, more); a screen may give a feedback item of its own.
    std::shared_ptr<pellox::ui::Toolbar> addMapToolbar();
    std::vector<std::shared_ptr<pellox::ui::BarButtonItem>> mapToolbarItems(
        std::shared_ptr<pellox::ui::BarButtonItem> feedback = nullptr);
    void pushToServerMessage();

    // --- sheets ---
    void creatSheet();
    void showSheet();
    void creatMoreSheet();
    void showMoreSheet();
    void actionSheet_clickedButtonAtIndex(pellox::ui::ActionSheet& sheet, int index) override;
    void actionSheetCancel();
    void setSheetCellChange_admin(const std::string& screenClass, bool animated);
    pellox::ui::ActionSheet* sheet() const { return m_sheet.get(); }

    // --- bubbles ---
    void clickPaoPaoButton_Info_type(int place, BMKOverlayBase* point, int kind) override;
    void mapClickPaoPao_type_position(BMKOverlayBase* point, int kind, int place) override;
    void doClickPaoPao_type_position(BMKOverlayBase* point, int kind, int place);
    void clickBubbleMiddle_type(BMKOverlayBase* point, int kind);
    void userDataClickPaoPao_position(BMKOverlayBase* data, int place) override;
    // The name a bubble's point takes as destination.
    static std::string destinationNameOf(const BMKOverlayBase& point, int kind);
    // The detail screen's data type of a user-data icon kind (0: none).
    static int userDataTypeOf(uint32_t iconKind);
    void takeAsDestination(const GeoLocation& position, const std::string& name);
    // The screen that receives bubble taps now (nullptr: none).
    static Cell_MapBase* bubbleReceiver();

    // --- shortcut panel ---
    virtual void addBaseMapAnimationView();
    void initShortCutAnimationView();
    void operateShutcut();
    void doAnimationClose();
    void setAnimationButtonStatus(bool status);
    pellox::ui::View* viewForActorAnimationViewAnimate(Actor_Animation_View& panel) override;
    pellox::ui::Point animationViewOriginPointAtPortraitOrientation(Actor_Animation_View& panel) override;
    pellox::ui::Point animationViewOriginPointAtLandscapeOrientation(Actor_Animation_View& panel) override;
    pellox::ui::Point accessoryViewOrigionPointAtPortraitOrientation(Actor_Animation_View& panel) override;
    pellox::ui::Point accessoryViewOrigionPointAtLandscapeOrientation(Actor_Animation_View& panel) override;

    Actor_Animation_View* shortcutPanel() const { return m_shortcutActorView.get(); }
    pellox::ui::Button* shortcutBtn() const { return m_shortcutBtn.get(); }
    SDKMap* mapPanel() const { return m_mapPanel.get(); }
    // A toast keeps clear of the screen's views over the map and of the panel's controls too.
    std::vector<pellox::ui::Rect> toastCoveredAreas() override;

    // --- fields read by the map screens ---
    bool m_bIsSimple = false;
    bool m_bIsScroll = false;
    bool m_FubIsScroll = false;
    int32_t m_iViewScale = kDefaultScale;
    int32_t m_iMapMode = kNorthUp;
    GeoLocation m_baseLoc;
    int32_t m_ishoudShowPaoPaoType = 0;
    int32_t m_iSaveAzimuthState = 0;
    bool m_bIsScalShouldChang = true;
    int32_t m_iSrchState = 0;
    bool m_isGiudeState = false;
    int m_curOrientation = 1;
    bool m_bInOpinion = false;

  protected:
    // The map state kept for the next map screen: the view's mode, scale and centre with
    // the two scroll words given.
    void storeMainMapInfo(bool scrolled, bool scrolled2);
    // Puts a screen made by class name on the stack, handing it the point first when it
    // takes one. PopToOrPush pops to a screen of the class when one is there; CutAndPush
    // drops the first such screen with all above it and puts the new one on top.
    enum class Placement { Push, OnMain, PopToOrPush, CutAndPush };
    void openCell(const std::string& screenClass, bool animated, Placement placement = Placement::Push,
                  const std::function<void(MapBubbleTargetCell&)>& prepare = {});

    // The screen's own bars and buttons and the shortcut panel's handle (every view on its
    // root but the map panel, the sliding shortcut panel and layers as large as the
    // screen), hidden or not so that the controls keep their places: the map panel's
    // controls lie clear of them.
    std::vector<pellox::ui::Rect> reservedMapAreas();
    // Shows a route's rectangle north up in the part of the map that nothing on show over
    // it covers (the screen's bars, panels and buttons, the map panel's controls), with
    // room for the marks on its ends; at no smaller a scale than leastScale.
    void showRouteClearOfControls(const GeoRect& rect, int32_t leastScale);

  private:
    void releaseBubbleSlots();

    std::shared_ptr<SDKMap> m_mapPanel;
    std::shared_ptr<Actor_Animation_View> m_shortcutActorView;
    std::shared_ptr<pellox::ui::Button> m_shortcutBtn;
    std::shared_ptr<pellox::ui::ActionSheet> m_sheet;
    std::shared_ptr<pellox::ui::ActionSheet> m_moreSheet;
};
