// OMGToast: builds the toast box and runs its fade in, stay and fade out.
#include "ui/common/OMGToast.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Shows a short text in a box over the key window and removes it after a while. The showWithText
// variants all go through show, which builds the box, places it and records the toast in a static
// list. That list keeps the toast alive, since the timer and the rotation observer hold only weak
// references. The timer, a touch and a device rotation all end in hide, which fades the box out
// and then drops the toast from the list. The list has no lock, so toasts belong on one thread.
constexpr double kPadding = 12;

// The toasts on screen, kept until their fade-out ends.
std::vector<std::shared_ptr<OMGToast>>& shownToasts() {
    static std::vector<std::shared_ptr<OMGToast>> toasts;
    return toasts;
}

// The pointer is only compared, not followed. Erasing the entry may release the last reference and
// destroy the toast.
void forget(const OMGToast* toast) {
    auto& toasts = shownToasts();
    toasts.erase(std::remove_if(toasts.begin(), toasts.end(), [toast](const auto& t) { return t.get() == toast; }),
                 toasts.end());
}

}  // namespace

OMGToast::OMGToast(std::string text, float duration) : text_(std::move(text)), duration_(duration) {}

OMGToast::~OMGToast() {
    // Zero means there is nothing to remove: the toast never reached a window, or hide has already
    // unregistered it.
    if (rotationObserver_) NotificationCenter::defaultCenter().removeObserver(rotationObserver_);
}

std::shared_ptr<OMGToast> OMGToast::showWithText(const std::string& text) {
    return show(text, Place::Centre, 0, kDefaultDuration);
}
std::shared_ptr<OMGToast> OMGToast::showWithTextDuration(const std::string& text, float duration) {
    return show(text, Place::Centre, 0, duration);
}
std::shared_ptr<OMGToast> OMGToast::showWithTextTopOffset(const std::string& text, float topOffset) {
    return show(text, Place::Top, topOffset, kDefaultDuration);
}
std::shared_ptr<OMGToast> OMGToast::showWithTextTopOffsetDuration(const std::string& text, float topOffset,
                                                                  float duration) {
    return show(text, Place::Top, topOffset, duration);
}
std::shared_ptr<OMGToast> OMGToast::showWithTextBottomOffset(const std::string& text, float bottomOffset) {
    return show(text, Place::Bottom, bottomOffset, kDefaultDuration);
}
std::shared_ptr<OMGToast> OMGToast::showWithTextBottomOffsetDuration(const std::string& text, float bottomOffset,
                                                                     float duration) {
    return show(text, Place::Bottom, bottomOffset, duration);
}

std::shared_ptr<OMGToast> OMGToast::show(const std::string& text, Place place, float offset, float duration) {
    auto toast = std::make_shared<OMGToast>(text, duration);
    // build calls shared_from_this, so the toast must already be owned by a shared_ptr, and it
    // must run before the placing step, which reads the box's size.
    toast->build();
    // Without a key window the caller gets null, and the toast, not being in the list, is released
    // on return.
    if (!toast->showOnKeyWindow(place, offset)) return nullptr;
    shownToasts().push_back(toast);
    return toast;
}

void OMGToast::build() {
    const Font font = Font::boldSystemFontOfSize(14);
    // The width limit makes long text wrap; the height of 1e6 is in effect no limit.
    const Size textSize = TextMetrics::sizeWithFontConstrainedToSize(text_, font, Size{kMaxTextWidth, 1e6});
    auto label = std::make_shared<Label>(Rect(0, 0, textSize.width, textSize.height));
    label->setText(text_);
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    label->setTextAlignment(TextAlignment::Center);
    // Zero lifts the line limit, so the label can show all the wrapped lines measured above.
    label->setNumberOfLines(0);

    contentView_ = Button::buttonWithType(ButtonType::Custom);
    // A text of 100 by 17 gives a box of 112 by 29; centring the label below leaves 6 points on
    // each side.
    contentView_->setFrame(Rect(0, 0, textSize.width + kPadding, textSize.height + kPadding));
    contentView_->setCornerRadius(5);
    contentView_->setBorderWidth(1);
    contentView_->setBorderColor(Color::grayColor().colorWithAlphaComponent(0.5));
    contentView_->setBackgroundColor(Color(0.2, 0.2, 0.2, 0.75));
    label->setCenter({contentView_->bounds().size.width / 2, contentView_->bounds().size.height / 2});
    contentView_->addSubview(label);
    contentView_->addTargetActionForControlEvents(std::shared_ptr<OMGToast>(shared_from_this()), &OMGToast::touched,
                                                  ControlEventTouchDown);
}

bool OMGToast::showOnKeyWindow(Place place, float offset) {
    auto window = Application::shared().keyWindow();
    // Leaves before the timer or the observer exists, so there is nothing to undo.
    if (!window) return false;
    const Size area = window->bounds().size;
    const Size box = contentView_->frame().size;
    switch (place) {
        case Place::Centre: contentView_->setCenter({area.width / 2, area.height / 2}); break;
        // The offset runs from the window's top to the box's top edge: offset 20 and height 30 put
        // the centre at y = 35.
        case Place::Top: contentView_->setCenter({area.width / 2, offset + box.height / 2}); break;
        // Measured to the box's bottom edge: in a window 480 high, offset 20 and height 30 put the
        // centre at y = 445 and the edge at 460.
        case Place::Bottom: contentView_->setCenter({area.width / 2, area.height - offset - box.height / 2}); break;
    }
    window->addSubview(contentView_);
    // Set outside the animation, so that the fade-in starts from invisible.
    contentView_->setAlpha(0);
    auto fading = contentView_;
    Animation::animateWithDurationAnimations(kFadeSeconds, [fading] { fading->setAlpha(1); });
    std::weak_ptr<OMGToast> weak = weak_from_this();
    // The wait starts together with the fade-in, so the fade time is added to leave the text fully
    // visible for duration_ seconds.
    hideTimer_ = RunLoop::main().after(kFadeSeconds + duration_, [weak] {
        if (auto toast = weak.lock()) toast->hide();
    });
    rotationObserver_ = NotificationCenter::defaultCenter().addObserver(
        Application::kDeviceOrientationDidChangeNotification, nullptr,
        [weak](const Notification&) {
            if (auto toast = weak.lock()) toast->hide();
        },
        weak);
    return true;
}

void OMGToast::touched(const std::shared_ptr<Control>& sender) {
    (void)sender;
    hide();
}

void OMGToast::hide() {
    // A touch, the timer and a rotation can each arrive here; the flag keeps a second call during
    // the fade-out from starting another one.
    if (hiding_) return;
    hiding_ = true;
    hideTimer_.cancel();
    if (rotationObserver_) NotificationCenter::defaultCenter().removeObserver(rotationObserver_);
    // Cleared so that the destructor does not remove the same observer again.
    rotationObserver_ = 0;
    auto box = contentView_;
    const OMGToast* self = this;
    Animation::animateWithDurationAnimationsCompletion(
        kFadeSeconds, [box] { box->setAlpha(0); },
        [box, self](bool) {
            box->removeFromSuperview();
            // Comes last because it may destroy the toast; the box is held by the lambda's own
            // copy.
            forget(self);
        });
}
