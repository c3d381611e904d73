// StillCell: the stills section of a detail table built from sections: the
// "剧照" title with the count and the strip of three thumbnails, whose data
// source and delegate are the screen; nothing at all when the media has no
// stills. Selecting the row opens the stills wall through the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "detail/UICommonCell.h"

class UISliderImageView;
namespace platform {
class Label;
}

class StillCell : public UICommonCell {
public:
    StillCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    double heightForHeader() override;
    double heightForFooter() override;
    double heightForRow(int row) override;
    void setViewData() override;
    void setSelectedAnimated(bool selected, bool animated) override;

    const std::shared_ptr<platform::Label>& stillsNumberLabel() const { return stillsNumberLabel_; }
    const std::shared_ptr<UISliderImageView>& sliderImageView() const { return sliderImageView_; }
    const std::vector<std::string>& stillsSmallPictures() const { return stillsSmallPictures_; }
    const std::vector<std::string>& stillsBigPictures() const { return stillsBigPictures_; }
    int stillsTotalNum() const { return stillsTotalNum_; }

private:
    std::shared_ptr<platform::Label> stillsNumberLabel_;
    std::shared_ptr<UISliderImageView> sliderImageView_;
    std::vector<std::string> stillsSmallPictures_;
    std::vector<std::string> stillsBigPictures_;
    int stillsTotalNum_ = 0;
};
