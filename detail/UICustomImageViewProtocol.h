// UICustomImageViewProtocol: what a picture of the stills strip or wall would
// tell its owner when tapped. No screen takes these taps today.
#pragma once

namespace platform {
class GestureRecognizer;
}

class UICustomImageViewProtocol {
public:
    virtual ~UICustomImageViewProtocol() = default;
    virtual void handleTapCustomImageView(platform::GestureRecognizer& recognizer) { (void)recognizer; }
};
