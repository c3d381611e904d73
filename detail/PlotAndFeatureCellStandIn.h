// PlotAndFeatureCellStandIn: the plot and behind-the-scenes rows until their
// real cell lands: a title line over the text chosen from the two-entry text
// list ("暂无" for an empty text).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

class PlotAndFeatureCellStandIn : public platform::TableViewCell {
public:
    explicit PlotAndFeatureCellStandIn(std::string reuseIdentifier);

    void setTempDataArray(std::vector<std::string> texts) { texts_ = std::move(texts); }
    // Shows the title and text `index` of the list in a row `spotHeight` high.
    void loadViewWithSpotHeightWithArrayIndex(const std::string& title, double spotHeight, size_t index);

    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& spotLabel() const { return spot_; }

private:
    std::vector<std::string> texts_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> spot_;
};
