// The process-wide icon manager: the icon factory and five user slots, each counting
// the icons its user has looked up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/icon/CIconFactory.h"

struct UserIconID_t {
    uint32_t mediaId = 0;
    uint32_t key = 0;
    bool operator<(const UserIconID_t& o) const {
        return std::pair(mediaId, key) < std::pair(o.mediaId, o.key);
    }
};

struct UserIconPtr_t {
    int useCount = 0;
    std::shared_ptr<const CIcon> icon;
};

class CIconManager {
  public:
    int load(const std::string& resPath) { return factory_.setMedia(ICON_MEDIA_FILE, resPath); }
    uint32_t mediaId() const { return factory_.mediaId(); }
    int createUserId(int32_t* userId);
    // rgba: give 8-bit icons expanded to RGBA.
    int getPoiIcon(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record, bool rgba);

  private:
    struct UserSlot {
        bool used = false;
        std::map<UserIconID_t, UserIconPtr_t> icons;
    };
    CIconFactory factory_;
    std::array<UserSlot, ICON_USER_SLOTS> slots_;
};

// Holder of a process-wide object and the recursive lock that guards it. The lock lives
// as long as the holder, so a thread waiting on it never finds it destroyed.
template <typename T>
class CSmartPtr {
  public:
    void create() {
        std::lock_guard lock(mutex_);
        destory();
        object_ = std::make_unique<T>();
    }
    void destory() {
        std::lock_guard lock(mutex_);
        object_.reset();
    }
    T* get() const { return object_.get(); }
    std::recursive_mutex& mutex() { return mutex_; }

  private:
    std::recursive_mutex mutex_;
    std::unique_ptr<T> object_;
};
