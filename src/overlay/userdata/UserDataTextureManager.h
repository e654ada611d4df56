// The atlas of the user-data bubbles: four plain icons (history, own camera, mark,
// opened item). Unlike the guidance and search bubbles, these quads are centred on
// their anchors.
#pragma once

#include <cstdint>
#include <memory>

#include "overlay/texture/StandingBubbleAtlas.h"

inline constexpr uint32_t kUserHistoryIconKind = 0xC0100008;
inline constexpr uint32_t kUserEeyeIconKind = 0xC0100009;
inline constexpr uint32_t kUserMarkIconKind = 0xC010000A;
inline constexpr uint32_t kUserOpenedIconKind = 0xC010000B;

class UserDataTextureManager : public StandingBubbleAtlas {
  public:
    // The shared instance; its atlas is drawn on first use (main thread, icon file loaded).
    static UserDataTextureManager& Instance();


    const std::shared_ptr<PointGraphicData>& UserDataTexture() const { return atlas_; }
    const OverlayKindTable& dicUserDataVertexIndex() const { return table_; }

  protected:
    // Centred on the anchor.
    RectF itemQuad(TxtGraphicData& item) const override;

  private:
    UserDataTextureManager();
};
