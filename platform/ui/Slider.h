// A slider: a value between a minimum and a maximum, shown as a thumb on a
// track. A finger that goes down on the thumb drags it: each move sets the
// value by the distance moved along the track and sends ValueChanged (the
// thumb stops at the ends); lifting sends TouchUpInside or TouchUpOutside as
// for any control. A touch elsewhere on the track moves nothing. setValue by
// code sends nothing. The track may show how far a second value reaches (a
// movie scrubber's playable range).
#pragma once

#include "platform/ui/Control.h"

namespace platform {

class Slider : public Control {
public:
    static constexpr double kThumbSize = 20;

    explicit Slider(Rect frame = {});

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    // The range; the value is kept inside it.
    void setRange(double minimum, double maximum);
    // How far the track is shown filled beyond the thumb (kept in the range).
    double availableValue() const { return available_; }
    void setAvailableValue(double value);
    // A finger is dragging the thumb.
    bool isTracking() const { return tracking_; }
    // The thumb's centre in the slider's coordinates.
    Point thumbCenter() const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    void drawRect(DrawingContext& context, const Rect& rect) override;
    std::string kind() const override { return "Slider"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    double clamp(double value) const;
    double trackLength() const;

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    double available_ = 0;
    bool tracking_ = false;
    double trackStartX_ = 0;   // where the finger went down
    double trackStartValue_ = 0;
};

}  // namespace platform
