// The bubble overlays of the user's stored items (marks, destinations, cameras): the
// item's icon centred on its point, on the user-data atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "overlay/base/BMKOverlayBase.h"

// Declares the overlay for a stored item and a derived one with camera fields. Static methods
// build the graphics for a key or a list, while virtual ones let code holding only a base pointer
// rebuild or copy the right class. Copying pairs makeEmpty, which creates the object, with
// copyWithZone, which fills it.
class PointGraphicData;

class BMKUserDataOverlay : public BMKOverlayBase {
  public:
    // Rebuilds the key's bubble graphic on the user-data atlas from the key's group.
    static void makeBubbleGraphicData(int32_t key);
    // Leads from a virtual call on some overlay to the static rebuild, which works on the key's
    // whole group and uses nothing of this object.
    void makeClassBubbleGraphicData(int32_t key) const override { makeBubbleGraphicData(key); }
    static std::shared_ptr<PointGraphicData> makeSrcGraphicData(const OverlayList& overlays);

    std::shared_ptr<BMKOverlayBase> copyWithZone() const override;

    const std::string& infoID() const { return infoID_; }
    void setInfoID(std::string v) { infoID_ = std::move(v); }
    const std::string& time() const { return time_; }
    void setTime(std::string v) { time_ = std::move(v); }
    int32_t dataIndex() const { return dataIndex_; }
    void setDataIndex(int32_t v) { dataIndex_ = v; }

  protected:
    // A derived class with fields of its own has to override this as well as copyWithZone;
    // otherwise its cast there would meet an object of the wrong type.
    std::shared_ptr<BMKOverlayBase> makeEmpty() const override { return std::make_shared<BMKUserDataOverlay>(); }

  private:
    std::string infoID_;
    std::string time_;
    int32_t dataIndex_ = 0;
};

class BMKUserDataEyeeOverlay : public BMKUserDataOverlay {
  public:
    // Hides the base's static method and forwards to it, so both classes rebuild a key in the same
    // way.
    static void makeBubbleGraphicData(int32_t key) { BMKUserDataOverlay::makeBubbleGraphicData(key); }
    static std::shared_ptr<PointGraphicData> makeSrcGraphicData(const OverlayList& overlays) {
        return BMKUserDataOverlay::makeSrcGraphicData(overlays);
    }
    std::shared_ptr<BMKOverlayBase> copyWithZone() const override;

    int32_t category() const { return category_; }
    void setCategory(int32_t v) { category_ = v; }
    int32_t eyeeCode() const { return eyeeCode_; }
    void setEyeeCode(int32_t v) { eyeeCode_ = v; }
    int32_t speed() const { return speed_; }
    void setSpeed(int32_t v) { speed_ = v; }
    float dir() const { return dir_; }
    void setDir(float v) { dir_ = v; }

  protected:
    std::shared_ptr<BMKOverlayBase> makeEmpty() const override { return std::make_shared<BMKUserDataEyeeOverlay>(); }

  private:
    int32_t category_ = 0;
    int32_t eyeeCode_ = 0;
    int32_t speed_ = 0;
    float dir_ = 0.0f;
};
