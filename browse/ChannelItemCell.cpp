// ChannelItemCell: the two tiles of a list row.
#include "browse/ChannelItemCell.h"

#include "Service/AbstractChannelItem.h"
#include "browse/ChannelItemImgView.h"

using namespace platform;

// Creates both tiles once, at fixed places, and later refills them row by row, so a reused cell
// keeps its views. The left tile spans x 8 to 156 and the right one 164 to 312, which leaves gaps
// of 8 in a row 320 wide.
ChannelItemCell::ChannelItemCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setSelectedBackgroundView(nullptr);
    channelItemImgView0_ = std::make_shared<ChannelItemImgView>(
        Rect(8, 8, ChannelItemImgView::kWidth, ChannelItemImgView::kHeight));
    channelItemImgView1_ = std::make_shared<ChannelItemImgView>(
        Rect(164, 8, ChannelItemImgView::kWidth, ChannelItemImgView::kHeight));
    contentView()->addSubview(channelItemImgView0_);
    contentView()->addSubview(channelItemImgView1_);
}

void ChannelItemCell::setCellByChannelItemsInRowWithDelegate(const Items& items, int row,
                                                             const std::weak_ptr<ChannelItemImgViewProtocol>& delegate) {
    // Comes before the early returns, so a reused cell drops its old highlight and delegate even
    // when the row has no items.
    for (const auto& tile : {channelItemImgView0_, channelItemImgView1_}) {
        tile->setTapDelegate(delegate);
        tile->overTouche();
    }
    if (items.empty() || row < 0) return;
    // The cast relies on the test for a negative row above. With 5 items, row 2 gives first = 4:
    // the left tile shows item 4 and the right one gets null and turns blank. Row 3 gives 6 and
    // returns, leaving the tiles' content as it was.
    const size_t first = static_cast<size_t>(row) * 2;
    if (first >= items.size()) return;
    channelItemImgView0_->setByChannelItem(items[first].get());
    channelItemImgView1_->setByChannelItem(first + 1 < items.size() ? items[first + 1].get() : nullptr);
}

void ChannelItemCell::channelItemCancleSeleced() {
    channelItemImgView0_->overTouche();
    channelItemImgView1_->overTouche();
}
