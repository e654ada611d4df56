// The map demo's phone window: the map panel holding the demo's map view, with its zoom,
// scale, azimuth and back-to-position controls, and a picture of it with an open bubble.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/geo/GeoLocation.h"

class BMKMapControl;
class BMKMapView;
class MapGLRender;
namespace pellox::ui {
class Window;
}

// A window whose one screen is a map panel over the map view (offscreen until attached
// to a display).
std::shared_ptr<pellox::ui::Window> DemoPanel_Window(const std::shared_ptr<BMKMapView>& map);

// Opens the bubble of the user mark at the coordinate (the map scrolls to it on the
// clock), and writes the window with the panel and the bubble to the picture.
bool DemoPanel_BubblePicture(pellox::ui::Window& window, BMKMapControl& control, MapGLRender& renderer,
                             int32_t key, const GeoLocation& mark, const std::string& picture, std::string* detail);

// Takes the shared map back from the window's panel.
void DemoPanel_Close(const std::shared_ptr<pellox::ui::Window>& window);
