// DownloadManagerPort: what the application delegate asks of the download
// manager at launch, on life-cycle steps and on network changes. Each call
// returns at once; the manager does its work on threads of its own.
#pragma once

class DownloadManagerPort {
public:
    virtual ~DownloadManagerPort() = default;
    // Loads the stored tasks, prepares them and resumes one.
    virtual void loadAllDownloadTask() = 0;
    // Continues the running task, if there is one.
    virtual void applicationWillEnterForegroundcontinueDownload() = 0;
    // Shows the mobile-network alert (for the running task, or the general warning).
    virtual void netWorkChangeTo3G() = 0;
    // Stops the running task, if there is one.
    virtual void applicationDidEnterBackgroundBlockDownload() = 0;
};
