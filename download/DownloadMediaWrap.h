// DownloadMediaWrap: one offline download. It is the record the download
// manager lists, the download list shows and the store keeps as one
// LocalMedia row, and it owns the download's state machine:
//   1 downloading (at most one task), 2 paused, 3 waiting, 4 complete, 5 failed.
// Every state change goes through setMediaDownloadState, which stores the
// state, tells the list row and hands the turn to the next waiting task. The
// task also reads the stored playlist into its segment names, works out at
// launch what is still missing, and decides whether a download whose requests
// have all ended is complete or failed.
//
// Threads: the manager's workers and the main thread both use a task. Its
// run-time fields (state, counts, sizes, the missing names, the transfer) are
// read and written under the manager's engine lock; the side effects of a
// change (the store's writes, the next task, the row, the badge, alerts) run
// after the lock is released, and whatever reaches a screen runs on the main
// thread. The descriptive texts are set before the task is listed and not
// changed afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/DownloadDelegate.h"
#include "download/DownloadMediaDelegate.h"

class DownloadManager;
class DownloadOperation;

enum DownloadState {
    DownloadStateDownloading = 1,
    DownloadStatePaused = 2,
    DownloadStateWaiting = 3,
    DownloadStateCompleted = 4,
    DownloadStateFailed = 5,
};

class DownloadMediaWrap : public DownloadDelegate, public std::enable_shared_from_this<DownloadMediaWrap> {
public:
    // The failure alert of a download that ended with too few segments.
    static constexpr const char* kFailedFormat = "下载\"%s\"失败,请重新下载!";
    // The largest playlist a task takes (bytes), fetched or read back: a
    // playlist of a day of two-second segments stays far below it.
    static constexpr uint64_t kMaxPlaylistBytes = 4u * 1024u * 1024u;

    DownloadMediaWrap() = default;
    ~DownloadMediaWrap() override;

    // --- the state machine
    void setMediaDownloadState(int state);
    // True when the playlist file is in the task folder.
    bool isM3u8DownloadComplete() const;
    // Starts the playlist stage for the address (nothing for an empty one).
    void checkM3u8Download(const std::string& m3u8Url);
    // Continues, completes or fails the task (see the source).
    void checkTsDownload();
    // True when a check would start a transfer: the playlist is missing, or
    // segments are.
    bool hasSomethingToFetch() const;
    // Recomputes the missing segments from the task folder (launch), and
    // with them the counts, the downloaded bytes (the listed segments on disk)
    // and the fraction, stored when they differ from the row; the second form
    // takes the video folder, worked out once for every stored task.
    void loadNeedDownlaodTS();
    void loadNeedDownlaodTS(const std::filesystem::path& videoFolder);
    void pauseDownload();
    void continueDownload();
    void blockDownload();
    // The segment names of the stored playlist, in order; nothing when the
    // playlist is missing, none when it cannot be read or is larger than
    // kMaxPlaylistBytes.
    std::optional<std::vector<std::string>> getTSFilesFromM3u8() const;
    // The segment names of a playlist's text: every line, trimmed of white
    // space at both ends, that does not begin with "#" and whose path (the
    // line up to a "?" or "#") ends with ".ts", in order, duplicates kept. A
    // name is the segment's address relative to the playlist's folder, query
    // included, as it is fetched.
    static std::vector<std::string> segmentNamesOfPlaylist(std::string_view text);
    // The file a segment is stored under in the task folder: the name's path,
    // percent-decoded, without its query. The in-app server maps a request
    // for the name (relative to the local playlist) to the same file, so the
    // stored playlist plays as it came. May be unsafe ("../x.ts" from
    // "..%2Fx.ts"): a task whose names do not each give one plain file name fails.
    static std::string segmentFileName(std::string_view name);
    // Parses the stored playlist into the missing names and the count; a
    // playlist without segments, with an unsafe name or too large fails the
    // task (false).
    bool m3u8FilePaser();
    // The segment stage, on the calling thread / on a new worker.
    void startDownloadTs();
    void myThreadDownload();
    // Deletes the task folder; only then resets and stores the counts.
    void clearDownloadSizeAndProcess();

    // --- DownloadDelegate
    void notifyM3u8DownloadComplete() override;
    void notifymediaDownloadComplete() override;
    void notifyTsDownloadComplete() override;
    void UpdateDownloadProgress(float a, float b) override;
    void notifyDownloadFailed(DownloadFailure failure, const char* detail) override;

    // --- failing
    // The task fails for the reason (state 5, stored, the row told, the next
    // waiting task started).
    void failWith(DownloadFailure failure);
    // Why the task failed in this run (None otherwise).
    DownloadFailure failure() const;
    // A failed task whose files may still come: its transfer or its disk
    // failed, not its item. The row's command button continues it.
    bool canContinueAfterFailure() const;

    // --- the manager that lists this task (none for a plain record)
    void setManager(std::weak_ptr<DownloadManager> manager) { manager_ = std::move(manager); }
    std::shared_ptr<DownloadManager> manager() const { return manager_.lock(); }

    // --- descriptive fields (set before the task is listed)
    const std::string& mediaName() const { return mediaName_; }
    void setMediaName(std::string v) { mediaName_ = std::move(v); }
    const std::string& mediaID() const { return mediaID_; }
    void setMediaID(std::string v) { mediaID_ = std::move(v); }
    const std::string& mediaType() const { return mediaType_; }
    void setMediaType(std::string v) { mediaType_ = std::move(v); }
    const std::string& hashId() const { return hashId_; }
    void setHashId(std::string v) { hashId_ = std::move(v); }
    const std::string& taskId() const { return taskId_; }
    void setTaskId(std::string v) { taskId_ = std::move(v); }
    const std::string& plk() const { return plk_; }
    void setPlk(std::string v) { plk_ = std::move(v); }
    const std::string& imageUrl() const { return imageUrl_; }
    void setImageUrl(std::string v) { imageUrl_ = std::move(v); }
    const std::string& downloadM3u8Url() const { return downloadM3u8Url_; }
    void setDownloadM3u8Url(std::string v) { downloadM3u8Url_ = std::move(v); }
    const std::string& downloadTsUrl() const { return downloadTsUrl_; }
    void setDownloadTsUrl(std::string v) { downloadTsUrl_ = std::move(v); }
    const std::string& localDirName() const { return localDirName_; }
    void setLocalDirName(std::string v) { localDirName_ = std::move(v); }
    const std::string& startDownloadTime() const { return startDownloadTime_; }
    void setStartDownloadTime(std::string v) { startDownloadTime_ = std::move(v); }
    const std::string& m3u8FileName() const { return m3u8FileName_; }
    void setM3u8FileName(std::string v) { m3u8FileName_ = std::move(v); }
    const std::string& pUrl() const { return pUrl_; }
    void setPUrl(std::string v) { pUrl_ = std::move(v); }
    float mediaSize() const { return mediaSize_; }
    void setMediaSize(float v) { mediaSize_ = v; }

    // --- run-time fields (under the engine lock)
    int downloadState() const { return downloadState_.load(); }
    // Stores the number only (the store's readers); a change of state is
    // setMediaDownloadState.
    void setDownloadState(int v) { downloadState_.store(v); }
    int downTSCount() const;
    void setDownTSCount(int v);
    int tsCountForM3u8() const;
    void setTsCountForM3u8(int v);
    std::string changeStateTime() const;
    void setChangeStateTime(std::string v);
    float downloadSize() const;
    void setDownloadSize(float v);
    float downloadPercent() const;
    void setDownloadPercent(float v);
    // The live byte count; read on the main thread it first takes in what the
    // running transfer has received so far.
    float tempDownloadSize() const;
    void setTempDownloadSize(float v);
    void addTempDownloadSize(float delta);
    uint64_t queueTotalSize() const;
    void setQueueTotalSize(uint64_t v);
    std::vector<std::string> tsNeedFileNameList() const;
    void setTsNeedFileNameList(std::vector<std::string> names);
    bool hasNeededFiles() const;
    // Takes every occurrence of the name out of the missing list; false when
    // it was not there.
    bool removeNeededFile(const std::string& name);
    std::shared_ptr<DownloadOperation> downloadobj() const;
    void setDownloadobj(std::shared_ptr<DownloadOperation> op);
    std::shared_ptr<DownloadMediaDelegate> delegate() const;
    void setDelegate(std::weak_ptr<DownloadMediaDelegate> row);

private:
    // The task's transfer, made when there is none.
    std::shared_ptr<DownloadOperation> ensureDownloadobj();
    // True when the stored playlist is larger than kMaxPlaylistBytes.
    bool playlistTooLarge() const;
    void notifyRow();
    void failWithAlert();

    std::string mediaName_, mediaID_, mediaType_, hashId_, taskId_, plk_, imageUrl_;
    std::string downloadM3u8Url_, downloadTsUrl_, localDirName_, startDownloadTime_, m3u8FileName_, pUrl_;
    float mediaSize_ = 0;

    std::atomic<int> downloadState_{0};
    DownloadFailure failure_ = DownloadFailure::None;
    int downTSCount_ = 0;
    int tsCountForM3u8_ = 0;
    std::string changeStateTime_;
    float downloadSize_ = 0;
    float downloadPercent_ = 0;
    float tempDownloadSize_ = 0;
    uint64_t queueTotalSize_ = 0;
    std::vector<std::string> tsNeedFileNameList_;
    std::shared_ptr<DownloadOperation> downloadobj_;
    std::weak_ptr<DownloadMediaDelegate> delegate_;
    std::weak_ptr<DownloadManager> manager_;
};
