// UINetworkDisconnectionView: builds the no-network placeholder.
#include "ui/common/UINetworkDisconnectionView.h"

#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

// Makes the placeholder in two steps: it constructs the view, then fills it with a patterned
// background, a picture and a prompt. The constructor alone leaves the view empty.
std::shared_ptr<UINetworkDisconnectionView> UINetworkDisconnectionView::initWithFrame(Rect frame) {
    auto view = std::make_shared<UINetworkDisconnectionView>(frame);
    view->build();
    return view;
}

void UINetworkDisconnectionView::build() {
    setBackgroundColor(Color::colorWithPatternImage(Image::named("background")));

    auto picture = std::make_shared<ImageView>(Image::named("nonetwork"));
    // Keeps the size the image view took and moves only its origin.
    Rect pictureFrame = picture->frame();
    pictureFrame.origin = {79, 116};
    picture->setFrame(pictureFrame);
    addSubview(picture);

    // Fixed coordinates: 32 + 256 + 32 makes 320, so the prompt is centred only in a frame 320
    // wide.
    auto prompt = std::make_shared<Label>(Rect(32, 249, 256, 22));
    prompt->setBackgroundColor(Color::clearColor());
    prompt->setText(kPromptText);
    prompt->setTextAlignment(TextAlignment::Center);
    prompt->setFont(Font::boldSystemFontOfSize(22));
    prompt->setTextColor(Color(195 / 255.0, 189 / 255.0, 182 / 255.0, 1));
    prompt->setShadowColor(Color::whiteColor());
    prompt->setShadowOffset({0, 1});
    addSubview(prompt);
}
