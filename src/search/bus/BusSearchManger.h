// The bus searches: stops by name, lines by name, the exact line, the lines through a
// stop and the detail of one line, run on the search hub's worker. Answers are kept per
// family (stops, lines, detail) so that a repeated request is answered from them and a
// further page appends. The worker keeps them on its own copy; the lists the screens read
// change only on the main thread, at the search's hand-over (SrchKept).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/bus/BusSearchRecords.h"
#include "search/hub/SrchKept.h"
#include "search/hub/SrchTypes.h"

struct SearchReqQueue;

// What the bus searches keep: per family the last answered request and its list, with the
// server's totals.
struct BusSearchKept {
    BusSearchReqInfo m_stationListReq;
    BusSearchReqInfo m_routeListReq;
    BusSearchReqInfo m_routeDetailReq;
    std::vector<BusRouteBaseInfo> m_arrSelectBusRoutes;
    int32_t m_iSelectBusRoutesTotalCnt = 0;
    std::vector<BusRouteDetailInfo> m_arrSelectRouteDetail;
    std::vector<BusStationInfo> m_arrSelectBusStaions;
    int32_t m_iSelectBusStationsTotalCnt = 0;
};

class BusSearchManger {
  public:
    static BusSearchManger* Instance();

    // Worker thread: runs the item and hands the code with the lists it left to the hub.
    int32_t searchBusInfo(SearchReqQueue& item);

    // --- the steps of a search, on the worker's copy (worker thread, or the main thread
    // while no search runs) ---
    // 2 new search, 1 further page of the last answered one, 0 answered already.
    int32_t checkBusSrchRequest(const BusSearchReqInfo& request);
    void resetReqData(const BusSearchReqInfo& request);
    static bool makeBusSrchUrl_maxUrlLength_reqInfo(char* buffer, size_t maximum, const BusSearchReqInfo& request);
    // Parses a reply into the lists; the manager code. A reply that ends inside a record
    // gives 6 and adds nothing.
    int32_t parseBusDataFromMemory_reqInfo(const char* data, size_t length, const BusSearchReqInfo& request);
    // The main-thread step that shows the lists as the worker's copy holds them now.
    std::function<void()> handOver() { return kept_.handOver(); }

    static std::optional<std::string> srchBusFilterName(std::optional<std::string_view> text);
    static bool searchIsFilterChar(char c);

    // --- results: main thread ---
    const std::vector<BusRouteBaseInfo>& srchGetSelectBusRoutes() const {
        return shown().m_arrSelectBusRoutes;
    }
    int32_t srchGetSelectBusRoutesTotalCnt() const { return shown().m_iSelectBusRoutesTotalCnt; }
    int32_t srchGetSelectBusRoutesCnt() const {
        return static_cast<int32_t>(shown().m_arrSelectBusRoutes.size());
    }
    std::vector<BusRouteBaseInfo> srchGetSelectBusRoutes_maxCnt(int32_t start, int32_t count) const;
    const std::vector<BusStationInfo>& srchGetSelectBusStations() const {
        return shown().m_arrSelectBusStaions;
    }
    int32_t srchGetSelectBusStationsTotalCnt() const { return shown().m_iSelectBusStationsTotalCnt; }
    const std::vector<BusRouteDetailInfo>& srchGetSelectRouteDetail() const {
        return shown().m_arrSelectRouteDetail;
    }
    const std::vector<BusStationInfo>* srchGetBusRouteStops() const;
    int32_t srchGetBusRouteStopsTotalCnt() const;
    // Drops every list and request. The manager lives for the process and the app never
    // starts it afresh: the search cases do, so that none sees another's cache.
    void reset() { kept_.reset(); }

    // Place of an index among the kind's stops: 1 first or below, 0 middle, 2 last or
    // beyond, 3 the only one.
    int32_t getPaoPaoState_index(SrchType kind, int32_t index) const;
    int32_t getPaoPaoNowPistion() const { return m_curPosition < 0 ? 0 : m_curPosition; }

    // --- the map (main thread): kind 11 the stops found, 13 the stops of the detailed line ---
    // Opens the stop's bubble and moves the map there; its place as above, 3 for a kind
    // without stops, 4 for a stop not loaded yet.
    int32_t openPaoPao_index_admin(SrchType kind, int32_t index, bool animate);
    // The kind's bubbles, built when there are none or when the index lies beyond them;
    // with the detailed line's shape under kind 13.
    void controlSrcData_index(SrchType kind, int32_t index);
    void makeSrcOverlayData(SrchType kind);
    void makeSrcOverlayLineData(SrchType kind);
    void scollToSrcData_index_admin(SrchType kind, int32_t index, bool animate);
    void makeSrcPopup_index(SrchType kind, int32_t index);
    // Removes the kind's bubbles and, for kind 13, the line's shape.
    void clearDraw(SrchType kind);

  private:
    BusSearchManger() = default;
    const BusSearchKept& shown() const { return kept_.shown(); }
    // One run's steps; searchBusInfo holds the manager's one-run guard around them.
    int32_t searchBusStartSearch(SearchReqQueue& item);
    // The stop total of a map kind: the capped server total of kind 11, the detailed
    // line's stops of kind 13, else 0.
    int32_t stopTotalOf(SrchType kind) const;
    // The stops of a map kind, or null.
    const std::vector<BusStationInfo>* stopsOf(SrchType kind) const;
    int32_t doNetGetData_isPage_reqInfo(const char* text, bool isPage, SearchReqQueue& item);

    std::atomic<int32_t> m_iSearchStatus{0};
    SrchKept<BusSearchKept> kept_;
    int32_t m_curPosition = 0;  // main thread
};
