// An on/off switch, 79 x 27 points whatever frame it is given. A tap flips it
// and sends ValueChanged; setOn by code sends nothing.
#pragma once

#include "platform/ui/Control.h"

namespace platform {

class Switch : public Control {
public:
    static constexpr double kWidth = 79, kHeight = 27;

    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on) { on_ = on; }
    void setOnAnimated(bool on, bool animated) { (void)animated; on_ = on; }

    std::string kind() const override { return "Switch"; }
    void dumpFields(std::vector<std::string>& fields) const override;

protected:
    void didTapInside(const Touch& touch) override;

private:
    bool on_ = false;
};

}  // namespace platform
