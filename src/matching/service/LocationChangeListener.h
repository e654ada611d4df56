// A listener of the positions map matching gives out: matched and estimated positions,
// unmatched fixes and simulated positions. It is called on the matching thread, the
// estimate's thread, the simulated drive's thread or the main thread, with the service's
// lock held: it takes only its own locks inside, and never registers or removes
// listeners or reads the last output from there.
#pragma once

struct LocationOut;

class LocationChangeListener {
  public:
    virtual ~LocationChangeListener() = default;
    virtual void onLocationChanged(const LocationOut& location) = 0;
};
