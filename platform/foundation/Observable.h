// An observable value: a value that tells its observers when it really changes
// (setting the value it already holds says nothing). Observers are always called on
// the main thread: directly when the value is set there, otherwise through a task
// posted to RunLoop::main(). The value itself can be read and set from any thread.
//
//   Observable<int> count{0};
//   Observable<int>::Observation o = count.observe([](int before, int after) { ... });
//
// An observation stops when its handle is destroyed or cancelled, or when its
// optional owner has died. Handles may outlive the observable; changes still on
// their way to the main thread when the observable is destroyed are not delivered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {

template <class T>
class Observable {
public:
    using Callback = std::function<void(const T& oldValue, const T& newValue)>;

private:
    struct Observer {
        uint64_t id = 0;
        Callback callback;
        std::weak_ptr<const void> owner;
        bool hasOwner = false;
    };
    struct State {
        std::mutex mutex;
        T value;
        std::vector<std::shared_ptr<Observer>> observers;
        uint64_t nextId = 1;
        bool alive = true;  // false once the observable is gone: pending changes are dropped

        void remove(uint64_t id) {
            std::vector<std::shared_ptr<Observer>> dropped;  // destroyed outside the lock
            std::lock_guard lock(mutex);
            for (auto& o : observers)
                if (o->id == id) dropped.push_back(o);
            std::erase_if(observers, [&](const auto& o) { return o->id == id; });
        }
        bool contains(uint64_t id) {
            std::lock_guard lock(mutex);
            return std::any_of(observers.begin(), observers.end(), [&](const auto& o) { return o->id == id; });
        }
        // Calls the observers registered now; each is checked again just before its
        // call, so one removed by an earlier observer is not called.
        void deliver(const T& oldValue, const T& newValue) {
            std::vector<std::shared_ptr<Observer>> snapshot;
            {
                std::lock_guard lock(mutex);
                if (!alive) return;
                snapshot = observers;
            }
            for (const auto& o : snapshot) {
                if (!contains(o->id)) continue;
                std::shared_ptr<const void> keepOwner;
                if (o->hasOwner) {
                    keepOwner = o->owner.lock();
                    if (!keepOwner) {
                        remove(o->id);
                        continue;
                    }
                }
                o->callback(oldValue, newValue);
            }
        }
    };

public:
    // Ends its observation when destroyed or cancelled. Move-only.
    class Observation {
    public:
        Observation() = default;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        Observation(Observation&& other) noexcept
            : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}
        Observation& operator=(Observation&& other) noexcept {
            if (this != &other) {
                cancel();
                state_ = std::move(other.state_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Observation() { cancel(); }

        void cancel() {
            if (auto s = state_.lock()) s->remove(id_);
            state_.reset();
            id_ = 0;
        }
        bool isActive() const {
            auto s = state_.lock();
            return s && s->contains(id_);
        }

    private:
        friend class Observable;
        Observation(std::weak_ptr<State> state, uint64_t id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        uint64_t id_ = 0;
    };

    explicit Observable(T initial = T{}) : state_(std::make_shared<State>()) {
        state_->value = std::move(initial);
    }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    ~Observable() {
        std::lock_guard lock(state_->mutex);
        state_->alive = false;
    }

    T get() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    // Stores `v`; when it differs from the value held, observers hear (old, new) on
    // the main thread.
    void set(T v) {
        T old;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->value == v) return;
            old = std::exchange(state_->value, v);
        }
        if (RunLoop::isMainThread()) {
            state_->deliver(old, v);
        } else {
            RunLoop::main().post([state = state_, old = std::move(old), v = std::move(v)] {
                state->deliver(old, v);
            });
        }
    }

    // Registers an observer; `owner` (optional) ends it when the owner dies.
    [[nodiscard]] Observation observe(Callback callback, std::weak_ptr<const void> owner = {}) {
        auto o = std::make_shared<Observer>();
        o->callback = std::move(callback);
        std::weak_ptr<const void> empty;
        o->hasOwner = owner.owner_before(empty) || empty.owner_before(owner);
        o->owner = std::move(owner);
        std::lock_guard lock(state_->mutex);
        o->id = state_->nextId++;
        state_->observers.push_back(o);
        return Observation(state_, o->id);
    }

    size_t observerCount() const {
        std::lock_guard lock(state_->mutex);
        return state_->observers.size();
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
