// UIStillsWallViewControllerStandIn: the stills wall until the real wall
// lands: a screen built in code, titled with the media's name, telling how
// many stills its data source (not owned) holds.
#pragma once

#include <memory>
#include <string>

#include "detail/UIStillsWallViewDataSource.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class Label;
}

class UIStillsWallViewControllerStandIn : public CommonViewController {
public:
    static std::shared_ptr<UIStillsWallViewControllerStandIn> initWithMediaName(const std::string& name);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void setDataSource(std::weak_ptr<UIStillsWallViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }

private:
    std::weak_ptr<UIStillsWallViewDataSource> dataSource_;
    std::shared_ptr<platform::Label> countLabel_;
};
