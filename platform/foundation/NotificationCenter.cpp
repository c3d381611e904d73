// The notification centre: registration, matching and synchronous delivery.
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace platform {

// Keeps observers as shared records in registration order and delivers posts from a snapshot. The
// mutex guards only the list and the token counter, and no callback runs while it is held, so
// callbacks can call back into the centre. Because a snapshot can still hold a record that has
// left the list, the atomic removed flag is what stops a later call to it.
struct NotificationCenter::Observer {
    Token token = 0;
    std::string name;
    const void* sender = nullptr;
    Callback callback;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    std::atomic<bool> removed{false};
};

namespace {

// True when `w` was made from a shared_ptr (alive or not), false for an empty weak_ptr.
bool refersToSomething(const std::weak_ptr<const void>& w) {
    // Ownership comparison looks at the control block, which an expired pointer still has;
    // expired() would be true in both cases and could not tell them apart.
    std::weak_ptr<const void> empty;
    return w.owner_before(empty) || empty.owner_before(w);
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string_view name, const void* sender,
                                                          Callback callback,
                                                          std::weak_ptr<const void> owner) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::string(name);
    observer->sender = sender;
    observer->callback = std::move(callback);
    // Must come before the move below, which leaves the parameter empty.
    observer->hasOwner = refersToSomething(owner);
    observer->owner = std::move(owner);
    std::lock_guard lock(mutex_);
    observer->token = nextToken_++;
    observers_.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(Token token) {
    std::shared_ptr<Observer> found;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(observers_.begin(), observers_.end(),
                               [&](const auto& o) { return o->token == token; });
        if (it == observers_.end()) return;
        // Holding a reference here delays destruction of the callback and its captures until the
        // lock is released.
        found = *it;
        observers_.erase(it);
    }
    found->removed = true;
}

void NotificationCenter::drop(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const auto& o) { return o->token == token; });
}

void NotificationCenter::post(std::string_view name, std::shared_ptr<void> object, Value userInfo) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : observers_) {
            if (o->name != name) continue;
            // Compares addresses only; a null sender accepts every object.
            if (o->sender && o->sender != object.get()) continue;
            matching.push_back(o);
        }
    }
    if (matching.empty()) return;
    // Built after matching, because the move empties object, which the sender filter reads.
    const Notification notification{std::string(name), std::move(object), std::move(userInfo)};
    for (const auto& o : matching) {
        if (o->removed) continue;
        std::shared_ptr<const void> keepOwner;
        if (o->hasOwner) {
            // Held until the end of this iteration, so the owner outlives the callback.
            keepOwner = o->owner.lock();
            if (!keepOwner) {
                o->removed = true;
                drop(o->token);
                continue;
            }
        }
        if (o->callback) o->callback(notification);
    }
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return observers_.size();
}

void NotificationCenter::reset() {
    std::vector<std::shared_ptr<Observer>> old;
    {
        std::lock_guard lock(mutex_);
        // Swapping lets the records be destroyed after unlocking, while the flags set below
        // silence posts already under way.
        old.swap(observers_);
    }
    for (const auto& o : old) o->removed = true;
}

}  // namespace platform
