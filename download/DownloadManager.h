// DownloadManager: the owner of the offline downloads. It holds the task list
// (DownloadMediaWrap), accepts new tasks, decides which one runs (one at a
// time, the next waiting one in list order when the running one pauses,
// completes or fails), pauses, continues and deletes tasks, applies the
// mobile-network rules and their alerts, keeps the disk figures with which it
// refuses an item that does not fit, keeps the counts behind the home page's
// and the download page's badges, and starts the in-app HTTP server through
// which a downloaded item is played ("http://127.0.0.1:12345/" + hash id +
// "/" + playlist name).
//
// Threads: called on the main thread; launch preparation, continuing the
// running task and deleting a task run on short-lived workers (Workers); a
// quit cancels what the launch preparation has left and never waits for the
// main loop (see Workers::cancelAndDrain). The
// task list, the tasks' states and counts and the capacity figures are read
// and written under one engine lock (engineLock); a change's side effects
// (the next task, the row, the badge, alerts) run after it is released, and
// what reaches a screen runs on the main thread.
//
// The app uses sharedInstance(); tests and tools make managers of their own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/DownloadManagerPort.h"
#include "platform/ui/AlertViewDelegate.h"

namespace platform {
class FileServer;
}

class DownloadMediaWrap;
class MediaInfo;

class DownloadManager : public DownloadManagerPort,
                        public platform::AlertViewDelegate,
                        public std::enable_shared_from_this<DownloadManager> {
public:
    static constexpr const char* kNoRoomFormat = "磁盘空间不足，需要%0.2fM空间";
    static constexpr const char* kDuplicateFormat = "%s 已经在下载队列中";
    static constexpr const char* kAddFailedMessage = "添加失败";
    static constexpr const char* kMobileNetworkWarning = "正在使用3G网络，可能会产生较大流量费用!";
    static constexpr const char* kWiFiOnlyNotice = "正在使用3G网络，当前已设置为“只允许无线局域网下载”";
    static constexpr const char* kMobileNetworkQuestion = "正在使用3G网络，可能产生较大流量费用";
    static constexpr const char* kContinueButton = "继续下载";
    static constexpr const char* kPauseButton = "暂停下载";
    static constexpr const char* kLocalServerPrefix = "http://127.0.0.1:12345/";
    static constexpr int kHttpServerPort = 12345;

    // The app's manager, made on first use under a class-wide lock.
    static std::shared_ptr<DownloadManager> sharedInstance();
    // A manager of its own (tests, tools); httpServerPort 0 picks a free port.
    static std::shared_ptr<DownloadManager> create(int httpServerPort = kHttpServerPort);
    ~DownloadManager() override;

    // The one lock of the engine (task list, task fields, capacity figures).
    static std::recursive_mutex& engineLock();

    // --- DownloadManagerPort
    bool AddDownloadTask(const std::shared_ptr<MediaInfo>& info) override;
    bool AddDownloadTask(const MediaInfo& info);
    void loadAllDownloadTask() override;
    void applicationWillEnterForegroundcontinueDownload() override;
    void netWorkChangeTo3G() override;
    void applicationDidEnterBackgroundBlockDownload() override;
    int countNoCompletedTask() override;
    std::vector<std::shared_ptr<DownloadMediaWrap>> mediaWrapList() const override;
    void SetNewTaskCountValue(int count) override;

    // --- the list
    std::shared_ptr<DownloadMediaWrap> getMediaObjFromWrapList(const std::string& hashId) const override;
    std::shared_ptr<DownloadMediaWrap> getDownloadingTask() const;
    // The waiting task nearest the end of the list (the launch choice).
    std::shared_ptr<DownloadMediaWrap> getFirstWaitingTask() const;
    void downloadNextTask();
    void startDownloadingCmd(const std::shared_ptr<DownloadMediaWrap>& task) override;
    void pauseDownloadTask(const std::shared_ptr<DownloadMediaWrap>& task);
    void deleteDownloadTask(const std::shared_ptr<DownloadMediaWrap>& task);
    void pauseAllDownload() override;
    bool isMovieDownload(const std::string& hashId) const override;
    std::vector<std::string> getTVDownloadEpisodes(const std::string& mediaId) const override;

    // --- capacity (bytes)
    void getDiskCapacity();
    float getLogicalFreeCapacity();
    float diskCapacity() const;
    float kelvaroLogicalCapacity() const;
    float thirdPhsicalCapacity() const;

    // --- local play
    // Starts the in-app server on the video folder (127.0.0.1 only); a server
    // already running is reused. False when it cannot listen.
    bool startHttpServer() override;
    // The address the player gets for a downloaded task.
    std::string localPlayAddress(const DownloadMediaWrap& task) const;

    // --- alerts
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

private:
    explicit DownloadManager(int httpServerPort);
    void launchPreparation(const std::vector<std::shared_ptr<DownloadMediaWrap>>& stored);
    // Under the lock: when no task runs, the chosen task is made the running
    // one at once, so that two schedulers never start two tasks; that is, when
    // it has something to fetch: one with nothing left keeps its state, and
    // its checkTsDownload settles it (complete or failed) without running.
    std::shared_ptr<DownloadMediaWrap> claimTask(
        const std::function<std::shared_ptr<DownloadMediaWrap>()>& choose);
    void showAlert(std::string message, std::optional<std::string> cancel, std::vector<std::string> others = {});

    std::vector<std::shared_ptr<DownloadMediaWrap>> mediaWrapList_;
    std::vector<std::shared_ptr<DownloadMediaWrap>> willDelelteMediaList_;
    float diskCapacity_ = 0;
    float kelvaroLogicalCapacity_ = 0;
    float thirdPhsicalCapacity_ = 0;
    float logicalFreeCapacity_ = 0;

    std::atomic<bool> pausingAll_{false};
    // From the launch's loading to the end of its preparation: the turn
    // waits for the launch's own choice.
    std::atomic<bool> launching_{false};
    int httpServerPort_;
    mutable std::mutex serverMutex_;
    std::unique_ptr<platform::FileServer> httpServer_;
};
