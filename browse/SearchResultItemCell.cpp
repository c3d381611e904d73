// SearchResultItemCell: the result view and separator of a search row.
#include "browse/SearchResultItemCell.h"

#include "Service/AbstractChannelItem.h"
#include "browse/SearchResultlItemImgView.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"

using namespace platform;

SearchResultItemCell::SearchResultItemCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setSelectedBackgroundView(nullptr);
    channelItemImgView_ = std::make_shared<SearchResultlItemImgView>(Rect(0, 0, 320, 121));
    auto line = Image::named(kSeparatorImage);
    separator_ = std::make_shared<ImageView>(Rect(0, 121, bounds().width(), line ? line->size().height : 1));
    separator_->setImage(line);
    contentView()->addSubview(separator_);
}

void SearchResultItemCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The row view lies on the cell itself, over its content view; like the
    // cell's own parts it joins the cell once the cell is laid out.
    if (!channelItemImgView_->superview()) addSubview(channelItemImgView_);
}

void SearchResultItemCell::setCellByChannelItemsInRowWithDelegate(const Items& items, int row,
                                                                  const std::weak_ptr<ChannelItemImgViewProtocol>& delegate) {
    channelItemImgView_->setTapDelegate(delegate);
    const bool inList = row >= 0 && static_cast<size_t>(row) < items.size();
    channelItemImgView_->setByChannelItem(inList ? items[static_cast<size_t>(row)].get() : nullptr);
    channelItemImgView_->overTouche();
}

void SearchResultItemCell::channelItemCancleSeleced() { channelItemImgView_->overTouche(); }
