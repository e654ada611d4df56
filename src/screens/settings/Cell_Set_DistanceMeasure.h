// The distance measure: nodes placed by tapping the map or with the map centre, joined
// by the measuring line; the total length and the last segment are shown. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/settings/SetTitleBar.h"

namespace pellox::ui {
class Button;
class Label;
}  // namespace pellox::ui

class Cell_Set_DistanceMeasure : public Cell_MapBase {
  public:
    static constexpr int32_t kMeasureLineType = 22;
    static constexpr int32_t kMeasureNodeType = 23;

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void portraitActorPostion(int orientation) override;
    void portraitActorPostionInIOS6(int orientation) override;

    void tapMeasureAction(const GeoLocation& coordinate) override;
    void addMeasureNode();
    void addOneMeasureNode(const GeoLocation& coordinate);
    void calcMeasureDistance_endPoint(const GeoLocation& previous, const GeoLocation& end);
    void deleteMeasureNode();
    void clearMeasureNode();
    void setDistance(float lastSegment);
    void upDataMapCenterByLastMeasureNote();
    void dealReturnButton();
    void dealBackHomeButton();

    // The texts of a total and of a segment, in metres.
    static std::string totalText(float metres);
    static std::string segmentText(float metres);

    pellox::ui::Label* totalDistance() const { return m_totalDistance.get(); }
    pellox::ui::Label* lastDistance() const { return m_lastDistance.get(); }

    std::vector<GeoLocation> pstMeasureNote;
    int32_t iMeasureNoteCnt = 0;
    GeoLocation previousPoint;
    std::vector<float> pfSegmentationDistance;
    std::vector<float> pfTotalDistance;
    int32_t iSegmentCnt = 0;
    float fTotalDistance = 0;

  private:
    void placeButtons(double y);

    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::Label> m_totalDistance;
    std::shared_ptr<pellox::ui::Label> m_lastDistance;
    std::shared_ptr<pellox::ui::Button> m_addMeatureNode;
    std::shared_ptr<pellox::ui::Button> m_deleteMeatureNode;
    std::shared_ptr<pellox::ui::Button> m_celarMeatureNode;
};
