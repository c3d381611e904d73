// UISoftwareRecommendedCell: the partner page's one row, laid out in code: the
// partner's icon, its name and a line of detail over a rule image, with a
// warm grey selected background.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class UISoftwareRecommendedCell : public platform::TableViewCell {
public:
    static constexpr double kRowHeight = 58;

    UISoftwareRecommendedCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<platform::ImageView>& softwareImageView() const { return softwareImageView_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& detailLabel() const { return detailLabel_; }

private:
    std::shared_ptr<platform::ImageView> softwareImageView_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::Label> detailLabel_;
};
