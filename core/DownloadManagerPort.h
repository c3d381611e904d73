// DownloadManagerPort: what the client asks of the download manager: at
// launch, on life-cycle steps and on network changes (the application
// delegate), the task list and its counts (the home page's badge and the
// download page's openers), and new tasks (the detail page's "下载"). Each
// life-cycle call returns at once; the manager does its work on threads of
// its own.
#pragma once

#include <memory>
#include <string>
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
    // Pauses every unfinished task (the Wi-Fi-only switch turned on while on
    // the mobile network).
    virtual void pauseAllDownload() {}
    // Starts the in-app server that serves downloaded copies on 127.0.0.1:12345
    // (one already running is reused); false when it cannot listen.
    virtual bool startHttpServer() { return false; }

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
    // Adds a task for the request; false when the manager refuses it (it
    // shows its own alert). A manager without an engine refuses everything.
    virtual bool AddDownloadTask(const std::shared_ptr<MediaInfo>& info) {
        (void)info;
        return false;
    }
    // True when a movie with the hash id is a task.
    virtual bool isMovieDownload(const std::string& hashId) const {
        (void)hashId;
        return false;
    }
    // The listed task with the hash id, or nullptr.
    virtual std::shared_ptr<DownloadMediaWrap> getMediaObjFromWrapList(const std::string& hashId) const {
        (void)hashId;
        return nullptr;
    }
    // Starts the task when no task runs.
    virtual void startDownloadingCmd(const std::shared_ptr<DownloadMediaWrap>& task) { (void)task; }
    // The number of tasks added since the download page was last opened.
    int newTaskCount() const { return newTaskCount_; }
    // Sets newTaskCount; a manager that stores the count also keeps it there.
    virtual void SetNewTaskCountValue(int count) { newTaskCount_ = count; }

private:
    platform::Observable<int> noCompletedTaskCount_{0};
    int newTaskCount_ = 0;
};
