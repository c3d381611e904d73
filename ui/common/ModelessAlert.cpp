// ModelessAlert: builds the message box and removes it when its time is up.
#include "ui/common/ModelessAlert.h"

#include "platform/ui/Application.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"

using namespace platform;

// Prepares a message box, shows it and takes it down by timer. initWithMsg only builds it;
// setSuperView attaches it and starts the timer; performDismiss, called by the timer or directly,
// ends both.
std::shared_ptr<ModelessAlert> ModelessAlert::initWithMsg(const std::string& message) {
    const Font font = Font::systemFontOfSize(kFontSize);
    const Rect frame(0, 0, TextMetrics::sizeWithFont(message, font).width + 20, 40);
    auto alert = std::make_shared<ModelessAlert>(frame);

    auto text = std::make_shared<TextView>(frame);
    text->setText(message);
    text->setFont(font);
    text->setEditable(false);
    text->setTextAlignment(TextAlignment::Center);
    text->setTextColor(Color::whiteColor());
    text->setCornerRadius(5);
    text->setClipsToBounds(true);
    text->setBackgroundColor(Color(0.001, 0.001, 0.001, 0.5));
    auto orientation = Application::shared().statusBarOrientation();
    bool landscape = orientation == InterfaceOrientation::LandscapeLeft ||
                     orientation == InterfaceOrientation::LandscapeRight;
    // Only the text view is moved. The alert's own frame stays at the origin, so a point in the
    // alert is the same point in the view it is added to.
    text->setCenter(landscape ? Point{240, 160} : Point{160, 208});
    alert->addSubview(text);
    alert->textView_ = text;
    alert->setBackgroundColor(std::nullopt);
    return alert;
}

void ModelessAlert::setSuperView(const std::shared_ptr<View>& view) {
    if (!view) return;
    view->addSubview(sharedAs<View>());
    std::weak_ptr<ModelessAlert> weak = sharedAs<ModelessAlert>();
    // The callback holds a weak reference, so a waiting timer does not keep the box alive.
    timer_ = RunLoop::main().after(kDismissSeconds, [weak] {
        if (auto alert = weak.lock()) alert->performDismiss();
    });
}

void ModelessAlert::performDismiss() {
    // Cancelled first so that an early dismissal is not followed by the timed one.
    timer_.cancel();
    // Keep the box alive until it is off its view: its view may hold the last reference.
    auto self = sharedAs<View>();
    removeFromSuperview();
}
