// The files the label pass lives in also hold drawing and window code that the pass never
// reaches: what those call from the renderer, the line textures and the window is
// defined here to stop the fuzzer at once, should a change ever make the pass reach it.
#include <cstdlib>

#include "map/data/MapDataHooks.h"
#include "map/shader/LineTextureMng.h"
#include "platform/ui/Application.h"

void MapData_SetPointPass(MapData_PointPass) {
    std::abort();
}

LineTextureMng& LineTextureMng::instance() {
    std::abort();
}

TextureData* LineTextureMng::getLineTextureData(int32_t) {
    std::abort();
}

namespace pellox::ui {

Rect Screen::applicationFrame() {
    std::abort();
}

Application& Application::shared() {
    std::abort();
}

}  // namespace pellox::ui
