/*
 * Delivers named notifications to handlers kept in a mutex-guarded list of shared registrations.
 * Posting copies the matching registrations under the lock and calls them after releasing it, so a
 * handler may itself add, remove or post. Removal erases the entry and also clears its alive flag,
 * which is how a post already under way learns to skip it.
 */
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace pellox::foundation {

struct NotificationCenter::Impl {
    struct Registration {
        const void* observer;
        std::string name;
        Handler handler;
        // Atomic because post reads it without the lock while another thread may be clearing it in
        // removeIf.
        std::atomic<bool> alive{true};
    };
    mutable std::mutex lock;
    std::vector<std::shared_ptr<Registration>> registrations;

    // The predicate runs with the lock held and must not call back into the center, as the mutex
    // is not recursive.
    template <typename Pred>
    void removeIf(Pred pred) {
        std::lock_guard<std::mutex> g(lock);
        std::erase_if(registrations, [&](const std::shared_ptr<Registration>& r) {
            if (!pred(*r)) return false;
            r->alive = false;
            return true;
        });
    }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter;  // observers leave during exit
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    if (!handler) return;
    auto r = std::make_shared<Impl::Registration>();
    r->observer = observer;
    r->name = name;
    r->handler = std::move(handler);
    std::lock_guard<std::mutex> g(impl_->lock);
    // Duplicates are kept: an observer added twice under one name is called twice, and one removal
    // takes both out.
    impl_->registrations.push_back(std::move(r));
}

void NotificationCenter::removeObserver(const void* observer) {
    impl_->removeIf([&](const Impl::Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    impl_->removeIf([&](const Impl::Registration& r) { return r.observer == observer && r.name == name; });
}

void NotificationCenter::post(const Notification& notification) {
    // The shared pointers keep a handler alive even if it removes itself while running. An
    // observer added during delivery first hears the next post.
    std::vector<std::shared_ptr<Impl::Registration>> targets;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        for (const auto& r : impl_->registrations) {
            if (r->name == notification.name) targets.push_back(r);
        }
    }
    for (const auto& r : targets) {
        if (r->alive) r->handler(notification);
    }
}

void NotificationCenter::post(const std::string& name, std::any object, UserInfo userInfo) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}

int NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard<std::mutex> g(impl_->lock);
    int n = 0;
    for (const auto& r : impl_->registrations) n += r->name == name ? 1 : 0;
    return n;
}

}  // namespace pellox::foundation
