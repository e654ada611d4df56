// Internal to the drawing layer: the state behind a GraphicsContext.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace pellox::gfx {

struct GraphicsState {
    QTransform ctm;
    Color fill{0.0f, 0.0f, 0.0f, 1.0f};
    Color stroke{0.0f, 0.0f, 0.0f, 1.0f};
    double lineWidth = 1.0;
};

struct GraphicsContext::Impl {
    QPainterPath path;  // in device space
    GraphicsState state;
    std::vector<GraphicsState> saved;
    bool hasCurrentPoint = false;
    QImage target;  // over the caller's memory; null for a context without pixels

    QPointF toDevice(double x, double y) const { return state.ctm.map(QPointF(x, y)); }
    bool currentInUser(QPointF* out) const;
    void lineTo(double x, double y);
    void arc(double cx, double cy, double r, double a0, double sweep);
};

}  // namespace pellox::gfx
