// A screen listing the user's records hears each change of what the stores hold (an
// editor's save, a sync pass, a login or logout, an account ended elsewhere) through the
// stores' one notice, while this lives. Main thread only.
#pragma once

#include <functional>

class StoreChangeListener {
  public:
    explicit StoreChangeListener(std::function<void()> changed);
    ~StoreChangeListener();
    StoreChangeListener(const StoreChangeListener&) = delete;
    StoreChangeListener& operator=(const StoreChangeListener&) = delete;

  private:
    std::function<void()> changed_;
};
