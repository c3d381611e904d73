// What a layer animation tells its delegate: that it started (when added to a
// layer) and that it stopped, finished (ran its whole time) or not (removed
// before). Both optional.
#pragma once

namespace platform {

class LayerAnimation;

class LayerAnimationDelegate {
public:
    virtual ~LayerAnimationDelegate() = default;

    virtual void animationDidStart(LayerAnimation& animation) { (void)animation; }
    virtual void animationDidStopFinished(LayerAnimation& animation, bool finished) {
        (void)animation;
        (void)finished;
    }
};

}  // namespace platform
