// The plot and behind-the-scenes row.
#include "detail/PlotAndFeatureCell.h"

#include <cmath>

#include "detail/DetailLook.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

using namespace platform;

// Fills a table row with one entry from a list of texts and lays the title over the text's blank
// first line. setTempDataArray must come before the load call, which reads its entry at once; a
// later list shows only after another load.
PlotAndFeatureCell::PlotAndFeatureCell(TableViewCellStyle style, std::string reuseIdentifier)
    : UICommonCell(style, std::move(reuseIdentifier)) {
    clearBackground();
}

PlotAndFeatureCell& PlotAndFeatureCell::loadViewWithSpotHeightWithArrayIndex(const std::string& title, int spotHeight,
                                                                             size_t index) {
    if (container_) container_->removeFromSuperview();
    titleLabel_ = std::make_shared<Label>(Rect(1, 0, 299, 15));
    titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    titleLabel_->setTextColor(DetailLook::textGrey());
    titleLabel_->setText(title);

    // Whole-number halving: a spot height of 201 gives a box 100 high and a text label of 77.
    const int h = spotHeight / 2;
    container_ = std::make_shared<View>(Rect(7, 0, 299, h));
    spotLabel_ = std::make_shared<Label>(Rect(10, 10, 292, h - 23));
    std::string text = index < tempDataArray_.size() ? tempDataArray_[index] : std::string();
    // The leading line break keeps the first line free for the title, which sits at the top of
    // this same label.
    spotLabel_->setText("\n" + (text.empty() ? std::string(kNoText) : text));

    // The lines are counted in the label's font before it gets its own.
    const Font& measured = spotLabel_->font();
    double wrapped = TextMetrics::sizeWithFontConstrainedToSize(spotLabel_->text(), measured, Size{298, 1e9}).height;
    double oneLine = TextMetrics::sizeWithFont(spotLabel_->text(), measured).height;
    // Rounded up so that a partly filled line still counts: 50 over 20 gives 3 lines. The test
    // keeps a zero line height out of the division.
    spotLabel_->setNumberOfLines(oneLine > 0 ? static_cast<int>(std::ceil(wrapped / oneLine)) : 0);
    spotLabel_->setFont(Font::systemFontOfSize(13));
    spotLabel_->setTextColor(DetailLook::textGrey());

    container_->addSubview(spotLabel_);
    spotLabel_->addSubview(titleLabel_);
    addSubview(container_);
    return *this;
}

double PlotAndFeatureCell::heightForHeader() { return delegateHasNoStills() ? 1.0 : 3.0; }

void PlotAndFeatureCell::setViewData() {
    clearBackground();
    auto background = std::make_shared<ImageView>(Rect(0, 0, 300, 104));
    background->setImage(DetailLook::sectionBackground());
    contentView()->addSubview(background);
}
