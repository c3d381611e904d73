// The caption bar's look, its text and its slide.
#include "detail/ORVPhotoCaptionView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {
// Taken off both sides: a bar 320 wide gets a label 280 wide.
constexpr double kSideInset = 20;
constexpr double kSlideSeconds = 0.2;

// An empty string is blank too, since nothing is found in it. Only spaces are skipped, so a tab or
// a line break counts as text.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }
}  // namespace

// The constructor alone leaves textLabel_ null, and setCaptionTextHidden uses it unchecked, so
// bars are to be made here.
std::shared_ptr<ORVPhotoCaptionView> ORVPhotoCaptionView::initWithFrame(Rect frame) {
    auto bar = std::make_shared<ORVPhotoCaptionView>(frame);
    bar->build();
    return bar;
}

void ORVPhotoCaptionView::build() {
    setBackgroundColor(Color(0, 0, 0, 0.3));
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    textLabel_ = std::make_shared<Label>(Rect(kSideInset, 0, bounds().width() - 2 * kSideInset, kHeight));
    textLabel_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleLeftMargin |
                                    AutoresizingFlexibleRightMargin);
    textLabel_->setBackgroundColor(Color::clearColor());
    textLabel_->setTextAlignment(TextAlignment::Center);
    textLabel_->setTextColor(Color::whiteColor());
    textLabel_->setShadowColor(Color::blackColor());
    textLabel_->setShadowOffset(Size{0, 1});
    addSubview(textLabel_);
}

void ORVPhotoCaptionView::layoutSubviews() {
    View::layoutSubviews();
    // The top line is drawn across the full width, so a new width needs a new drawing.
    setNeedsDisplay();
    if (textLabel_) textLabel_->setFrame(Rect(kSideInset, 0, bounds().width() - 2 * kSideInset, kHeight));
}

void ORVPhotoCaptionView::drawRect(DrawingContext& context, const Rect&) {
    context.setStrokeColor(Color(1, 1, 1, 0.8));
    context.beginPath();
    context.moveToPoint({0, 0});
    context.addLineToPoint({bounds().width(), 0});
    context.strokePath();
}

// Works on the view's own hidden state and leaves hidden_ alone; that flag belongs to the slide in
// setCaptionHidden, so a blank caption does not change what captionHidden answers.
void ORVPhotoCaptionView::setCaptionTextHidden(const std::string& text, bool hidden) {
    if (!isBlank(text)) {
        setHidden(hidden);
        textLabel_->setText(text);
    } else {
        textLabel_->setText("");
        setHidden(true);
    }
}

void ORVPhotoCaptionView::setCaptionHidden(bool hidden) {
    // Asking for the present state again starts no second slide.
    if (hidden == hidden_) return;
    auto parent = superview();
    double parentHeight = parent ? parent->bounds().height() : 0;
    auto orientation = Application::shared().statusBarOrientation();
    bool landscape = orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
    double bottomBars = landscape ? 32 : 44;
    // Hidden, the bar's top sits exactly on the superview's bottom edge. Shown, it rests on the
    // bottom bars: upright in a superview 480 high, a bar 40 high goes to 480 - (44 + 40) = 396.
    double y = hidden ? parentHeight : parentHeight - (bottomBars + frame().height());
    Animation::beginAnimationsContext();
    Animation::setAnimationDuration(kSlideSeconds);
    Animation::setAnimationCurve(hidden ? ViewAnimationCurve::EaseIn : ViewAnimationCurve::EaseOut);
    setFrame(Rect(0, y, frame().width(), frame().height()));
    Animation::commitAnimations();
    hidden_ = hidden;
}
