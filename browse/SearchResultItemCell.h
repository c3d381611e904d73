// SearchResultItemCell: one row of the search results: one self-drawn result
// view over the whole row and a separator line under it. No selection look:
// the result view takes the touches itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"

class AbstractChannelItem;
class ChannelItemImgViewProtocol;
class SearchResultlItemImgView;

namespace platform {
class ImageView;
}

class SearchResultItemCell : public platform::TableViewCell {
public:
    using Items = std::vector<std::shared_ptr<AbstractChannelItem>>;
    static constexpr const char* kSeparatorImage = "separatorLine.png";

    SearchResultItemCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // The row view reports to the delegate, shows item `row` (nothing for a
    // row outside the list) and loses any highlight.
    void setCellByChannelItemsInRowWithDelegate(const Items& items, int row,
                                                const std::weak_ptr<ChannelItemImgViewProtocol>& delegate);
    // Ends the row view's highlight.
    void channelItemCancleSeleced();
    void layoutSubviews() override;

    const std::shared_ptr<SearchResultlItemImgView>& channelItemImgView() const { return channelItemImgView_; }

    std::string kind() const override { return "SearchResultItemCell"; }

private:
    std::shared_ptr<SearchResultlItemImgView> channelItemImgView_;
    std::shared_ptr<platform::ImageView> separator_;
};
