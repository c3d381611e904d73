// UISliderImageViewDelegate: what the stills strip tells its owner: the
// viewer tapped the strip.
#pragma once

class UISliderImageViewDelegate {
public:
    virtual ~UISliderImageViewDelegate() = default;
    virtual void handleTapInSliderImageView() {}
};
