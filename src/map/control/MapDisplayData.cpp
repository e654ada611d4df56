// Display data of the blocks on screen and the drawing of the map's own layers: the
// placeholder tiles, the areas, the lines in two passes and the labels.
#include <algorithm>
#include <map>

#include "map/block/MapViewDataParse.h"
#include "map/control/BMKMapControl.h"
#include "map/layers/LayerDraw.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "map/shader/ProgramShaderBase.h"
#include "map/style/DrawParaInterface.h"
#include "platform/gl/GLES2.h"

namespace {

// Compares the two grid numbers and the level, nothing else a BlockID may carry; the two list
// checks below rely on it.
bool sameBlock(const BlockID& a, const BlockID& b) {
    return a.iNo_x() == b.iNo_x() && a.iNo_y() == b.iNo_y() && a.iLevel() == b.iLevel();
}

// One layer code's lines of several blocks as one layer: one draw call per pass. The
// positions are moved to the first member's origin; indices of each member are raised by
// the vertices before it (32-bit, so a busy screen is never cut off at 65,536).
std::shared_ptr<PolylineGraphicData> mergeLines(std::vector<PolylineGraphicData*>& members, int32_t layerCode) {
    // Sorting comes before the shares are measured, so shares[k] belongs to members[k]. Triangles
    // are drawn in buffer order, so higher display levels end up on top, and the stable sort keeps
    // block order among equals.
    std::stable_sort(members.begin(), members.end(), [](const PolylineGraphicData* a, const PolylineGraphicData* b) {
        return a->bDispLevel < b->bDispLevel;
    });
    const bool solid = DrawParaInterface::bPolylineIsSolid(layerCode);
    struct Share {
        size_t floats;    // of the vertex and of the offset array
        size_t texture;   // texture floats
        size_t vertices;
        size_t indices;
    };
    std::vector<Share> shares;
    shares.reserve(members.size());
    Share total{0, 0, 0, 0};
    for (const PolylineGraphicData* m : members) {
        Share s;
        if (solid) {
            // A solid line has two vertices of three floats per point: 10 points give 60 floats
            // and 20 vertices. If the vectors held just 50 floats, the cut below would leave 48,
            // that is 16 whole vertices.
            s.floats = static_cast<size_t>(std::max(m->iPointSize, 0)) * 6;
            s.texture = 0;
        } else {
            s.floats = static_cast<size_t>(std::max(m->iVertexDataCnt, 0));
            s.texture = static_cast<size_t>(std::max(m->iTextureDataCnt, 0));
        }
        // Never past what the member holds.
        s.floats = std::min({s.floats, m->pfVertexData.size(), m->pfOffsetData.size()}) / 3 * 3;
        s.vertices = s.floats / 3;
        s.texture = std::min({s.texture, m->pfTextureData.size(), s.vertices * 2});
        // The clamp to 0 comes before the cast, because a negative count turned into size_t would
        // become huge and win no std::min.
        s.indices = std::min(m->psVertexIndex.size(), static_cast<size_t>(std::max(m->iVertexIndexcnt, 0)));
        shares.push_back(s);
        total.floats += s.floats;
        total.texture += s.texture;
        total.vertices += s.vertices;
        total.indices += s.indices;
    }

    auto merged = std::make_shared<PolylineGraphicData>();
    // Needs at least one member; the caller merges groups of two or more. After the sort the front
    // member is the one with the lowest display level.
    merged->iOriginLon = members.front()->iOriginLon;
    merged->iOriginLat = members.front()->iOriginLat;
    merged->pfVertexData.reserve(total.floats);
    merged->pfOffsetData.reserve(total.floats);
    merged->pfTextureData.reserve(total.texture);
    merged->psVertexIndex.reserve(total.indices);
    uint32_t before = 0;
    for (size_t k = 0; k < members.size(); ++k) {
        const PolylineGraphicData& m = *members[k];
        const Share& s = shares[k];
        // Subtracted as 64-bit integers and converted to float afterwards: a float is exact for
        // whole numbers only up to 16,777,216, so large origins must cancel first. With origins
        // 116400000 and 116390000 the shift is 10000, and a vertex at 250 moves to 10250.
        const float dLon = static_cast<float>(int64_t{m.iOriginLon} - merged->iOriginLon);
        const float dLat = static_cast<float>(int64_t{m.iOriginLat} - merged->iOriginLat);
        for (size_t i = 0; i < s.floats; i += 3) {
            merged->pfVertexData.push_back(m.pfVertexData[i] + dLon);
            merged->pfVertexData.push_back(m.pfVertexData[i + 1] + dLat);
            merged->pfVertexData.push_back(m.pfVertexData[i + 2]);
        }
        // Offsets are relative to their vertex, so they are copied without the origin shift.
        // Taking exactly s.floats of them keeps offset and position at the same index.
        merged->pfOffsetData.insert(merged->pfOffsetData.end(), m.pfOffsetData.begin(),
                                    m.pfOffsetData.begin() + static_cast<ptrdiff_t>(s.floats));
        merged->pfTextureData.insert(merged->pfTextureData.end(), m.pfTextureData.begin(),
                                     m.pfTextureData.begin() + static_cast<ptrdiff_t>(s.texture));
        // A triangle reaching past its member's vertices would take another member's: left out.
        for (size_t t = 0; t + 3 <= s.indices; t += 3) {
            // The loop condition t + 3 <= s.indices drops an incomplete triple at the end, so
            // reading tri[2] stays inside the member's indices.
            const uint32_t* tri = &m.psVertexIndex[t];
            if (tri[0] >= s.vertices || tri[1] >= s.vertices || tri[2] >= s.vertices) continue;
            for (int c = 0; c < 3; ++c) merged->psVertexIndex.push_back(tri[c] + before);
        }
        // Raised by the vertices really copied, not by the member's declared count. After a first
        // member of 20 vertices, the second one's triangle 0, 1, 2 is stored as 20, 21, 22.
        before += static_cast<uint32_t>(s.vertices);
    }
    // Counted after the filtering, since left-out triangles make it smaller than the sum of the
    // shares.
    merged->iVertexIndexcnt = static_cast<int32_t>(merged->psVertexIndex.size());
    merged->IsMakeOffset = true;
    merged->iLayerCode = layerCode;
    return merged;
}

}  // namespace

// Type 0 checks the view data, any other type the text data. Position i must match id i, so the
// same blocks in another order count as not loaded. The frame fetches again as long as this is
// false.
bool BMKMapControl::isBlockDataExistAll_type(const std::vector<BlockID>& ids, int type) const {
    const MapBlocks& loaded = type == 0 ? blockDatas : blockPointDatas;
    if (loaded.size() != ids.size()) return false;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!sameBlock(loaded[i]->pcBlockId, ids[i])) return false;
    }
    return true;
}

// Compares block identities in order, not contents. While blocks are missing the frame fetches
// each time, and this keeps it from rebuilding for nothing: with 4 of 6 loaded, the same 4 again
// change nothing, but a fifth does.
bool BMKMapControl::isBlockDataChange_type(const MapBlocks& blocks, int type) const {
    const MapBlocks& loaded = type == 0 ? blockDatas : blockPointDatas;
    if (loaded.size() != blocks.size()) return true;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!sameBlock(loaded[i]->pcBlockId, blocks[i]->pcBlockId)) return true;
    }
    return false;
}

// Regroups the loaded blocks by layer code across block borders. Results are built in local
// vectors and moved into the members at the end. Must run again whenever blockDatas is replaced,
// as the drawing reads just the lists made here.
void BMKMapControl::makeDisplayDatas() {
    std::vector<std::shared_ptr<PolylineGraphicData>> lines;
    std::vector<std::shared_ptr<PolygonGraphicData>> areas;
    lines.reserve(10);
    areas.reserve(10);
    std::map<int32_t, std::vector<std::shared_ptr<PolylineGraphicData>>> byCode;
    for (const auto& block : blockDatas) {
        for (const ElementData& layer : block->elementDataArray) {
            for (const auto& element : layer.elementDataArray) {
                if (!element) continue;
                if (element->kind() == GraphicData::Kind::Polyline) {
                    auto line = std::static_pointer_cast<PolylineGraphicData>(element);
                    // The parser set both already; written only where they differ.
                    if (!line->blockid.isEqual(block->pcBlockId)) line->blockid = block->pcBlockId;
                    // mergeLines sorts by this level, so it has to be right before the groups are
                    // joined.
                    if (line->bDispLevel != layer.bDispLevel) line->bDispLevel = layer.bDispLevel;
                    byCode[line->iLayerCode].push_back(std::move(line));
                } else if (element->kind() == GraphicData::Kind::Polygon) {
                    auto area = std::static_pointer_cast<PolygonGraphicData>(element);
                    if (!area->blockid.isEqual(block->pcBlockId)) area->blockid = block->pcBlockId;
                    if (area->bDispLevel != layer.bDispLevel) area->bDispLevel = layer.bDispLevel;
                    areas.push_back(std::move(area));
                }
            }
        }
    }
    for (auto& [code, group] : byCode) {
        if (group.size() == 1) {
            lines.push_back(group.front());  // drawn from its own object
            continue;
        }
        // Plain pointers suffice: byCode owns the lines until the end of the method, and
        // mergeLines copies their data without keeping a pointer.
        std::vector<PolylineGraphicData*> members;
        members.reserve(group.size());
        for (const auto& g : group) members.push_back(g.get());
        lines.push_back(mergeLines(members, code));
    }
    // The map iterates by code already: lines are in ascending layer code, the drawing order.
    polylineDatas = std::move(lines);
    polygonDatas = std::move(areas);
}

// Rebuilds the list from scratch in block and layer order. The elements stay shared with their
// blocks; layOutLabels copies the former list before calling this, because the clear would lose
// it.
void BMKMapControl::makeDisplayPointDatas() {
    pointDatas.clear();
    for (const auto& block : blockPointDatas) {
        for (const ElementData& layer : block->elementDataArray) {
            for (const auto& element : layer.elementDataArray) {
                if (element && element->kind() == GraphicData::Kind::Point) pointDatas.push_back(element);
            }
        }
    }
}

void BMKMapControl::drawBackground(MapDrawPar& par) {
    bool drew = false;
    for (const BlockID& id : screenBlockID) {
        // The level is left out of this match: loaded data with the same two grid numbers
        // suppresses the placeholder.
        const bool loaded = std::any_of(blockDatas.begin(), blockDatas.end(), [&](const auto& b) {
            return b->pcBlockId.iNo_x() == id.iNo_x() && b->pcBlockId.iNo_y() == id.iNo_y();
        });
        // The draw call stands left of ||; the other way round, the first drawn tile would
        // short-circuit the rest and they would stay blank.
        if (!loaded) drew = placeholder_.draw(par, id) || drew;
    }
    if (drew) MapLayer_LoadAbsoluteCentre(par);
}

// Expects the area program to be in use already. The attribute array is switched on once around
// the whole list, and the centre is reset afterwards because the areas were drawn from their own
// origins.
void BMKMapControl::drawPolygon(MapDrawPar& par) {
    if (polygonDatas.empty()) return;
    glEnableVertexAttribArray(par.shaderPar.positionhandle);
    for (const auto& area : polygonDatas) area->drawByHandle(par);
    glDisableVertexAttribArray(par.shaderPar.positionhandle);
    MapLayer_LoadAbsoluteCentre(par);
}

void BMKMapControl::drawPolyline_polylinePar_lineTexture(MapDrawPar& par, ShaderDrawPar line,
                                                         ShaderDrawPar lineTexture) {
    if (polylineDatas.empty()) return;
    const MapViewDrawPar& view = par.viewPar;
    // Enabled attribute arrays are context state, not program state, so both programs' arrays can
    // be enabled once here and survive the switches in the loop.
    const int32_t handles[4] = {line.positionhandle, line.offsetHandle, lineTexture.positionhandle,
                                lineTexture.offsetHandle};
    for (int32_t h : handles) glEnableVertexAttribArray(h);
    // The pass runs outside the layer loop, so the borders of every layer lie beneath all faces;
    // otherwise a later road's border would cut across an earlier road's face at a crossing. It
    // also indexes stDrawInfo.
    for (int pass = 0; pass < 2; ++pass) {  // 0 borders, 1 faces
        for (const auto& layer : polylineDatas) {
            const bool solid = DrawParaInterface::bPolylineIsSolid(layer->iLayerCode);
            par.shaderPar = solid ? line : lineTexture;
            // glUniform calls reach the program in use, so it must be current before the view's
            // values and the colour are set.
            glUseProgram(par.shaderPar.programID);
            ProgramShaderBase::setShaderDrawPar_drawPar(par.shaderPar, view);
            PolylineDrawInfo style;
            DrawParaInterface::getPolylinePara_mapScale_drawPara(layer->iLayerCode, view.iMapScale, &style);
            const PolylineDrawEntry& entry = style.stDrawInfo[pass];
            if (!entry.iDrawFlag) continue;
            // The colour is packed as 0xRRGGBB: 0xFF8000 gives 1.0, 0.502 and 0.0. The top byte is
            // ignored and alpha is fixed at 1.
            const uint32_t c = entry.iColor;
            glUniform4f(par.shaderPar.colorHandle, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                        (c & 0xFF) / 255.0f, 1.0f);
            layer->draw_roadWidth(par, entry.fWidth);
        }
    }
    for (int32_t h : handles) glDisableVertexAttribArray(h);
    // Later drawing with these programs (overlays) gives absolute positions.
    par.shaderPar = lineTexture;
    glUseProgram(lineTexture.programID);
    MapLayer_LoadAbsoluteCentre(par);
    // The line program comes last so that it stays current, as the caller had set it.
    par.shaderPar = line;
    glUseProgram(line.programID);
    MapLayer_LoadAbsoluteCentre(par);
}

// Needs the point program in use, because the type uniform goes to the current program. Without
// the isAlongRoadLayer hook each layer gets type 2.
void BMKMapControl::drawPoint(MapDrawPar& par) {
    if (!hooks_.drawPointLayer) return;
    for (const auto& layer : pointDatas) {
        const bool alongRoad = hooks_.isAlongRoadLayer && hooks_.isAlongRoadLayer(*layer);
        glUniform1i(par.shaderPar.typeHandle, alongRoad ? 3 : 2);
        hooks_.drawPointLayer(*layer, par);
    }
}
