// StandInViewController: a plain screen with one centred line.
#include "browse/StandInViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using namespace platform;

// Builds its whole view in loadView from the screen's application frame, with no layout file, and
// centres the stored notice in one label.
StandInViewController::StandInViewController(std::string notice) : notice_(std::move(notice)) {}

void StandInViewController::loadView() {
    Rect area = Screen::applicationFrame();
    auto root = std::make_shared<View>(Rect(0, 0, area.width(), area.height()));
    // Leaves a margin of 20 on both sides: a 320 wide view gives a label 280 wide.
    noticeLabel_ = std::make_shared<Label>(Rect(20, 180, root->bounds().width() - 40, 24));
    noticeLabel_->setText(notice_);
    noticeLabel_->setFont(Font::systemFontOfSize(16));
    noticeLabel_->setTextAlignment(TextAlignment::Center);
    noticeLabel_->setBackgroundColor(Color::clearColor());
    root->addSubview(noticeLabel_);
    setView(root);
}
