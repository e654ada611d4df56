// The colour, scale and line-type tables ("dayColor.txt", "nightColor.txt", "scale1.txt",
// "lineType.txt") and the current draw mode (0 day, 1 night).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "map/style/StyleRecords.h"

class MapChangeHook;

class ConfigurationDrawPara {
  public:
    // The process-wide tables, loaded from the configured resource folder on first use
    // (again later while the folders asked for had none).
    static ConfigurationDrawPara& instance();

    // Loads colours, then scales, then line types from a folder; pixel sizes are worked
    // out with the given screen scale (points to pixels). A missing file leaves its table empty.
    void LoadDrawParam(const std::string& folder, float screenScale);
    // Whether the folder had a scale table: without one the map finds no blocks.
    bool loaded() const { return !dicScale.empty(); }

    // The process's draw mode: it outlives tables read again. A new mode asks the map
    // attached to drawModeChanged for a frame.
    static int getMapViewDrawMode() { return iMapViewDrawMode.load(std::memory_order_relaxed); }
    static void setMapViewDrawMode(int mode);
    static MapChangeHook& drawModeChanged();

    // -1 for a map scale that has no entry.
    int32_t getMapScaleIDByMapScale(int32_t mapScale) const;
    // 0 for a colour id that the table lacks.
    uint32_t getDayColorByColorID(int32_t colorId) const;
    uint32_t getNightColorByColorID(int32_t colorId) const;
    const LineTypePara* getLineTypePara(int32_t code) const;

    // Scale questions answered from the scale table (DrawParaInterface forwards them).
    int getTeleLevelByMapScale(int32_t mapScale) const;
    int getZoomLevelByMapScale(int32_t mapScale) const;
    int32_t getMapScaleByTeleScale_zoomScale(int dataLevel, int zoomLevel) const;
    int getNextMapScale_isUp_nextScale(int32_t mapScale, bool up, int32_t* next) const;
    int getMaxMapScale(int32_t* out) const;
    int32_t getScaleByMapScaleRate_scaleRate(int32_t mapScale, float rate) const;

    const ScalePara* scaleParaOf(int32_t mapScale) const;
    int scaleCount() const { return static_cast<int>(dicScale.size()); }
    const std::map<int32_t, ScalePara>& scales() const { return dicScale; }
    float screenScale() const { return m_screenScale; }

  private:
    static inline std::atomic<int> iMapViewDrawMode{0};
    std::unordered_map<int32_t, uint32_t> dicDayColor;
    std::unordered_map<int32_t, uint32_t> dicNightColor;
    std::map<int32_t, ScalePara> dicScale;  // keyed by iMaxScale
    std::unordered_map<int32_t, LineTypePara> dicLineType;
    float m_screenScale = 1.0f;
};

// Longitude and latitude units per pixel of a map scale on a screen of the given scale.
void StyleScale_UnitsPerPixel(int32_t mapScale, float screenScale, float* lon, float* lat);
