// Puts the overlays, the bubble manager, the vehicle cursor, the diagnostics and the map
// facade into a map: after this the map control draws the overlay manager's groups, the
// cursor and the diagnostics in its frames, taps reach the overlays and open bubbles,
// long presses drop the pin, the bubble follows the frames, the cursor follows the matching
// service's positions and wakes this map, its scale changes and touches reach the block
// prefetch, and MapInterface drives it.
#pragma once

class BMKMapControl;

// The control must have its renderer set, and both must outlive the attachment (or be
// detached first). Main thread.
void MapFacade_Attach(BMKMapControl& control);
void MapFacade_Detach(BMKMapControl& control);
