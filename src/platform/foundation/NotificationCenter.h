// Named notifications carrying an optional object and user information. Observers run
// synchronously on the posting thread, in the order they were added.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pellox::foundation {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    std::any object;
    UserInfo userInfo;

    // The user-info value under key when it holds a T, else fallback.
    template <typename T>
    T value(const std::string& key, T fallback = T{}) const {
        auto it = userInfo.find(key);
        if (it == userInfo.end()) return fallback;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return fallback;
    }
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // observer is only a key for removal; it is never called or owned.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer);  // from every name
    void removeObserver(const void* observer, const std::string& name);

    // An observer removed while the notification is being delivered is not called.
    void post(const Notification& notification);
    void post(const std::string& name, std::any object = {}, UserInfo userInfo = {});

    int observerCount(const std::string& name) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::foundation
