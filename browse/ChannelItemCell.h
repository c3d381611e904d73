// ChannelItemCell: one row of a catalogue list: two tiles side by side, item
// 2 x row on the left and the next one on the right (blank when the list has
// an odd count and this is the last row). No selection look: the tiles take
// the touches themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"

class AbstractChannelItem;
class ChannelItemImgView;
class ChannelItemImgViewProtocol;

class ChannelItemCell : public platform::TableViewCell {
public:
    using Items = std::vector<std::shared_ptr<AbstractChannelItem>>;

    ChannelItemCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // Both tiles report to the delegate and lose any highlight; then they show
    // items 2 x row and 2 x row + 1 of the list. An empty list changes nothing.
    void setCellByChannelItemsInRowWithDelegate(const Items& items, int row,
                                                const std::weak_ptr<ChannelItemImgViewProtocol>& delegate);
    // Ends the highlight of both tiles.
    void channelItemCancleSeleced();

    const std::shared_ptr<ChannelItemImgView>& channelItemImgView0() const { return channelItemImgView0_; }
    const std::shared_ptr<ChannelItemImgView>& channelItemImgView1() const { return channelItemImgView1_; }

    std::string kind() const override { return "ChannelItemCell"; }

private:
    std::shared_ptr<ChannelItemImgView> channelItemImgView0_;
    std::shared_ptr<ChannelItemImgView> channelItemImgView1_;
};
