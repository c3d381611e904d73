// PosterCell: the header section of a detail table built from sections: its
// row is as high as the poster reaches, and it dresses the screen's header
// cell.
#pragma once

#include "detail/UICommonCell.h"

class PosterCell : public UICommonCell {
public:
    explicit PosterCell(platform::Rect frame = {});
    PosterCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    double heightForHeader() override { return 3.0; }
    double heightForFooter() override { return 3.0; }
    double heightForRow(int row) override;
    void setViewData() override;
};
