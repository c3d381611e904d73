// RankListCell: one row of a rank list, laid out in code: the place number,
// the name, the trend arrow (up, level, down) and the watch count, over a
// separator line, with a warm grey selected background.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableViewCell.h"

class KelvaroRank;

class RankListCell : public platform::TableViewCell {
public:
    RankListCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // Shows rank k in row r (counted from 0).
    void showRankAtRow(const KelvaroRank& rank, int row);

    // The trend image's name for a trend text ("1" up, "0" level, "-1" down);
    // nothing for any other text.
    static std::optional<std::string> trendImageName(const std::optional<std::string>& trend);

    const std::shared_ptr<platform::Label>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ImageView>& rankTrendsImgView() const { return rankTrendsImgView_; }
    const std::shared_ptr<platform::Label>& watchTimesLabel() const { return watchTimesLabel_; }
    // Declared for the row's poster and mark; nothing sets them.
    const std::shared_ptr<platform::ImageView>& postImgView() const { return postImgView_; }
    const std::shared_ptr<platform::ImageView>& markImgView() const { return markImgView_; }

private:
    std::shared_ptr<platform::Label> numberLabel_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> rankTrendsImgView_;
    std::shared_ptr<platform::Label> watchTimesLabel_;
    std::shared_ptr<platform::ImageView> postImgView_;
    std::shared_ptr<platform::ImageView> markImgView_;
};
