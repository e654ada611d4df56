// The drawable data of a parsed block layer: area layers, line layers and point layers.
#pragma once

class GraphicData {
  public:
    enum class Kind { Polygon, Polyline, Point };
    virtual ~GraphicData() = default;
    virtual Kind kind() const = 0;
};
