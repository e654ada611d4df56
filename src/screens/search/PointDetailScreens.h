// The screens that show one point through the detail view: a search result, a point
// picked on the map, a long-pressed point, an intersection and a bus station. Each fills
// the view's record from where its point comes from and lends the actions it supports.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "screens/framework/CellFamilies.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/search/Actor_ParticularInfo_New.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchProtocol.h"
#include "search/longpress/LongPressSrcControl.h"

// Puts a common base, which owns the actor of the detail view, under five screens that differ in
// where their point comes from: component text with a position, a map overlay, or a place in a
// result list. The actor's side talks to a screen through the delegate methods, where
// setParticularInfo receives the record by pointer and setParticularInfoCallBack the actions. The
// station, pick-up and long-press screens also wait for answers from outside, so they pair
// initSetDelegate with deallocDelegate. The other two declare no answer handlers.
class BMKOverlayBase;

class Cell_Src_ParticularInfoBase : public Cell_Src_Base,
                                    public Actor_ParticularInfo_Delegate,
                                    public MapBubbleTargetCell {
  public:
    // Shared by the derived screens; a further dialog in one of them needs another number, or
    // dialogRespond_clickedButtonAtIndex could not tell the two apart.
    static constexpr int kDialogWaiting = 1;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // Empty by default, so a screen with no actions of its own leaves the caller's structure as it
    // was; the station and pick-up screens override it.
    void setParticularInfoCallBack(ParticularInfoCallBack*) override {}
    Cell* particularInfoCell() override { return this; }

    // A borrowed pointer, null while no actor has been made; ownership stays with the shared
    // pointer below.
    Actor_ParticularInfo_New* m_actorParticular() const { return m_actorParticular_.get(); }

  protected:
    std::shared_ptr<Actor_ParticularInfo_New> m_actorParticular_;
};

class Cell_Src_BusStation_ParticualrInfo : public Cell_Src_ParticularInfoBase, public SrchProtocol {
  public:
    static std::shared_ptr<Cell_Src_BusStation_ParticualrInfo> initCellWithCompentInfo_geo_hasBusRoute(
        const std::string& compentInfo, const GeoLocation& geo, bool hasBusRoute);
    // A station bubble of a map: its title carries the line names.
    void setBubblePoint(const BMKOverlayBase& point) override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void setParticularInfo(tagParticularInfo_t* info) override;
    void setParticularInfoCallBack(ParticularInfoCallBack* callBack) override;
    void srchBusRoute(const std::string& lineName);
    int srchBusAccurateSucessProtocol(int32_t state) override;
    int srchBusAccurateFailProtocol(int32_t state) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    const std::string& routeName() const { return m_strRouteName; }
    // Refers to the member itself, so a caller that outlives the screen needs a copy.
    const GeoLocation& m_geo() const { return m_geo_; }

  private:
    std::string m_compentInfo;
    GeoLocation m_geo_;
    bool m_bBusRoute = false;
    std::string m_strRouteName;
    // The line search of this screen is under way: answers of kind 7 that others asked
    // for (the line list above paging on) are not this screen's.
    bool m_bWaitingRoute = false;
};

class Cell_Src_Map_Pickup_ParticularInfo : public Cell_Src_ParticularInfoBase, public SrchProtocol {
  public:
    static std::shared_ptr<Cell_Src_Map_Pickup_ParticularInfo> initWithComponentInfo(const BMKOverlayBase& point);
    void setBubblePoint(const BMKOverlayBase& point) override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void setParticularInfo(tagParticularInfo_t* info) override;
    void setParticularInfoCallBack(ParticularInfoCallBack* callBack) override;
    void getMoreInfo();
    int srchPickUpSucessProtocol(int32_t state) override;
    int srchPickUpFailProtocol(int32_t state) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

  private:
    // The forward declaration is enough for this member, because a shared_ptr fixes its deleter
    // where the pointer is created; a unique_ptr would need the full type wherever the screen is
    // destroyed.
    std::shared_ptr<BMKOverlayBase> m_compeonentInfo;
    // Held by value, so it lasts as long as the screen, separately from the record that
    // setParticularInfo gets by pointer.
    tagParticularInfo_t m_stParticularInfo;
};

// Its answers come as an overlay through updataLongPressData, not as the state codes that the
// SrchProtocol screens receive.
class Cell_Src_LongPress_ParticularInfo : public Cell_Src_ParticularInfoBase, public LongPressProtocol {
  public:
    static std::shared_ptr<Cell_Src_LongPress_ParticularInfo> initCellWithPickupGeom(const BMKOverlayBase& point);
    void setBubblePoint(const BMKOverlayBase& point) override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewWillDisappear(bool animated) override;
    void setParticularInfo(tagParticularInfo_t* info) override;
    void updataLongPressData(BMKLongPressSRCOverlay* overlay) override;

  private:
    std::shared_ptr<BMKOverlayBase> m_stPickGeom;
};

class Cell_Src_POI_SrcResult_ParticularInfo : public Cell_Src_ParticularInfoBase {
  public:
    static std::shared_ptr<Cell_Src_POI_SrcResult_ParticularInfo> initWithCell_Search_Poi_ParticularInfo_srchType(
        int position, SrchType type);
    void initMemberVal() override;
    void setParticularInfo(tagParticularInfo_t* info) override;

  private:
    int32_t m_iPosition = 0;
    SrchType m_iSrchType = 0;
    // The vector holds its own records and starts empty, so nothing can be read from it at any
    // position before it is filled.
    std::vector<SearchRslt> m_stSrchRslt;
};

class Cell_Src_Intersection_ParticularInfo : public Cell_Src_ParticularInfoBase {
  public:
    static std::shared_ptr<Cell_Src_Intersection_ParticularInfo> initWithBubbleInfo(const BMKOverlayBase& bubble);
    void setBubblePoint(const BMKOverlayBase& point) override;
    void setParticularInfo(tagParticularInfo_t* info) override;

  private:
    std::shared_ptr<BMKOverlayBase> m_bubbleInfo;
};
