// UICommonCellDelegate: what the detail sections ask of the screen that
// built them: whether the media has stills and how many, the poster's view,
// the screen's table and its header cell, the strip's tap; the stills
// section also makes the screen its strip's data source and delegate.
#pragma once

#include <memory>

#include "detail/UISliderImageViewDataSource.h"
#include "detail/UISliderImageViewDelegate.h"

namespace platform {
class ImageView;
class TableView;
class TableViewCell;
}  // namespace platform

class UICommonCellDelegate : public UISliderImageViewDataSource, public UISliderImageViewDelegate {
public:
    virtual bool isNoStills() const = 0;
    virtual std::shared_ptr<platform::ImageView> mediaImage() const = 0;
    virtual int stillsTotalNum() const = 0;
    virtual std::shared_ptr<platform::TableView> detailTableView() const = 0;
    virtual std::shared_ptr<platform::TableViewCell> detailheaderCell() const = 0;
};
