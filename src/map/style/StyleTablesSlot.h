// The process's copy of one kind of style tables, loaded from a resource folder when
// first asked. A folder that lacks them (none configured yet, or another component's
// folder configured for the moment) is not kept for good: the tables are read again
// once a different folder is asked for, and kept from the first folder that has them.
// Without that, one early question would leave the map without scales, and so without
// blocks, for the rest of the process.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pellox::map {

// Tables: LoadDrawParam(folder, screenScale) and bool loaded().
template <class Tables>
class StyleTablesSlot {
  public:
    Tables& get(const std::string& folder, float screenScale) {
        if (Tables* kept = kept_.load(std::memory_order_acquire)) return *kept;
        std::lock_guard<std::mutex> guard(lock_);
        if (Tables* kept = kept_.load(std::memory_order_relaxed)) return *kept;
        if (tried_.empty() || folder != triedFolder_) {
            // Earlier tries stay alive: a reader may still hold them.
            tried_.push_back(std::make_unique<Tables>());
            tried_.back()->LoadDrawParam(folder, screenScale);
            triedFolder_ = folder;
            if (tried_.back()->loaded()) kept_.store(tried_.back().get(), std::memory_order_release);
        }
        return *tried_.back();
    }

  private:
    std::mutex lock_;
    std::atomic<Tables*> kept_{nullptr};
    std::vector<std::unique_ptr<Tables>> tried_;
    std::string triedFolder_;
};

}  // namespace pellox::map
