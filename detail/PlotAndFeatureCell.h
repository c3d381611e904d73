// PlotAndFeatureCell: the plot or behind-the-scenes row of the detail page: a
// bold title on the first line of the text, taken from the screen's list of
// texts ("暂无" when the text is empty), in a box half the given height.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "detail/UICommonCell.h"

namespace platform {
class Label;
}

class PlotAndFeatureCell : public UICommonCell {
public:
    static constexpr const char* kNoText = "暂无";

    PlotAndFeatureCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    const std::vector<std::string>& tempDataArray() const { return tempDataArray_; }
    void setTempDataArray(std::vector<std::string> texts) { tempDataArray_ = std::move(texts); }
    // Shows the title over text `index` of the list in a box of half the spot
    // height (a reused row replaces the box it showed before).
    PlotAndFeatureCell& loadViewWithSpotHeightWithArrayIndex(const std::string& title, int spotHeight, size_t index);

    double heightForHeader() override;
    double heightForFooter() override { return 1.0; }
    double heightForRow(int row) override {
        (void)row;
        return 114.0;
    }
    void setViewData() override;

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& spotLabel() const { return spotLabel_; }
    const std::shared_ptr<platform::View>& container() const { return container_; }

private:
    std::vector<std::string> tempDataArray_;
    std::shared_ptr<platform::View> container_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> spotLabel_;
};
