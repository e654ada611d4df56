// What route drawing reads of route calculation, in one object: the request's points and
// the drive routes with their drawing state, answered from the facade, and the walk and
// bus routes of their controls.
#pragma once

#include "guide/walkbus/WalkBusRouteSource.h"

class RouteDrawingSource : public WalkBusRouteSource {
  public:
    // The one source; RGServer::attachRouteDrawing registers it with route drawing.
    static RouteDrawingSource& Instance();

    GeoLocation getRouteStartPoint() const override;
    GeoLocation getRouteDestPoint() const override;
    std::string getDriveRouteDestName() const override;

    int32_t getDriveRouteTypeIndex() const override;
    std::vector<int32_t> getDriveRouteAllKeys() const override;
    std::optional<RouteNoteLists> getDriveRouteNodeList(int32_t index) const override;
    std::optional<RouteNoteLists> getDriveRouteSimpleNodeList(int32_t index) const override;
    std::vector<RGDriveGuidePoint> getDriveRouteDetailInfo() const override;
    RGDriveRoutesExtent getDriveAllRouteResultData() const override;

    std::vector<int32_t> getDriveScreenDrawRouteType() const override;
    void setDriveScreenDrawRouteType(int32_t index) override;
    void clearDriveScreenDrawRouteType() override;
    bool getDriveIsSimpleRoute() const override;
    void setDriveIsSimpleRoute(bool simple) override;
};
