// Puts the overlay manager into a map: its three draw passes into the map control's frame,
// its hit tests behind the control's taps, the control's scale as the one bubble items
// take their fonts at, the map the route drawing fits and follows, and the map that every
// write of the overlays asks for a frame.
#pragma once

class BMKMapControl;

// The control must outlive the attachment (or be detached first).
void OverlayMng_Attach(BMKMapControl& control);
void OverlayMng_Detach(BMKMapControl& control);
