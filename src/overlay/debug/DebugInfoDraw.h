// The on-map diagnostics drawn in the map's frame: the outlines of the recorded data
// blocks per kind (a received block with one diagonal, a failed one with the other), the
// GPS trail as five arrows fading with age, and the memory and traffic label on the map
// view. What is drawn is worked out first (planFrame, gpsTrail) and then drawn with the
// line program, so that the rules can be checked without a frame. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "map/shader/ShaderDrawPar.h"
#include "engine/diag/GpsGraphicInfo.h"
#include "engine/diag/PreBlockGraphicInfo.h"

class BMKMapControl;
namespace pellox::ui {
class View;
}

// One block outline to draw.
struct DebugBlockDraw {
    DebugBlock block;
    int kind = 0;         // DebugInfoType
    bool failed = false;  // the failed diagonal (corner 1 to 3), else the received one (0 to 2)
    int32_t colour = 0;   // 0xRRGGBB
    std::array<GeoLocation, 4> corners;  // south-west, south-east, north-east, north-west
};

// One arrow of the GPS trail, newest first.
struct DebugGpsArrow {
    GeoLocation position;
    std::array<float, 9> offsets{};  // of the three corners
    float alpha = 1.0f;
};

struct DebugFrame {
    bool gpsTrail = false;
    std::vector<DebugBlockDraw> blocks;  // in drawing order
};

class DebugInfoDraw {
  public:
    // Road-network blocks, and map blocks beyond those on screen, are drawn only at this
    // map scale or closer.
    static constexpr int32_t kAllBlocksScale = 5000;
    static constexpr float kBlockLineWidth = 5.0f;
    static constexpr float kTrailLineWidth = 5.0f;

    // What one frame of the diagnostics draws, in order: the trail (while match logging
    // is on), the map-view blocks (above 5000 only those of the screen), the prefetched and
    // the matching road-network blocks (5000 or closer).
    static DebugFrame planFrame(const GeoLocation& centre, int32_t mapScale, float width, float height);
    // The corners of a block of the kind's size; width -1 takes the size of its level.
    static std::array<GeoLocation, 4> blockCorners(const DebugBlock& block, int32_t width, int32_t height);
    // The trail's arrows, newest first, alpha 1.0 down by 0.2 each.
    static std::vector<DebugGpsArrow> gpsTrail(const GpsGraphicInfo::Ring& ring);

    // One frame, with the line program in use: the label, then the plan drawn.
    static void drawDebugInfo_CenPos_MapScale_ScreenSize(const ShaderDrawPar& line, const GeoLocation& centre,
                                                         int32_t mapScale, float width, float height);

    // The view that carries the label (not held; nullptr: none).
    static void setView(pellox::ui::View* view);
    // Shows and refreshes the label while the label is recorded (bit 16), else removes it.
    static void setTestLable();
    // The label's text now, or empty when none is shown.
    static std::string testLabelText();
};

// Puts the diagnostics into the map control's frame, with the control's view for the label.
void DebugInfo_Attach(BMKMapControl& control);
void DebugInfo_Detach(BMKMapControl& control);
