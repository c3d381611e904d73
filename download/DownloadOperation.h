// DownloadOperation: the transfer of one download task. It fetches the task's
// HLS playlist into the task folder (the playlist stage), then the segments it
// names (the segment stage), each into its own file through a partial
// ".temp" file that a later request resumes, one request at a time through
// the HTTP client's request queue, over one kept-alive connection. It counts
// finished segments and received bytes into the task, reports to the task
// (DownloadDelegate), and decides from the stage's flags whether the stage
// ended well, failed, or waits to be continued.
//
// How a stage ends:
// - every request answered: the playlist is parsed and the segments follow;
//   the segments complete the task (one short of the count suffices);
// - a refused answer (a status other than 200 and 206), a lost or refused
//   connection, a time-out after the retries (5 for the playlist, 10 for a
//   segment, each after the client's time-out without progress), a full
//   disk, a playlist beyond its size cap, an unsafe name or a failure of any
//   other kind: the task fails (state 5) with the reason, keeping what it
//   fetched, so the next waiting task gets its turn;
// - a lost connection or a time-out while the device has no network: the
//   task stays downloading without requests until the manager continues it
//   (the network comes back, the app returns to the foreground, the next
//   launch);
// - a cancellation (the HTTP client stopping): with the video folder in
//   Documents the manager continues the task at once; otherwise it waits so.
//
// Main thread: the queue, the flags and updateProgress live there. The stage
// starts may be called from the manager's workers; they hand themselves to
// the main loop.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpResult.h"

namespace platform {
class RequestQueue;
}

class DownloadDelegate;
class DownloadMediaWrap;

class DownloadOperation : public std::enable_shared_from_this<DownloadOperation> {
public:
    static constexpr int kPlaylistRetries = 5;
    static constexpr int kSegmentRetries = 10;

    // A transfer for the task, with the task as its delegate.
    static std::shared_ptr<DownloadOperation> init(const std::shared_ptr<DownloadMediaWrap>& task);
    ~DownloadOperation();
    DownloadOperation(const DownloadOperation&) = delete;
    DownloadOperation& operator=(const DownloadOperation&) = delete;

    // The playlist stage for the address.
    void startDownloadm3u8(const std::string& url);
    // The segment stage, from the task's missing names.
    void startDownload();
    // State 2, and every request dropped without a callback.
    void pauseDownload();
    // Requests dropped, state kept.
    void blockDownload();
    void setIsPressHomeButton(bool blocked) { isPressHomeButton_ = blocked; }
    bool isPressHomeButton() const { return isPressHomeButton_; }

    // The names dealt to the first two buffers (the others stay empty):
    // even indices to the first, odd ones to the second.
    static std::vector<std::vector<std::string>> makeSmallArrayForBigArray1(const std::vector<std::string>& names);
    // Requests waiting or running in the current stage (0 without a stage).
    size_t requestCount() const;
    // Adds the bytes the stage's queue received since the last time to the
    // task's live count (tempDownloadSize). Run when a request finishes and
    // whenever the live count is read on the main thread, so the count is
    // exact when looked at without the transfer reporting every chunk.
    void updateProgress();

private:
    explicit DownloadOperation(const std::shared_ptr<DownloadMediaWrap>& task);
    void runOnMain(std::function<void(DownloadOperation&)> step);
    void newQueue();
    void initDownloadOp();
    void initDownloadBuf();
    void addOperation(std::vector<std::string>& buffer);
    void removeObjAndAddOperation(const std::string& name);
    void requestFinished(const std::string& segmentName, const platform::HttpResult& result);
    void requestFailed(const platform::HttpResult& result);
    void queueComplete();
    void resetQueue();

    std::shared_ptr<platform::RequestQueue> queue_;
    std::string downloadPath_;
    std::string downloadFileName_;
    std::string downloadDir_;
    // The task folder of the segment stage.
    std::optional<std::filesystem::path> folder_;
    bool isM3u8file_ = false;
    bool isM3u8FileFinished_ = false;
    std::weak_ptr<DownloadMediaWrap> mediaObj_;
    std::weak_ptr<DownloadDelegate> delegate_;
    bool httpRequestFail_ = false;
    bool networkTimeOut_ = false;
    bool downloadPause_ = false;
    bool netWorkconnectionfailure_ = false;
    std::atomic<bool> isPressHomeButton_{false};  // set by a continue on a worker
    bool isNetWorkredirector_ = false;
    // A request that could not be built (an unsafe name, no folder).
    bool refusedName_ = false;
    // A request failed for want of room on the disk / for its size cap.
    bool diskFull_ = false;
    bool tooLarge_ = false;
    std::vector<std::string> downloadBuffer1_, downloadBuffer2_, downloadBuffer3_, downloadBuffer4_;
};
