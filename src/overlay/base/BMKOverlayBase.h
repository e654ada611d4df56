// One bubble overlay: a point on the map with an icon, a title and what its bubble view
// shows. Every bubble group of the overlay manager is a list of these or of their
// subclasses; the class also turns a group into its drawable graphics, which subclasses
// that lay their groups on a shared atlas do their own way.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"

class BMKOverlayBase;
class LongEnterPaoPaoDelegate;
class PointGraphicData;
namespace pellox::gfx {
class GraphicsContext;
struct Rect;
}  // namespace pellox::gfx

using OverlayList = std::vector<std::shared_ptr<BMKOverlayBase>>;

// The largest map scale at which a new overlay's group is drawn.
inline constexpr int32_t kOverlayDefaultDispScale = 5000000;
// The bubble's anchor relative to the icon, as the bubble manager reads it.
inline constexpr int32_t kOverlayDefaultBubblePosition = 4;
// The pictures of a bubble's left and right buttons.
inline constexpr const char* kBubbleLeftButtonImage = "button_bleb_left.png";
inline constexpr const char* kBubbleRightButtonImage = "button_bleb_right.png";

class BMKOverlayBase {
  public:
    BMKOverlayBase();
    virtual ~BMKOverlayBase();
    BMKOverlayBase(const BMKOverlayBase&) = delete;
    BMKOverlayBase& operator=(const BMKOverlayBase&) = delete;

    // A new overlay of the same class with every field copied: the texts as new strings,
    // the popup delegate as the same reference.
    virtual std::shared_ptr<BMKOverlayBase> copyWithZone() const;

    // Adds a rectangle with elliptic corners of the given radii to the context's path; a
    // zero radius gives the plain rectangle. The context's state is left as it was.
    static void addRoundedRectToPath_rect_width_height(pellox::gfx::GraphicsContext& context,
                                                       const pellox::gfx::Rect& rect, float cornerWidth,
                                                       float cornerHeight);

    // Rebuilds the key's bubble graphics from its group: one graphic with a texture of its
    // own (the own position, the cameras ahead).
    static void makeBubbleGraphicData(int32_t key);
    // The rebuild of this overlay's own class (the class-level operation above or a
    // subclass's own), for the manager when it brings the overlay to the top.
    virtual void makeClassBubbleGraphicData(int32_t key) const { makeBubbleGraphicData(key); }
    // One bubble item per overlay, in order, on a texture of the graphic's own.
    static std::shared_ptr<PointGraphicData> makeOverlayGraphicData_animated(const OverlayList& overlays,
                                                                           bool animated);

    // --- fields; the atomic ones may be read on one thread while written on another ---
    uint32_t ulIconKind() const { return ulIconKind_.load(); }
    void setUlIconKind(uint32_t v) { ulIconKind_ = v; }
    const std::string& strTitle() const { return strTitle_; }
    void setStrTitle(std::string v) { strTitle_ = std::move(v); }
    GeoLocation coor() const { return coor_.load(); }
    void setCoor(const GeoLocation& v) { coor_ = v; }
    uint8_t bCanSelect() const { return bCanSelect_.load(); }
    void setBCanSelect(uint8_t v) { bCanSelect_ = v; }
    uint8_t bDispLeftIcon() const { return bDispLeftIcon_.load(); }
    void setBDispLeftIcon(uint8_t v) { bDispLeftIcon_ = v; }
    uint8_t bDispRightIcon() const { return bDispRightIcon_.load(); }
    void setBDispRightIcon(uint8_t v) { bDispRightIcon_ = v; }
    int32_t iLeftIconType() const { return iLeftIconType_.load(); }
    void setILeftIconType(int32_t v) { iLeftIconType_ = v; }
    int32_t iRightIconType() const { return iRightIconType_.load(); }
    void setIRightIconType(int32_t v) { iRightIconType_ = v; }
    const std::string& strLeftIcon() const { return strLeftIcon_; }
    void setStrLeftIcon(std::string v) { strLeftIcon_ = std::move(v); }
    const std::string& strRightIcon() const { return strRightIcon_; }
    void setStrRightIcon(std::string v) { strRightIcon_ = std::move(v); }
    int32_t iOverlayDispScale() const { return iOverlayDispScale_; }
    void setIOverlayDispScale(int32_t v) { iOverlayDispScale_ = v; }
    LongEnterPaoPaoDelegate* popupDelegate() const { return popupDelegate_; }
    void setPopupDelegate(LongEnterPaoPaoDelegate* v) { popupDelegate_ = v; }
    int32_t overlayBubblePosition() const { return overlayBubblePosition_; }
    void setOverlayBubblePosition(int32_t v) { overlayBubblePosition_ = v; }
    int32_t overlayBubbleType() const { return overlayBubbleType_; }
    void setOverlayBubbleType(int32_t v) { overlayBubbleType_ = v; }
    int32_t overlayInfoClass() const { return overlayInfoClass_; }
    void setOverlayInfoClass(int32_t v) { overlayInfoClass_ = v; }
    int32_t poiid() const { return poiid_; }
    void setPoiid(int32_t v) { poiid_ = v; }
    uint32_t ulClassCode() const { return ulClassCode_; }
    void setUlClassCode(uint32_t v) { ulClassCode_ = v; }
    uint32_t lAddrCode() const { return lAddrCode_; }
    void setLAddrCode(uint32_t v) { lAddrCode_ = v; }
    const std::string& addrName() const { return addrName_; }
    void setAddrName(std::string v) { addrName_ = std::move(v); }
    const std::string& postName() const { return postName_; }
    void setPostName(std::string v) { postName_ = std::move(v); }
    const std::string& telNum() const { return telNum_; }
    void setTelNum(std::string v) { telNum_ = std::move(v); }
    int32_t detail() const { return detail_; }
    void setDetail(int32_t v) { detail_ = v; }
    uint32_t dist() const { return dist_; }
    void setDist(uint32_t v) { dist_ = v; }
    int32_t distPlayDir() const { return distPlayDir_; }
    void setDistPlayDir(int32_t v) { distPlayDir_ = v; }
    const std::string& detailName() const { return detailName_; }
    void setDetailName(std::string v) { detailName_ = std::move(v); }

  protected:
    // A new overlay of this object's class with its defaults, for copyWithZone.
    virtual std::shared_ptr<BMKOverlayBase> makeEmpty() const;
    // Every field of this base into another overlay.
    void copyBaseFieldsTo(BMKOverlayBase& to) const;

  private:
    std::atomic<uint32_t> ulIconKind_{0};
    std::string strTitle_;
    std::atomic<GeoLocation> coor_{GeoLocation()};
    std::atomic<uint8_t> bCanSelect_{0};
    std::atomic<uint8_t> bDispLeftIcon_{0};
    std::atomic<uint8_t> bDispRightIcon_{0};
    std::atomic<int32_t> iLeftIconType_{0};
    std::atomic<int32_t> iRightIconType_{0};
    std::string strLeftIcon_;
    std::string strRightIcon_;
    int32_t iOverlayDispScale_ = kOverlayDefaultDispScale;
    LongEnterPaoPaoDelegate* popupDelegate_ = nullptr;
    int32_t overlayBubblePosition_ = kOverlayDefaultBubblePosition;
    int32_t overlayBubbleType_ = 0;
    int32_t overlayInfoClass_ = 0;
    int32_t poiid_ = 0;
    uint32_t ulClassCode_ = 0;
    uint32_t lAddrCode_ = 0;
    std::string addrName_;
    std::string postName_;
    std::string telNum_;
    int32_t detail_ = 0;
    uint32_t dist_ = 0;
    int32_t distPlayDir_ = 0;
    std::string detailName_;
};
