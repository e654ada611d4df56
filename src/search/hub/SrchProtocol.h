// What a search delegate may answer. Each operation runs on the main thread and returns 0
// to stop the delivery to older delegates, anything else to let it go on. An operation a
// delegate does not override answers kSrchPassOver: the delegate is passed over.
#pragma once

#include <cstdint>

#include "search/hub/SrchTypes.h"

class BMKOverlayBase;

inline constexpr int kSrchPassOver = 1;

class SrchProtocol {
  public:
    virtual ~SrchProtocol() = default;

    virtual int srchNameSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchNameFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchAroundSucessProtocol_srchType(int32_t /*state*/, SrchType /*type*/) { return kSrchPassOver; }
    virtual int srchAroundFailProtocol_srchType(int32_t /*state*/, SrchType /*type*/) { return kSrchPassOver; }
    virtual int srchPickUpSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchPickUpFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusStationSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusStationFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusRouteSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusRouteFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusAccurateSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusAccurateFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusDetailSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchBusDetailFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchRoadSucessProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchRoadFailProtocol(int32_t /*state*/) { return kSrchPassOver; }
    virtual int srchIntersectionSucessProtocol_srchType(int32_t /*state*/, SrchType /*type*/) { return kSrchPassOver; }
    virtual int srchIntersectionFailProtocol_srchType(int32_t /*state*/, SrchType /*type*/) { return kSrchPassOver; }

    // Bubble buttons: 0 left, 1 middle, 2 right.
    virtual int srchNameClickPaoPao_position(BMKOverlayBase* /*overlay*/, int /*position*/) { return kSrchPassOver; }
    virtual int srchAroundClickPaoPao_position_srchType(BMKOverlayBase* /*overlay*/, int /*position*/,
                                                        SrchType /*type*/) {
        return kSrchPassOver;
    }
    virtual int srchBusRelatingStationClickPaoPao_position(BMKOverlayBase* /*overlay*/, int /*position*/) {
        return kSrchPassOver;
    }
    virtual int srchBusStationClickPaoPao_position(BMKOverlayBase* /*overlay*/, int /*position*/) {
        return kSrchPassOver;
    }
    virtual int srchIntersectionClickBubble_dataInfo(int /*position*/, BMKOverlayBase* /*overlay*/) {
        return kSrchPassOver;
    }
};
