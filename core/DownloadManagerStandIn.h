// DownloadManagerStandIn: the download manager until the download engine
// exists: there are no tasks, so there is nothing to load, continue, warn
// about or stop, no unfinished task to count and an empty task list.
#pragma once

#include "core/DownloadManagerPort.h"

class DownloadManagerStandIn : public DownloadManagerPort {
public:
    void loadAllDownloadTask() override {}
    void applicationWillEnterForegroundcontinueDownload() override {}
    void netWorkChangeTo3G() override {}
    void applicationDidEnterBackgroundBlockDownload() override {}
};
