// The bubble overlay of a search result: the bubble icon with the result's POI class
// icon inside (ulClassCode), standing on the result's point. A key's group is drawn as
// one graphic on the search atlas. The search services set and read back the search type
// and the result's index in its list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "overlay/base/BMKOverlayBase.h"

class PointGraphicData;

class BMKSrcOverlay : public BMKOverlayBase {
  public:
    // Rebuilds the key's bubble graphic on the search atlas from the key's group.
    static void makeBubbleGraphicData(int32_t key);
    void makeClassBubbleGraphicData(int32_t key) const override { makeBubbleGraphicData(key); }
    // One graphic on the search atlas for the overlays, in order; a class the atlas lacks
    // shows the atlas's first picture.
    static std::shared_ptr<PointGraphicData> makeSrcGraphicData(const OverlayList& overlays);

    std::shared_ptr<BMKOverlayBase> copyWithZone() const override;

    int32_t iType() const { return iType_.load(); }
    void setIType(int32_t v) { iType_ = v; }
    int32_t dataIndex() const { return dataIndex_; }
    void setDataIndex(int32_t v) { dataIndex_ = v; }

  protected:
    std::shared_ptr<BMKOverlayBase> makeEmpty() const override { return std::make_shared<BMKSrcOverlay>(); }

  private:
    std::atomic<int32_t> iType_{0};
    int32_t dataIndex_ = 0;
};
