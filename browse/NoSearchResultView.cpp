// NoSearchResultView: the no-result panel's head and its flying hot words.
#include "browse/NoSearchResultView.h"

#include <random>

#include "browse/SearchViewController.h"
#include "platform/foundation/Text.h"
#include "platform/image/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

// Where a button starts its flight: any height in the upper part of the panel.
double randomStartY() {
    // Static, so it is seeded once on the first call and later buttons continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    // The remainder gives whole heights from 0 to 249.
    return static_cast<double>(generator() % 250);
}

}  // namespace

NoSearchResultView::NoSearchResultView(Rect frame) : View(frame) {}

std::shared_ptr<NoSearchResultView> NoSearchResultView::initWithFrame(Rect frame) {
    return std::shared_ptr<NoSearchResultView>(new NoSearchResultView(frame));
}

std::shared_ptr<NoSearchResultView> NoSearchResultView::initWithFrameWithHotwordArr(
    Rect frame, const std::vector<std::string>& hotwords) {
    // The panel must already be held in a shared_ptr before buttons are added, because
    // addHotwordButton calls sharedAs to register the panel as their target. That is why this work
    // is not done in the constructor.
    auto panel = initWithFrame(frame);
    panel->addHead();
    // Carries the width of a row's left button over to the next call, which places the right one
    // beside it. Words must therefore be added in index order.
    double rowEvenWidth = 0;
    for (size_t i = 0; i < hotwords.size(); ++i) panel->addHotwordButton(hotwords[i], static_cast<int>(i), rowEvenWidth);
    return panel;
}

void NoSearchResultView::addHead() {
    noResultIconView_ = std::make_shared<ImageView>(Rect(16, 13, 22, 22));
    noResultIconView_->setImage(Image::named(kIconImage));
    addSubview(noResultIconView_);

    noResultLabel_ = std::make_shared<Label>(Rect(48, 17, 274, 16));
    noResultLabel_->setText(kNoResultText);
    noResultLabel_->setFont(Font::systemFontOfSize(16));
    noResultLabel_->setTextColor(Color::colorWithWhiteAlpha(0.5, 1));
    noResultLabel_->setBackgroundColor(Color::clearColor());
    noResultLabel_->setShadowColor(Color::whiteColor());
    noResultLabel_->setShadowOffset(Size{0, 1});
    addSubview(noResultLabel_);

    noResultImgLine_ = std::make_shared<ImageView>(Rect(16, 46, 290, 2));
    noResultImgLine_->setImage(Image::named(kLineImage));
    addSubview(noResultImgLine_);
}

double NoSearchResultView::hotwordButtonWidth(const std::string& word) {
    // Counts characters through Text::length rather than bytes. Six characters give 30 + 96 = 126;
    // seven give 142, which is cut to 135.
    const double width = 30 + 16 * static_cast<double>(Text::length(word));
    return width <= 134 ? width : 135;
}

void NoSearchResultView::addHotwordButton(const std::string& word, int index, double& rowEvenWidth) {
    const bool even = index % 2 == 0;
    auto button = Button::buttonWithType(ButtonType::Custom);
    // The flight starts with zero width, at x -160 for even indexes (left column) and x 330 for
    // odd ones (right column).
    button->setFrame(Rect(even ? -160 : 330, randomStartY(), 0, 45));
    button->setTitleForState(word, ControlStateNormal);
    button->setTitleColorForState(Color::whiteColor(), ControlStateNormal);
    button->setBackgroundColor(Color::clearColor());
    button->titleLabel()->setFont(Font::systemFontOfSize(16));
    button->setContentEdgeInsets(EdgeInsets{5, 12, 5, 12});
    button->setBackgroundImageForState(Image::named(kButtonImage), ControlStateNormal);
    button->addTargetActionForControlEvents(sharedAs<NoSearchResultView>(), &NoSearchResultView::hotwordViewClicked,
                                            ControlEventTouchUpInside);
    // The tag is the word's index in the list, so whoever receives the button can tell which word
    // was tapped.
    button->setTag(index);
    hotwordbtn_ = button;

    const double width = hotwordButtonWidth(word);
    // Integer division puts two indexes on each row: 0 and 1 at y 62, 2 and 3 at y 110.
    const double y = 62 + 48 * (index / 2);
    // A right button starts 16 points after its left neighbour. Beside a three-character word, 78
    // wide, it sits at x 18 + 78 + 16 = 112.
    const double x = even ? 18 : 18 + rowEvenWidth + 16;
    if (even) rowEvenWidth = width;
    // The block captures the locals by reference, so it relies on being run before this call
    // returns.
    Animation::animateWithDurationAnimations(kFlyInDuration, [&] {
        button->setFrame(Rect(x, y, width, 35));
        addSubview(button);
    });
}

void NoSearchResultView::hotwordViewClicked(const std::shared_ptr<Control>& sender) {
    auto button = std::dynamic_pointer_cast<Button>(sender);
    // The delegate is held weakly; d keeps it alive for the length of the call, and a tap after it
    // has gone does nothing.
    if (auto d = delegate(); d && button) d->hotwordClicked(button);
}

void NoSearchResultView::clickedHotwords() {
    // The two image views share a type and fit one list; the label is handled separately below.
    // The fields may be null on a panel made by initWithFrame alone.
    for (const auto& head : {noResultIconView_, noResultImgLine_}) {
        if (head) head->removeFromSuperview();
    }
    if (noResultLabel_) noResultLabel_->removeFromSuperview();
    // A copy of the child list, so removing views does not disturb the loop. The buttons are found
    // by type because hotwordbtn_ remembers just the last one added.
    const auto children = subviews();
    for (const auto& view : children) {
        if (std::dynamic_pointer_cast<Button>(view)) view->removeFromSuperview();
    }
}
