// An animation of a layer property, as a view's layer runs it: a key path
// ("opacity", "transform", "backgroundColor", "position"), from/to/by values
// or keyframe values with their times, a duration, timing, repetition, and
// whether it is removed when done and how it fills. Nothing is drawn, and, as
// on the platform, the view's own (model) values are not changed by it: the
// animation is recorded, and when its time has passed on the main loop its
// delegate hears animationDidStopFinished(true) (removed from the view first
// when removedOnCompletion). Removing it early stops it with finished false.
//
// Values are Value: numbers for scalars, and the encodings below for
// transforms ([a, b, c, d, tx, ty]), colours ([r, g, b, a]) and points ([x, y]).
// Every animation added to a view is also kept in recorded() until reset(),
// so tests can check what ran after it left the view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/LayerAnimationDelegate.h"
#include "platform/ui/ScreenMotion.h"

namespace platform {

class Color;
class View;

enum class MediaTimingFunction { Default = 0, Linear = 1, EaseIn = 2, EaseOut = 3, EaseInEaseOut = 4 };
enum class FillMode { Removed = 0, Forwards = 1, Backwards = 2, Both = 3 };

class LayerAnimation : public std::enable_shared_from_this<LayerAnimation> {
public:
    enum class Kind { Basic, Keyframe };
    // The duration of an animation that sets none.
    static constexpr double kDefaultDuration = 0.25;

    static std::shared_ptr<LayerAnimation> animationWithKeyPath(std::string keyPath);
    static std::shared_ptr<LayerAnimation> keyframeAnimationWithKeyPath(std::string keyPath);
    LayerAnimation(const LayerAnimation&) = delete;
    LayerAnimation& operator=(const LayerAnimation&) = delete;

    Kind kind() const { return kind_; }
    const std::string& keyPath() const { return keyPath_; }

    const std::optional<Value>& fromValue() const { return from_; }
    void setFromValue(Value value) { from_ = std::move(value); }
    const std::optional<Value>& toValue() const { return to_; }
    void setToValue(Value value) { to_ = std::move(value); }
    const std::optional<Value>& byValue() const { return by_; }
    void setByValue(Value value) { by_ = std::move(value); }
    // Keyframes.
    const std::vector<Value>& values() const { return values_; }
    void setValues(std::vector<Value> values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> times) { keyTimes_ = std::move(times); }

    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    MediaTimingFunction timingFunction() const { return timing_; }
    void setTimingFunction(MediaTimingFunction timing) { timing_ = timing; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode) { fillMode_ = mode; }
    // Seconds from being added to stopping: the duration (or the default)
    // times the repeat count (at least once), twice when it autoreverses.
    double totalDuration() const;

    // Not owned.
    std::shared_ptr<LayerAnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LayerAnimationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Values of the caller's own under a key ("AnimationType" = 202).
    void setValueForKey(const std::string& key, Value value);
    // nullptr when the key holds nothing.
    const Value* valueForKey(const std::string& key) const;

    // Between being added to a view and stopping.
    bool isRunning() const { return running_; }
    // Ran its whole time.
    bool hasFinished() const { return finished_; }

    static Value valueWithTransform(const AffineTransform& transform);
    static Value valueWithColor(const Color& color);
    static Value valueWithPoint(Point point);

    struct Record {
        std::weak_ptr<View> view;
        std::string key;
        std::shared_ptr<LayerAnimation> animation;
        double addedAt = 0;
    };
    // Every animation added to a view since the last reset, oldest first.
    static const std::vector<Record>& recorded();
    static void reset();

private:
    friend class View;
    LayerAnimation(Kind kind, std::string keyPath) : kind_(kind), keyPath_(std::move(keyPath)) {}
    // Called by the view that took it.
    void start(View& view, const std::string& key);
    // Stopped by removal from the view.
    void stopEarly();

    Kind kind_;
    std::string keyPath_;
    std::optional<Value> from_, to_, by_;
    std::vector<Value> values_;
    std::vector<double> keyTimes_;
    double duration_ = 0;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    MediaTimingFunction timing_ = MediaTimingFunction::Default;
    bool removedOnCompletion_ = true;
    FillMode fillMode_ = FillMode::Removed;
    std::weak_ptr<LayerAnimationDelegate> delegate_;
    Value custom_ = Value::object();
    bool running_ = false;
    bool finished_ = false;
    Timer timer_;
    ScreenMotion::Token moving_;
};

}  // namespace platform
