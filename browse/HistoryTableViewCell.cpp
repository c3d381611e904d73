// The play-history row: its labels' look and layout, and its play button.
#include "browse/HistoryTableViewCell.h"

#include "browse/HistoryViewController.h"
#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace platform;

HistoryTableViewCell::HistoryTableViewCell(std::string reuseIdentifier)
    : CommonCell(TableViewCellStyle::Value1, std::move(reuseIdentifier)) {
    textLabel()->setLineBreakMode(LineBreakMode::MiddleTruncation);
    Color grey = Color::colorWithWhiteAlpha(160.0 / 255, 1);
    detailTextLabel()->setFont(Font::systemFontOfSize(12));
    detailTextLabel()->setTextAlignment(TextAlignment::Left);
    detailTextLabel()->setTextColor(grey);
    // The same grey when highlighted, so selecting the row leaves the time's colour alone.
    detailTextLabel()->setHighlightedTextColor(grey);
    detailTextLabel()->setLineBreakMode(LineBreakMode::WordWrap);
    setAccessoryView(nullptr);
    drawButton();
}

void HistoryTableViewCell::drawButton() {
    auto image = Image::named("PlayButton");
    Size size = image ? image->size() : Size{};
    PlayButton_ = Button::buttonWithType(ButtonType::Custom);
    PlayButton_->setFrame(Rect(contentView()->bounds().width() - 22.5, 15, size.width, size.height));
    PlayButton_->setBackgroundImageForState(image, ControlStateNormal);
    // The action holds a bare this; its target is the cell's own actionTarget_, held weakly, so
    // the button does not extend the target's life.
    PlayButton_->addTargetActionForControlEvents(
        std::weak_ptr<const void>(actionTarget_),
        [this](const std::shared_ptr<Control>& sender) { playButtonPressed(sender); }, ControlEventTouchUpInside);
    contentView()->addSubview(PlayButton_);
}

void HistoryTableViewCell::playButtonPressed(const std::shared_ptr<Control>&) {
    // A cell not yet given a record, or one whose screen is gone, ignores the press.
    if (!data_) return;
    if (auto delegate = delegate_.lock()) delegate->playBtnClicked(*data_);
}

void HistoryTableViewCell::layoutSubviews() {
    // The base class places the labels first; the code below corrects those frames and must come
    // after it.
    CommonCell::layoutSubviews();
    Label& title = *textLabel();
    Rect frame = title.frame();
    // Only narrows: a title of 300 points becomes 220, one of 150 keeps its width.
    if (frame.width() > kMaxTitleWidth) title.setFrame(Rect(frame.origin.x, frame.origin.y, kMaxTitleWidth, frame.height()));
    Label& detail = *detailTextLabel();
    // Follows the title's final width, so the clamp must come first: a 220-point title puts the
    // time at x 239. sizeToFit then replaces the provisional 100 by 30 size.
    detail.setFrame(Rect(title.frame().width() + 19, 15, 100, 30));
    detail.sizeToFit();
    detail.setBackgroundColor(Color::clearColor());
}
