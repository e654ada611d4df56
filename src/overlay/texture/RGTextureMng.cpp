/*
 * Supplies the shared bubble atlas with the route guidance kinds and the rule for which of them
 * sit inside a bubble. The picture list and the lookup table both come from allKinds, so their
 * order agrees.
 */
#include "overlay/texture/RGTextureMng.h"

namespace {

constexpr uint32_t kGuideKindBase = 0xC0100000;
// Of the kinds 0xC0100000 to 0xC0100007: which are drawn inside the bubble.
constexpr bool kComposedLow[8] = {false, false, false, true, true, true, true, false};

}  // namespace

RGTextureMng& RGTextureMng::Instance() {
    static RGTextureMng instance;
    return instance;
}

RGTextureMng::RGTextureMng() : StandingBubbleAtlas(makeAllKindEeyeTexture(), makeVertexIndexByAllKind()) {}

const std::vector<uint32_t>& RGTextureMng::allKinds() {
    static const std::vector<uint32_t> kinds = {
        0x0D172F80, 0xC0100005, 0xC0100006, 0xC0100007, 0xC010020C, 0xC0100200, 0xC0100204,
        0xC0100202, 0xC0100206, 0xC010020C, 0xC0100201, 0xC0100205, 0xC0100203, 0xC010020A,
        0xC0100207, 0xC0100209, 0xC0100208, 0xC0100000, 0xC0100001, 0xC0100002};
    return kinds;
}

bool RGTextureMng::bIsIconCompose(uint32_t kind) {
    // Unsigned subtraction wraps for kinds below the base: 0x0D172F80 gives 0x4D072F80, which is
    // at least 8 and so counts as composed. That test also keeps the table index in range.
    const uint32_t i = kind - kGuideKindBase;
    return i >= 8 || kComposedLow[i];
}

std::shared_ptr<PointGraphicData> RGTextureMng::makeAllKindEeyeTexture() {
    return drawAtlas(allKinds(), &bIsIconCompose);
}

OverlayKindTable RGTextureMng::makeVertexIndexByAllKind() {
    return makeKindTable(allKinds());
}
