// DownloadManagerPort: what the client asks of the download manager: at
// launch, on life-cycle steps and on network changes (the application
// delegate), the task list and its counts (the home page's badge and the
// download page's openers), and new tasks (the detail page's "下载"). Each
// life-cycle call returns at once; the manager does its work on threads of
// its own.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Observable.h"

class DownloadMediaWrap;
class MediaInfo;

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
    // Adds a download task for the item (the detail page's and the episode
    // picker's "下载"); false when it was refused (no room, already listed).
    // A manager without a store refuses every item.
    virtual bool AddDownloadTask(const MediaInfo& info) {
        (void)info;
        return false;
    }

    // The number of listed tasks that are not complete. It may change on the
    // manager's worker threads; observers always hear each change on the main
    // thread.
    platform::Observable<int>& noCompletedTaskCount() { return noCompletedTaskCount_; }
    // Recounts the unfinished tasks, stores the number in noCompletedTaskCount
    // (observers hear only a real change) and returns it. A manager without
    // tasks answers 0.
    virtual int countNoCompletedTask() {
        noCompletedTaskCount_.set(0);
        return 0;
    }
    // The live task records, in list order. None without tasks.
    virtual std::vector<std::shared_ptr<DownloadMediaWrap>> mediaWrapList() const { return {}; }
    // The number of tasks added since the download page was last opened.
    int newTaskCount() const { return newTaskCount_; }
    // Sets newTaskCount; a manager that stores the count also keeps it there.
    virtual void SetNewTaskCountValue(int count) { newTaskCount_ = count; }

private:
    platform::Observable<int> noCompletedTaskCount_{0};
    int newTaskCount_ = 0;
};
