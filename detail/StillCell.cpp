// The stills section: its answers and its views.
#include "detail/StillCell.h"

#include <cstdio>

#include "detail/DetailLook.h"
#include "detail/UICommonCellDelegate.h"
#include "detail/UISliderImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

std::shared_ptr<Label> greyLabel(const Rect& frame, const Font& font) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(DetailLook::textGrey());
    label->setBackgroundColor(Color::clearColor());
    return label;
}

}  // namespace

StillCell::StillCell(TableViewCellStyle style, std::string reuseIdentifier) : UICommonCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

double StillCell::heightForHeader() { return delegateHasNoStills() ? 0.1 : 3.0; }
double StillCell::heightForFooter() { return delegateHasNoStills() ? 0.1 : 3.5; }
// The 105.5 points hold the background of 104 built in setViewData, so changing one height means
// changing the other.
double StillCell::heightForRow(int) { return delegateHasNoStills() ? 0 : 105.5; }

void StillCell::setViewData() {
    auto screen = delegate();
    // Leaving here on the first call keeps the label and the strip null, so users of their
    // accessors must check.
    if (!screen || screen->isNoStills()) return;
    clearBackground();
    auto background = std::make_shared<ImageView>(Rect(0, 0, 300, 104));
    background->setImage(DetailLook::sectionBackground());
    contentView()->addSubview(background);

    auto title = greyLabel(Rect(10, 10, 35, 15), Font::boldSystemFontOfSize(15));
    title->setText("剧照");
    background->addSubview(title);
    stillsNumberLabel_ = greyLabel(Rect(42, 10, 200, 15), Font::systemFontOfSize(12));
    background->addSubview(stillsNumberLabel_);

    sliderImageView_ = UISliderImageView::initWithFrameAndItemImageSize(Rect(10, 34, 281, 59.5), Size{106, 59.5});
    sliderImageView_->setDelegate(screen);
    sliderImageView_->setDataSource(screen);
    background->addSubview(sliderImageView_);

    stillsNumberLabel_->setText("");
    // Room for the longest result: 11 characters of a negative int, two brackets, three UTF-8
    // bytes and the closing zero make 17.
    char count[32];
    std::snprintf(count, sizeof count, "(%d张)", screen->stillsTotalNum());
    stillsNumberLabel_->setText(count);
    // Comes last because the strip takes its pictures from the data source set above.
    sliderImageView_->updateStillsImages();
}

void StillCell::setSelectedAnimated(bool selected, bool animated) {
    UICommonCell::setSelectedAnimated(selected, animated);
    // Deselecting also calls this method and must not open the wall.
    if (!selected) return;
    if (auto screen = delegate()) screen->handleTapInSliderImageView();
}
