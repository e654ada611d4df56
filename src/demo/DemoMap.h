// The demos' map: the platform, the net channel to the server, the map view with its
// renderer and control, and the labels (icons from the bundle's icon file, text in the
// map font). Main thread, after the bundle path is set.
#pragma once

#include <memory>

class BMKMapView;

// The map view, or null (with the failed step printed).
std::shared_ptr<BMKMapView> DemoMap_Start(int pixelWidth, int pixelHeight);
