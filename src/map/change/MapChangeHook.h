// What a store of what the map shows (the overlays, the popup record, the draw mode) calls
// after a change. A still map draws no frame of its own: a change that asked for none
// would stay unseen until something else woke the map. The store holds one hook; the map
// it is attached to sets it to its redraw request and clears it when it detaches, so that
// a writer cannot forget to ask.
#pragma once

#include <functional>
#include <mutex>

class MapChangeHook {
  public:
    // The map (its identity only) and its redraw request, in place of any before.
    void attach(const void* map, std::function<void()> requestDraw);
    // Only the map attached last detaches: a later one keeps the hook.
    void detach(const void* map);
    // What the map shows changed: its next tick draws. Any thread; nothing while detached.
    void changed() const;

    // While one lives, what its thread changes through the hook asks for nothing: a step of
    // a frame that files what the same frame draws next, which would otherwise keep waking
    // the map. One hook at a time per thread.
    class Quiet {
      public:
        explicit Quiet(const MapChangeHook& hook);
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

      private:
        bool engaged_ = false;
    };

  private:
    // Held while the request runs, so that a map that detached is never called after.
    mutable std::mutex lock_;
    const void* map_ = nullptr;
    std::function<void()> requestDraw_;
};
