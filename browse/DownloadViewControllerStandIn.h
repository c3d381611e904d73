// DownloadViewControllerStandIn: the download page until it is built. It
// keeps the task records its opener hands it.
#pragma once

#include <memory>
#include <vector>

#include "browse/StandInViewController.h"

class DownloadMediaWrap;

class DownloadViewControllerStandIn : public StandInViewController {
public:
    DownloadViewControllerStandIn();

    const std::vector<std::shared_ptr<DownloadMediaWrap>>& downloadRecoders() const { return downloadRecoders_; }
    void setDownloadRecoders(std::vector<std::shared_ptr<DownloadMediaWrap>> records) {
        downloadRecoders_ = std::move(records);
    }

private:
    std::vector<std::shared_ptr<DownloadMediaWrap>> downloadRecoders_;
};
