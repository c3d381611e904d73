// HistoryTableViewCell: one row of the play history: the item's name at the
// left (at most 220 points wide, cut in the middle), the time of its last
// play as a short relative text after it, and the play button at the right,
// which hands the row's record to the history screen.
#pragma once

#include <memory>
#include <string>

#include "Service/HistoryData.h"
#include "ui/common/CommonCell.h"

namespace platform {
class Button;
class Control;
}  // namespace platform
class HistoryViewController;

class HistoryTableViewCell : public CommonCell {
public:
    static constexpr double kMaxTitleWidth = 220;

    explicit HistoryTableViewCell(std::string reuseIdentifier);

    // Makes the play button at the content view's right and adds it.
    void drawButton();
    // Sends the row's record, when it has one, to the delegate.
    void playButtonPressed(const std::shared_ptr<platform::Control>& sender = nullptr);
    void layoutSubviews() override;

    const std::shared_ptr<HistoryData>& data() const { return data_; }
    void setData(std::shared_ptr<HistoryData> data) { data_ = std::move(data); }
    const std::shared_ptr<platform::Button>& PlayButton() const { return PlayButton_; }
    // Not owned.
    void setDelegate(std::weak_ptr<HistoryViewController> delegate) { delegate_ = std::move(delegate); }

private:
    std::shared_ptr<HistoryData> data_;
    std::shared_ptr<platform::Button> PlayButton_;
    std::weak_ptr<HistoryViewController> delegate_;
    // The target of the button's action: it lives exactly as long as the cell.
    std::shared_ptr<int> actionTarget_ = std::make_shared<int>(0);
};
