// The stand-in plot and behind-the-scenes row.
#include "detail/PlotAndFeatureCellStandIn.h"

#include "detail/DetailLook.h"
#include "platform/ui/Label.h"

using namespace platform;

// Builds both labels once and afterwards changes only their texts and the lower one's height, so a
// reused row has nothing to clear away. The text list must be set before the load call, which
// copies its entry straight into the label.
PlotAndFeatureCellStandIn::PlotAndFeatureCellStandIn(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)),
      title_(std::make_shared<Label>(Rect(10, 8, 280, 15))),
      spot_(std::make_shared<Label>(Rect(10, 26, 280, 20))) {
    title_->setFont(Font::boldSystemFontOfSize(15));
    spot_->setFont(Font::systemFontOfSize(13));
    for (const auto& label : {title_, spot_}) {
        label->setTextColor(DetailLook::textGrey());
        label->setBackgroundColor(Color::clearColor());
        contentView()->addSubview(label);
    }
}

void PlotAndFeatureCellStandIn::loadViewWithSpotHeightWithArrayIndex(const std::string& title, double spotHeight,
                                                                     size_t index) {
    title_->setText(title);
    // An index past the end counts as an empty text, so the row shows the placeholder instead of
    // reading outside the list.
    std::string text = index < texts_.size() ? texts_[index] : std::string();
    spot_->setText(text.empty() ? "暂无" : text);
    spot_->setNumberOfLines(0);
    // The whole text shows in the real cell's wrapped lines; here a few lines.
    spot_->setFrame(Rect(10, 26, 280, spotHeight / 3));
}
