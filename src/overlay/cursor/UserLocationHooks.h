// Puts the vehicle cursor into a map: its position and heading for the map control's
// follow and heading-up modes, its frame data and its drawing on top of the overlays in
// the control's frame, its step before each frame in the renderer's loop, and the map
// whose render loop it wakes and whose centre it moves in follow mode.
#pragma once

class BMKMapControl;
class UserLocation;

// The control must have its renderer set, and both must outlive the attachment (or be
// detached first). Main thread.
void UserLocation_Attach(BMKMapControl& control, UserLocation& cursor);
void UserLocation_Detach(BMKMapControl& control, UserLocation& cursor);
