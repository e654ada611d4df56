// The bus route control: asks the route server for up to five public-transport
// alternatives between the start and the destination of a request, keeps them with the
// alternative and the step the user selected, and reports through the guidance events
// as the walk route control does.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/walkbus/BusDataParse.h"
#include "guide/walkbus/RouteResultControl.h"
#include "guide/walkbus/WalkBusRecords.h"

class BusRouteControl : public RouteResultControl<BusDataRoute, BusData, &BusDataRoute::busRouteDatas,
                                                  &BusDataParse::parseBusData_dataBuffer_size_returnCode> {
  public:
    using StopMap = std::map<int, std::vector<BusStopInfo>>;
    using NoteMap = std::map<int, std::vector<std::vector<NoteInfo>>>;

    // The process-wide control, created on first use.
    static BusRouteControl& Instance();

    explicit BusRouteControl(RouteRequester requester = serviceRouteRequester());

    // Route-calculation thread: the whole request; blocks until it is done. A request
    // repeats the last one only with the same start, destination and route type.
    void calcBusRoute(const RouteCalcInfo& info) { calcRoute(info); }
    // Main thread: cancels the request being calculated.
    void cancelBusRouteCalc() { cancelRouteCalc(); }
    // Clears the result; the selection stays as it is.
    void clearBusRouteData() { clearRouteData(); }

    // "10040002" and the bus query: limit 5, use "bus", the request's route type, the
    // destination name when the request carries its own, the service key and version.
    static std::string makeBusRouteURL_url(const RouteCalcInfo& info);

    // The result, alternative n. What is asked of an alternative or step that does not
    // exist is null (or nothing, or 0 steps). What an accessor gives stays valid and
    // unchanged after the next request replaced the result.
    std::shared_ptr<const BusDataRoute> getBusDataRoute() const { return result(); }
    int getBusRouteCount() const;
    std::shared_ptr<const BusData> getBusRouteData(int n) const { return routeAt(n); }
    int getBusDataRouteDetailCnt(int n) const;
    std::shared_ptr<const std::vector<RouteDetailInfo>> getBusDataRouteDetailInfoList(int n) const;
    std::optional<RouteDetailInfo> getBusRouteDetailInfo_detailIndex(int n, int m) const;
    std::shared_ptr<const StopMap> getBusStopDatas(int n) const;
    std::shared_ptr<const NoteMap> getBusRouteNoteDatas(int n) const;

    // The alternative selected in the result list (0 at first) and the step shown on the
    // bus route map (-1, none, at first); the screens set them.
    void setCurSelectRouteIndex(int index) { iCurSelectRouteIndex.store(index); }
    int getCurSelectRouteIndex() const { return iCurSelectRouteIndex.load(); }
    void setCurSelectStopIndex(int index) { iCurSelectStopIndex.store(index); }
    int getCurSelectStopIndex() const { return iCurSelectStopIndex.load(); }

  protected:
    bool sameRoute(const RouteCalcInfo& stored, const RouteCalcInfo& asked) const override;
    std::string makeRequestText(const RouteCalcInfo& info) const override {
        return makeBusRouteURL_url(info);
    }
    bool emptyReplyIsNetFailure() const override { return false; }

  private:
    std::atomic<int> iCurSelectRouteIndex{0};
    std::atomic<int> iCurSelectStopIndex{-1};
};
