// The bubble overlay of an electronic eye (a speed or traffic camera): guidance shows the
// cameras ahead of the car with it, in the group of key 20.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "overlay/base/BMKOverlayBase.h"

inline constexpr uint32_t kOverlayEeyeKind = 0xC0100004;

class BMKEeyeOverlay : public BMKOverlayBase {
  public:
    // A camera at the coordinate (not selectable, no buttons) appended to group 20, whose
    // graphics are then rebuilt from every camera filed so far.
    static void makeGuideEeyeOverlay(const GeoLocation& coordinate);

    // The camera's own fields and the identifying ones of the base; the rest of the base
    // keeps its defaults.
    std::shared_ptr<BMKOverlayBase> copyWithZone() const override;

    const std::string& strUUID() const { return strUUID_; }
    void setStrUUID(std::string v) { strUUID_ = std::move(v); }
    int32_t iCategory() const { return iCategory_.load(); }
    void setICategory(int32_t v) { iCategory_ = v; }
    int32_t iType() const { return iType_.load(); }
    void setIType(int32_t v) { iType_ = v; }
    int32_t iIndex() const { return iIndex_.load(); }
    void setIIndex(int32_t v) { iIndex_ = v; }
    int32_t iDataSource() const { return iDataSource_.load(); }
    void setIDataSource(int32_t v) { iDataSource_ = v; }

  protected:
    std::shared_ptr<BMKOverlayBase> makeEmpty() const override { return std::make_shared<BMKEeyeOverlay>(); }

  private:
    std::string strUUID_;
    std::atomic<int32_t> iCategory_{0};
    std::atomic<int32_t> iType_{0};
    std::atomic<int32_t> iIndex_{0};
    std::atomic<int32_t> iDataSource_{0};
};
