// Layer animations: their timing on the main loop, their stop callbacks and
// the record of what ran.
#include "platform/ui/LayerAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
// Models an animation as a timed event: start() marks it running, logs it in a process-wide list
// and sets a main-loop timer for totalDuration(). Either the timer ends it as finished or
// stopEarly() cancels it as unfinished. Both check and clear running_ before telling the delegate,
// so one run is not reported stopped twice. The list holds strong references, so a logged
// animation outlives its view until reset().
std::vector<LayerAnimation::Record>& records() {
    static std::vector<LayerAnimation::Record> list;
    return list;
}
}  // namespace

std::shared_ptr<LayerAnimation> LayerAnimation::animationWithKeyPath(std::string keyPath) {
    return std::shared_ptr<LayerAnimation>(new LayerAnimation(Kind::Basic, std::move(keyPath)));
}

std::shared_ptr<LayerAnimation> LayerAnimation::keyframeAnimationWithKeyPath(std::string keyPath) {
    return std::shared_ptr<LayerAnimation>(new LayerAnimation(Kind::Keyframe, std::move(keyPath)));
}

double LayerAnimation::totalDuration() const {
    // Zero, negative and non-finite durations become 0.25. Repeat counts of 1 or less, or
    // infinite, count as one pass, so the timer always gets a finite time. A duration of 0.5
    // repeated 3 times with autoreverse gives 0.5 * 3 * 2 = 3 seconds.
    double once = duration_ > 0 && std::isfinite(duration_) ? duration_ : kDefaultDuration;
    double times = repeatCount_ > 1 && std::isfinite(repeatCount_) ? repeatCount_ : 1;
    return once * times * (autoreverses_ ? 2 : 1);
}

void LayerAnimation::setValueForKey(const std::string& key, Value value) { custom_[key] = std::move(value); }

const Value* LayerAnimation::valueForKey(const std::string& key) const { return value::find(custom_, key); }

Value LayerAnimation::valueWithTransform(const AffineTransform& t) { return Value::array({t.a, t.b, t.c, t.d, t.tx, t.ty}); }

Value LayerAnimation::valueWithColor(const Color& c) { return Value::array({c.red(), c.green(), c.blue(), c.alpha()}); }

Value LayerAnimation::valueWithPoint(Point p) { return Value::array({p.x, p.y}); }

void LayerAnimation::start(View& view, const std::string& key) {
    running_ = true;
    finished_ = false;
    moving_ = ScreenMotion::begin();
    auto self = shared_from_this();
    std::weak_ptr<View> weakView = std::static_pointer_cast<View>(view.weak_from_this().lock());
    records().push_back({weakView, key, self, now()});
    // The timer belongs to the animation, so its callback holds only a weak reference; a strong
    // one would be a cycle.
    std::weak_ptr<LayerAnimation> weak = self;
    timer_ = RunLoop::main().after(totalDuration(), [weak, weakView] {
        auto animation = weak.lock();
        if (!animation || !animation->running_) return;
        // Cleared before the view drops the animation, so a stopEarly() reached from there returns
        // without a second stop callback.
        animation->running_ = false;
        animation->finished_ = true;
        animation->moving_.reset();
        if (animation->removedOnCompletion_) {
            if (auto v = weakView.lock()) v->dropAnimation(animation.get());
        }
        if (auto d = animation->delegate()) d->animationDidStopFinished(*animation, true);
    });
    // Told last, so a delegate that stops the animation at once finds a timer to cancel.
    if (auto d = delegate()) d->animationDidStart(*this);
}

void LayerAnimation::stopEarly() {
    timer_.cancel();
    moving_.reset();
    if (!running_) return;
    running_ = false;
    if (auto d = delegate()) d->animationDidStopFinished(*this, false);
}

const std::vector<LayerAnimation::Record>& LayerAnimation::recorded() { return records(); }

void LayerAnimation::reset() { records().clear(); }

}  // namespace platform
