// The notification centre: named broadcasts inside the process. Observers register
// for a name (and optionally one sender); post() calls every matching observer at
// once, on the posting thread, in the order they registered. Observers whose owner
// has died are skipped and dropped, so a screen that goes away stops hearing posts
// without removing itself. Thread-safe; an observer may add or remove observers
// (itself included) while it is being notified.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    Value userInfo;
};

class NotificationCenter {
public:
    using Token = uint64_t;
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    // sender == nullptr: any sender; otherwise only posts whose object.get() == sender.
    // owner (optional): when it has expired, the observer is skipped (and dropped);
    // while the callback runs the owner is kept alive.
    // Tokens are never 0 and never reused.
    Token addObserver(std::string_view name, const void* sender, Callback callback,
                      std::weak_ptr<const void> owner = {});
    // Stops the observer; from the moment this returns it is not called again by
    // posts on this thread. Unknown tokens are ignored.
    void removeObserver(Token token);
    // Calls every matching observer synchronously, on the calling thread. Observers
    // added during the post are not called for it.
    void post(std::string_view name, std::shared_ptr<void> object = nullptr, Value userInfo = Value());
    // Number of registered observers (dead owners included until a post drops them).
    size_t observerCount() const;
    // Drops every observer (between tests).
    void reset();

private:
    struct Observer;
    void drop(Token token);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    Token nextToken_ = 1;
};

}  // namespace platform
