// The overlays are used on the main thread only: the frame pipeline draws them there, the
// hit tests run there, and a writer on another thread hands its work over with
// performOnMainThread. Debug builds check every entry of the overlay manager.
#pragma once

// Debug builds: aborts with a message naming the operation when called off the main
// thread. Release builds: nothing.
void Overlay_CheckMainThread(const char* operation);
