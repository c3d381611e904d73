// ORVPhotoCaptionView: the photo viewer's caption bar at the bottom: a
// translucent black strip with a white top line and the centred caption.
// Hidden whenever there is no caption; slides in and out with the bars.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Label;
}

class ORVPhotoCaptionView : public platform::View {
public:
    static constexpr double kHeight = 40;

    static std::shared_ptr<ORVPhotoCaptionView> initWithFrame(platform::Rect frame);
    explicit ORVPhotoCaptionView(platform::Rect frame) : View(frame) {}

    void layoutSubviews() override;
    void drawRect(platform::DrawingContext& context, const platform::Rect& rect) override;
    // A caption that is not blank shows with the given hidden state; a blank
    // one clears the label and hides the bar.
    void setCaptionTextHidden(const std::string& text, bool hidden);
    // Slides the bar out below its superview or back in above the bottom bars.
    void setCaptionHidden(bool hidden);

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    bool captionHidden() const { return hidden_; }

private:
    void build();

    std::shared_ptr<platform::Label> textLabel_;
    bool hidden_ = false;
};
