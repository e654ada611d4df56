/*
 * Draws a debugging layer over the map: outlines of recorded blocks, a fading trail of position
 * arrows, and a text label with memory and network figures. The hook set by DebugInfo_Attach
 * passes the control's current view to setView, then starts the draw, which refreshes the label,
 * has planFrame turn the DebugInfo records into plain data, and issues GL calls if that plan holds
 * something. The label and its view sit in one static state that nothing here locks, so the
 * functions using it must stay on one thread.
 */
#include "overlay/debug/DebugInfoDraw.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/common/SysMemory.h"
#include "engine/net/UINetDeal.h"
#include "map/control/BMKMapControl.h"
#include "map/grid/BlockGrid.h"
#include "map/grid/ViewLibrary.h"
#include "map/layers/LayerDraw.h"
#include "engine/diag/DebugInfo.h"
#include "platform/gl/GLES2.h"
#include "platform/ui/Label.h"

namespace {

// Five lines as index pairs into the corners of blockCorners: the four sides, then one diagonal.
// Received blocks get 0-2 (bottom left to top right) and failed ones 1-3, so the two can be told
// apart by shape as well as colour. Changing the corner order changes both figures.
constexpr uint16_t kReceivedLines[10] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2};
constexpr uint16_t kFailedLines[10] = {0, 1, 1, 2, 2, 3, 3, 0, 1, 3};
constexpr double kMiB = 1048576.0;

// The view is a plain pointer that is not owned, so setView must replace it before the view is
// destroyed.
struct LabelState {
    pellox::ui::View* view = nullptr;
    std::shared_ptr<pellox::ui::Label> label;
};

LabelState& labelState() {
    static LabelState state;
    return state;
}

bool holds(const std::vector<DebugBlock>& list, const DebugBlock& block) {
    return std::any_of(list.begin(), list.end(), [&](const DebugBlock& b) { return b.isEqual(block); });
}

DebugBlockDraw drawOf(const DebugBlock& block, int kind, bool failed, const PreBlockGraphicInfo& recorder) {
    DebugBlockDraw d;
    d.block = block;
    d.kind = kind;
    d.failed = failed;
    d.colour = failed ? recorder.lineColor() : recorder.color();
    d.corners = DebugInfoDraw::blockCorners(block, recorder.width(), recorder.height());
    return d;
}

// Every block held: the received ones, then the failed ones.
void planAll(int kind, std::vector<DebugBlockDraw>& out) {
    // The recorder is dereferenced unchecked, so kind must be a single type that has a recorder,
    // not a combination of bits.
    const PreBlockGraphicInfo& recorder = *DebugInfo::recorder(kind);
    const PreBlockGraphicInfo::Lists lists = recorder.lists();
    for (const DebugBlock& b : lists.received) out.push_back(drawOf(b, kind, false, recorder));
    for (const DebugBlock& b : lists.failed) out.push_back(drawOf(b, kind, true, recorder));
}

// The blocks of the list that are held, in the list's order.
void planListed(int kind, const std::vector<DebugBlock>& wanted, std::vector<DebugBlockDraw>& out) {
    const PreBlockGraphicInfo& recorder = *DebugInfo::recorder(kind);
    const PreBlockGraphicInfo::Lists lists = recorder.lists();
    for (const DebugBlock& b : wanted) {
        // The two tests are independent: a block in both lists is planned twice and shows both
        // diagonals, the failed one on top.
        if (holds(lists.received, b)) out.push_back(drawOf(b, kind, false, recorder));
        if (holds(lists.failed, b)) out.push_back(drawOf(b, kind, true, recorder));
    }
}

// Takes the colour as 0xRRGGBB: 0xFF8000 gives red 1.0, green 128 / 255 = 0.502 and blue 0.
void setColour(const ShaderDrawPar& line, int32_t rgb, float alpha) {
    glUniform4f(line.colorHandle, static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                alpha);
}

// Positions relative to the frame's centre, so that they keep their precision as floats.
void relativeTo(const GeoLocation& centre, const GeoLocation& p, float* out) {
    // Subtracting in 64 bits keeps two far apart 32-bit coordinates from overflowing. A float
    // holds whole numbers exactly only up to 16777216, which a difference near the centre stays
    // below while a raw longitude such as 1072721447 does not.
    out[0] = static_cast<float>(int64_t{p.longitude} - centre.longitude);
    out[1] = static_cast<float>(int64_t{p.latitude} - centre.latitude);
    out[2] = 0.0f;
}

// Expects the line program in use and the same centre loaded, since the vertices are offsets from
// it. Blocks are drawn in list order, so later ones cover earlier ones.
void drawBlocks(const ShaderDrawPar& line, const GeoLocation& centre,
                const std::vector<DebugBlockDraw>& blocks) {
    if (blocks.empty()) return;
    glEnableVertexAttribArray(line.positionhandle);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
    for (const DebugBlockDraw& b : blocks) {
        float vertices[12];
        for (size_t i = 0; i < 4; ++i) relativeTo(centre, b.corners[i], vertices + 3 * i);
        glDisable(GL_BLEND);
        setColour(line, b.colour, 1.0f);
        glLineWidth(DebugInfoDraw::kBlockLineWidth);
        // The vertices are in client memory that GL reads during the draw call, so the array can
        // be refilled for the next block.
        glVertexAttribPointer(line.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawElements(GL_LINES, 10, GL_UNSIGNED_SHORT, b.failed ? kFailedLines : kReceivedLines);
        glEnable(GL_BLEND);
    }
    glLineWidth(1.0f);
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(line.positionhandle);
    // Width and colour are uniforms that stay with the program, so they are put back for whatever
    // draws with it next.
    glUniform1f(line.lineWidthHandle, 1.0f);
    glUniform4f(line.colorHandle, 0, 0, 0, 0);
}

void drawTrail(const ShaderDrawPar& line, const GeoLocation& centre,
               const std::vector<DebugGpsArrow>& arrows) {
    if (arrows.empty()) return;
    glEnableVertexAttribArray(line.positionhandle);
    glEnableVertexAttribArray(line.offsetHandle);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1f(line.lineWidthHandle, DebugInfoDraw::kTrailLineWidth);
    for (const DebugGpsArrow& arrow : arrows) {
        float vertices[9];
        // All three vertices get the arrow's own position; only the offsets spread them into a
        // triangle.
        for (int i = 0; i < 3; ++i) relativeTo(centre, arrow.position, vertices + 3 * i);
        glUniform4f(line.colorHandle, 1.0f, 0.0f, 0.0f, arrow.alpha);
        glVertexAttribPointer(line.positionhandle, 3, GL_FLOAT, GL_FALSE, 0, vertices);
        glVertexAttribPointer(line.offsetHandle, 3, GL_FLOAT, GL_FALSE, 0, arrow.offsets.data());
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(line.positionhandle);
    glDisableVertexAttribArray(line.offsetHandle);
    glUniform1f(line.lineWidthHandle, 1.0f);
    glUniform4f(line.colorHandle, 0, 0, 0, 0);
}

}  // namespace

std::array<GeoLocation, 4> DebugInfoDraw::blockCorners(const DebugBlock& block, int32_t width,
                                                       int32_t height) {
    // A recorder size of -1 by -1 means none is fixed, and the size then comes from the block's
    // level. With width 1000 and height 500, block (2, 3) starts 2000 east of the grid origin and
    // spans latitudes 1500 to 2000.
    if (width == -1 && height == -1) ViewLibrary::getLevel_Lon_Lat(block.iLevel, &width, &height);
    const int64_t left = int64_t{width} * block.iNo_x + pellox::map::kGridOriginLon;
    const int64_t bottom = int64_t{height} * block.iNo_y;
    const auto at = [](int64_t lon, int64_t lat) {
        return GeoLocation(static_cast<int32_t>(lon), static_cast<int32_t>(lat));
    };
    return {at(left, bottom), at(left + width, bottom), at(left + width, bottom + height),
            at(left, bottom + height)};
}

std::vector<DebugGpsArrow> DebugInfoDraw::gpsTrail(const GpsGraphicInfo::Ring& ring) {
    std::vector<DebugGpsArrow> arrows;
    int slot = ring.iCurGpsInfoIndex;
    for (int i = 0; i < ring.iGpsCount; ++i) {
        // Steps back before reading, so the slot at iCurGpsInfoIndex itself is not the first one
        // taken. With index 1 and a count of 3 it visits slots 0, kArrows - 1 and kArrows - 2,
        // with alpha 1.0, 0.8 and 0.6.
        slot = slot == 0 ? GpsGraphicInfo::kArrows - 1 : slot - 1;
        DebugGpsArrow arrow;
        arrow.position = ring.positions[static_cast<size_t>(slot)];
        std::copy_n(ring.pfOffsetData.begin() + slot * 9, 9, arrow.offsets.begin());
        arrow.alpha = 1.0f - 0.2f * static_cast<float>(i);
        arrows.push_back(arrow);
    }
    return arrows;
}

DebugFrame DebugInfoDraw::planFrame(const GeoLocation& centre, int32_t mapScale, float width, float height) {
    DebugFrame frame;
    frame.gpsTrail = DebugInfo::matchLogging();
    const int drawn = DebugInfo::getDrawDebugInfoType();
    // Above this scale only map view blocks are planned, and only those on the screen; the two
    // road net types are left out.
    const bool close = mapScale <= kAllBlocksScale;
    if (drawn & DebugInfoType::kMapView) {
        if (close) {
            planAll(DebugInfoType::kMapView, frame.blocks);
        } else {
            // If the library returns no value, the list stays empty and no map view block is
            // drawn.
            std::vector<DebugBlock> onScreen;
            for (const BlockID& id : ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
                                         centre.longitude, centre.latitude, mapScale,
                                         static_cast<int32_t>(width), static_cast<int32_t>(height), nullptr)
                                         .value_or(std::vector<BlockID>{}))
                onScreen.push_back(DebugBlock{id.iLevel(), id.iNo_x(), id.iNo_y()});
            planListed(DebugInfoType::kMapView, onScreen, frame.blocks);
        }
    }
    if ((drawn & DebugInfoType::kRoadNetPrefetch) && close)
        planAll(DebugInfoType::kRoadNetPrefetch, frame.blocks);
    if ((drawn & DebugInfoType::kRoadNetMatching) && close)
        planAll(DebugInfoType::kRoadNetMatching, frame.blocks);
    return frame;
}

void DebugInfoDraw::drawDebugInfo_CenPos_MapScale_ScreenSize(const ShaderDrawPar& line,
                                                             const GeoLocation& centre, int32_t mapScale,
                                                             float width, float height) {
    // Comes before the early return, so the label is still updated or taken down in frames with no
    // trail and no blocks.
    setTestLable();
    const DebugFrame frame = planFrame(centre, mapScale, width, height);
    if (!frame.gpsTrail && frame.blocks.empty()) return;
    MapDrawPar par;
    par.viewPar.stGeoLocation = centre;
    par.shaderPar = line;
    MapLayer_LoadCentre(par, centre);
    if (frame.gpsTrail) drawTrail(line, centre, gpsTrail(DebugInfo::gps().ring()));
    drawBlocks(line, centre, frame.blocks);
    // Pairs with MapLayer_LoadCentre above; without it, later passes would keep the centre loaded
    // for relative vertices.
    MapLayer_LoadAbsoluteCentre(par);
}

void DebugInfoDraw::setView(pellox::ui::View* view) {
    LabelState& state = labelState();
    if (state.view == view) return;
    // A label on a view that went away went with it.
    state.label.reset();
    state.view = view;
}

void DebugInfoDraw::setTestLable() {
    LabelState& state = labelState();
    // The label follows the saved type, while planFrame goes by getDrawDebugInfoType.
    if ((DebugInfo::getSaveDrawDebugInfoType() & DebugInfoType::kLabel) && state.view) {
        if (!state.label) {
            state.label = std::make_shared<pellox::ui::Label>(pellox::ui::Rect(40, 40, 200, 200));
            state.label->setBackgroundColor(pellox::ui::clearColor());
            state.label->setNumberOfLines(0);
            state.label->setTextColor(pellox::ui::Color{1, 0, 0, 1});
            state.view->addSubview(state.label);
        }
        UINetDeal* net = UINetDeal::Instance();
        char text[160];
        // Figures are divided by 1048576, so 52428800 bytes of memory print as 50.00. snprintf
        // cuts the text off at the buffer's size.
        snprintf(text, sizeof text, "user memory: %0.2f\n free memory : %0.2f\n send: %0.3f, recv: %0.3f",
                 static_cast<double>(Sys_GetTaskResidentMemory()) / kMiB,
                 static_cast<double>(Sys_GetFreeMemory()) / kMiB, net->getSendFlow() / kMiB,
                 net->getRecFlow() / kMiB);
        state.label->setText(text);
    } else if (state.label) {
        state.label->removeFromSuperview();
        state.label.reset();
    }
}

std::string DebugInfoDraw::testLabelText() {
    const LabelState& state = labelState();
    return state.label ? state.label->textValue() : std::string();
}

void DebugInfo_Attach(BMKMapControl& control) {
    // The hook keeps a reference to the control, so the control must outlive it or be detached
    // first.
    control.hooks().drawDebugInfo = [&control](const ShaderDrawPar& line, const GeoLocation& centre,
                                               int32_t mapScale, float width, float height) {
        // Asked for on each call, so a replaced view is noticed. A view of another type casts to
        // null, which means no label, while blocks and trail are still drawn.
        DebugInfoDraw::setView(dynamic_cast<pellox::ui::View*>(control.getView()));
        DebugInfoDraw::drawDebugInfo_CenPos_MapScale_ScreenSize(line, centre, mapScale, width, height);
    };
}

void DebugInfo_Detach(BMKMapControl& control) {
    control.hooks().drawDebugInfo = nullptr;
    // Forgets the view and releases the label reference, so no pointer to the view is left behind.
    DebugInfoDraw::setView(nullptr);
}
