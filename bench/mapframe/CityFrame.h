// The map of the sample city's centre as the app has it, with the bundle's read-only
// store as its only source: a map control and a renderer on a 320 x 480 point layer
// (640 x 960 pixels), every block on screen loaded. For the benchmarks of whole frames.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "map/control/BMKMapControl.h"
#include "map/data/BMKMapDataMng.h"
#include "map/render/MapGLRender.h"
#include "mapres/MapResources.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UiClock.h"
#include "platform/gl/DrawingLayer.h"

namespace benchcity {

struct City {
    // attach: what goes into the control before the first block is parsed (the labels).
    explicit City(const char* bundle, const std::function<void(BMKMapControl&)>& attach = nullptr)
        : resources(bundle) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        for (const char* file : {"mapview", "EMG_1082424.DAT"})
            fs::copy_file(fs::path(bundle) / file, resources.resourceDir() / file, ignored);
        pellox::foundation::setBundlePath(bundle);
        pellox::foundation::UiClock::shared().setManual(true);
        layer->setFrame(pellox::gfx::Rect(0, 0, 320, 480));
        control = std::make_unique<BMKMapControl>();
        renderer = std::make_unique<MapGLRender>();
        control->setRenderer(renderer.get());
        if (attach) attach(*control);
        ready = renderer->setLayer(layer) && loadAll();
    }
    ~City() {
        control->setRenderer(nullptr);
        control.reset();
        renderer.reset();
        BMKMapDataMng::Release();
        pellox::foundation::UiClock::shared().reset();
    }
    bool loadAll() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            renderer->fireDrawMapEvent();
            renderer->render(nullptr);
            if (!control->getScreenBlockID().empty() &&
                control->getBlockDatas().size() == control->getScreenBlockID().size())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    mapres::MapResources resources;
    std::shared_ptr<pellox::gl::DrawingLayer> layer = std::make_shared<pellox::gl::DrawingLayer>();
    std::unique_ptr<BMKMapControl> control;
    std::unique_ptr<MapGLRender> renderer;
    bool ready = false;
};

}  // namespace benchcity
