// SeriesPickerViewControllerStandIn: the episode picker until it exists: a
// plain page that keeps what the detail page gives it (its opener, whether it
// picks for a download, the media) and shows a line saying it is coming.
#pragma once

#include <memory>

#include "playback/BackToChannelViewDelegate.h"
#include "browse/StandInViewController.h"

class KelvaroMediaCommon;

class SeriesPickerViewControllerStandIn : public StandInViewController {
public:
    SeriesPickerViewControllerStandIn() : StandInViewController("剧集列表即将开放") {}

    void setBackToChannelViewDelegate(std::weak_ptr<BackToChannelViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIsDownload(bool download) { isDownload_ = download; }
    bool isDownload() const { return isDownload_; }
    void setMediaCommon(std::shared_ptr<KelvaroMediaCommon> media) { media_ = std::move(media); }
    const std::shared_ptr<KelvaroMediaCommon>& mediaCommon() const { return media_; }
    void loadSeries() {}

private:
    std::weak_ptr<BackToChannelViewDelegate> delegate_;
    std::shared_ptr<KelvaroMediaCommon> media_;
    bool isDownload_ = false;
};
