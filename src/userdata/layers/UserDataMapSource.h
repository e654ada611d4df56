// The stores and the track recorder as the map's user-data layers read them.
#pragma once

class UserDataMapSource {
  public:
    // Registers the stores with the layer managers; done at start-up.
    static void attach();
    static void detach();
};
