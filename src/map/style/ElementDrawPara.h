// The point, polygon and polyline style tables ("point.txt", "polygon.txt",
// "polyline.txt"): per scale id, the style of each point kind or layer code. A row listed
// under several scale ids is one object shared by all of them; a later row with the same
// key under the same id replaces the earlier one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/style/StyleRecords.h"

template <class Para>
class StyleTable {
  public:
    using Row = std::vector<std::string>;

    const Para* find(int32_t scaleId, int32_t key) const {
        auto byScale = m_dic.find(scaleId);
        if (byScale == m_dic.end()) return nullptr;
        auto it = byScale->second.find(key);
        return it == byScale->second.end() ? nullptr : it->second.get();
    }
    void add(const std::shared_ptr<const Para>& para, int32_t key, const std::vector<int32_t>& scaleIds) {
        for (int32_t id : scaleIds) m_dic[id][key] = para;
    }
    bool empty() const { return m_dic.empty(); }

  private:
    std::unordered_map<int32_t, std::unordered_map<int32_t, std::shared_ptr<const Para>>> m_dic;
};

class PointDrawPara {
  public:
    static PointDrawPara& instance();
    void LoadDrawParam(const std::string& folder, float screenScale);
    bool loaded() const { return !dicPointPara.empty(); }
    const PointPara* getPointPara(int32_t scaleId, int32_t classCode) const {
        return dicPointPara.find(scaleId, classCode);
    }

  private:
    StyleTable<PointPara> dicPointPara;
};

class PolygonDrawPara {
  public:
    static PolygonDrawPara& instance();
    void LoadDrawParam(const std::string& folder, float screenScale);
    bool loaded() const { return !dicPolygonPara.empty(); }
    const PolygonPara* getPolygonPara(int32_t scaleId, int32_t layerNo) const {
        return dicPolygonPara.find(scaleId, layerNo);
    }

  private:
    StyleTable<PolygonPara> dicPolygonPara;
};

class PolylineDrawPara {
  public:
    static PolylineDrawPara& instance();
    void LoadDrawParam(const std::string& folder, float screenScale);
    bool loaded() const { return !dicPolylinePara.empty(); }
    const PolylinePara* getPolylinePara(int32_t scaleId, int32_t layerNo) const {
        return dicPolylinePara.find(scaleId, layerNo);
    }
    // The style of a layer under a scale id given directly (not a map scale).
    const PolylinePara* getLineTypeInfo_mapScale(int32_t layerNo, int32_t scaleId) const {
        return dicPolylinePara.find(scaleId, layerNo);
    }

  private:
    StyleTable<PolylinePara> dicPolylinePara;
};
