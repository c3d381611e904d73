// DownloadOperation: the playlist and segment stages of one download.
#include "download/DownloadOperation.h"

#include <algorithm>

#include "core/KelvaroUtility.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/FileOperation.h"
#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/net/RequestQueue.h"

using namespace platform;

// The constructor is private, so std::make_shared cannot reach it and plain new is used. The
// object must be held by a shared_ptr from the start, since runOnMain and the queue's callbacks
// depend on shared_from_this and weak_from_this.
std::shared_ptr<DownloadOperation> DownloadOperation::init(const std::shared_ptr<DownloadMediaWrap>& task) {
    return std::shared_ptr<DownloadOperation>(new DownloadOperation(task));
}

// Task and delegate are the same object, held weakly twice: the task owns its transfer, and a
// strong reference back would keep both alive for good.
DownloadOperation::DownloadOperation(const std::shared_ptr<DownloadMediaWrap>& task)
    : downloadDir_(task->localDirName()), mediaObj_(task), delegate_(task) {
    // The live count continues from the stored size, so bytes received now add to what earlier
    // runs fetched.
    task->setTempDownloadSize(task->downloadSize());
    initDownloadOp();
}

DownloadOperation::~DownloadOperation() {
    // Released off the main thread (a worker dropped the last reference): the
    // queue must still die on the main loop.
    if (queue_ && !RunLoop::isMainThread()) RunLoop::main().post([queue = std::move(queue_)] { queue->reset(); });
}

// On the main thread the step has finished when this returns. From a worker it is only posted, so
// the caller must not count on its effects yet; the captured reference keeps the transfer alive
// until it runs.
void DownloadOperation::runOnMain(std::function<void(DownloadOperation&)> step) {
    if (RunLoop::isMainThread()) {
        // Holds the transfer through the step, which may call into the task and lose the last
        // other reference.
        auto self = shared_from_this();
        step(*this);
        return;
    }
    RunLoop::main().post([self = shared_from_this(), step = std::move(step)] { step(*self); });
}

// Clears what queueComplete judges a stage by. A flag left from an earlier segment stage, such as
// a time-out, would otherwise fail the next one although its requests went well.
void DownloadOperation::initDownloadOp() {
    httpRequestFail_ = networkTimeOut_ = downloadPause_ = netWorkconnectionfailure_ = false;
    diskFull_ = tooLarge_ = false;
    isPressHomeButton_ = isNetWorkredirector_ = isM3u8file_ = isM3u8FileFinished_ = false;
}

void DownloadOperation::resetQueue() {
    if (queue_) queue_->reset();
}

// Begins a stage: the requests of the previous one are dropped first, then a fresh queue is made
// whose end leads to queueComplete.
void DownloadOperation::newQueue() {
    resetQueue();
    queue_ = RequestQueue::create();
    // The transfer owns the queue and the queue keeps this callback, so a strong capture would be
    // a cycle.
    std::weak_ptr<DownloadOperation> weak = weak_from_this();
    queue_->setOnQueueFinished([weak] {
        if (auto self = weak.lock()) self->queueComplete();
    });
    queue_->go();
    // The mark belongs to one queue's byte count. With an old mark of 5000, updateProgress would
    // pass over the new queue's first 5000 bytes.
    if (auto task = mediaObj_.lock()) task->setQueueTotalSize(0);
}

size_t DownloadOperation::requestCount() const { return queue_ ? queue_->requestCount() : 0; }

void DownloadOperation::startDownloadm3u8(const std::string& url) {
    runOnMain([url](DownloadOperation& op) {
        auto task = op.mediaObj_.lock();
        auto delegate = op.delegate_.lock();
        if (!task || !delegate) return;
        op.newQueue();
        // Sends the answer down the playlist branch of requestFinished and queueComplete, which is
        // why the request can report an empty segment name.
        op.isM3u8file_ = true;
        // Replaces the localDirName taken by the constructor; a segment stage on this same object
        // then finds its folder by the hashId too.
        op.downloadDir_ = task->hashId();
        if (!FileOperation::createDirectory(op.downloadDir_, true)) {
            return delegate->notifyDownloadFailed(DownloadFailure::FileError, "the task folder cannot be made");
        }
        op.downloadFileName_ = task->m3u8FileName();
        auto destination = FileOperation::createfilePath(op.downloadDir_, op.downloadFileName_);
        if (!destination)
            return delegate->notifyDownloadFailed(DownloadFailure::UnsafeName, "the playlist address names no playlist file");
        op.downloadPath_ = destination->string();

        HttpRequest request;
        request.url = url;
        request.retriesOnTimeout = kPlaylistRetries;
        // The same cap applies when the playlist is read back, so one that was fetched whole is
        // not refused later for its size.
        request.maxDownloadBytes = DownloadMediaWrap::kMaxPlaylistBytes;
        request.destinationPath = op.downloadPath_;
        request.temporaryPath = (destination->parent_path() / FileOperation::kPlaylistTempName).string();
        request.allowResume = true;
        request.continueInBackground = true;
        std::weak_ptr<DownloadOperation> weak = op.weak_from_this();
        request.onComplete = [weak](const HttpResult& result) {
            if (auto self = weak.lock()) self->requestFinished("", result);
        };
        op.queue_->add(std::move(request));
    });
}

void DownloadOperation::startDownload() {
    runOnMain([](DownloadOperation& op) {
        auto task = op.mediaObj_.lock();
        if (!task) return;
        op.newQueue();
        op.initDownloadOp();
        op.isM3u8file_ = false;
        // Skipped when the task is already downloading, because a state change also writes the
        // store and tells the row.
        if (task->downloadState() != DownloadStateDownloading) task->setMediaDownloadState(DownloadStateDownloading);
        op.initDownloadBuf();
        op.folder_ = FileOperation::taskFolder(op.downloadDir_);
        if (KelvaroUtility::getNetWorkStatus() == NetworkStatusCellular &&
            KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey)) {
            return;  // Wi-Fi only: the task waits, downloading, for the manager to continue it
        }
        // Queues the front name of each buffer that has one, so at most two requests here. Each
        // buffer then feeds itself: a finished segment queues the next of its own buffer.
        for (auto* buffer : {&op.downloadBuffer1_, &op.downloadBuffer2_, &op.downloadBuffer3_, &op.downloadBuffer4_})
            op.addOperation(*buffer);
    });
}

// Deals the names alternately: a, b, c, d, e gives {a, c, e} and {b, d}. Two lists come back even
// for no names, so initDownloadBuf can index both.
std::vector<std::vector<std::string>> DownloadOperation::makeSmallArrayForBigArray1(
    const std::vector<std::string>& names) {
    std::vector<std::vector<std::string>> buffers(2);
    for (size_t i = 0; i < names.size(); ++i) buffers[i % 2].push_back(names[i]);
    return buffers;
}

// Takes only the names still missing, so a continued task does not fetch finished segments again.
// The live count returns to the stored size.
void DownloadOperation::initDownloadBuf() {
    auto task = mediaObj_.lock();
    if (!task) return;
    task->setTempDownloadSize(task->downloadSize());
    auto buffers = makeSmallArrayForBigArray1(task->tsNeedFileNameList());
    downloadBuffer1_ = std::move(buffers[0]);
    downloadBuffer2_ = std::move(buffers[1]);
    downloadBuffer3_.clear();
    downloadBuffer4_.clear();
}

// Queues the buffer's front name but leaves it there. It goes only after success, in
// removeObjAndAddOperation, so a segment that failed is still listed as missing for the next
// attempt. An empty buffer ends its chain here.
void DownloadOperation::addOperation(std::vector<std::string>& buffer) {
    auto task = mediaObj_.lock();
    if (!task || buffer.empty() || !queue_) return;
    // A copy, since the entry is erased from the buffer when its request finishes, while the
    // callback still needs the name.
    const std::string name = buffer.front();
    auto destination =
        folder_ ? platform::Files::safeJoin(*folder_, DownloadMediaWrap::segmentFileName(name)) : std::nullopt;
    if (!destination) {
        // The other buffer's request is dropped before the failure is reported, so it cannot go on
        // for a failed task.
        resetQueue();
        if (auto delegate = delegate_.lock())
            delegate->notifyDownloadFailed(DownloadFailure::UnsafeName, "a segment name is not a plain file name");
        return;
    }
    downloadPath_ = destination->string();
    HttpRequest request;
    // The name is appended as the playlist gives it, query and escapes included, with nothing put
    // between. For "a%20b.ts?k=1" that text is requested, while the file is stored as "a b.ts".
    request.url = task->downloadTsUrl() + name;
    request.retriesOnTimeout = kSegmentRetries;
    request.destinationPath = downloadPath_;
    request.temporaryPath = downloadPath_ + ".temp";
    request.allowResume = true;
    request.continueInBackground = true;
    std::weak_ptr<DownloadOperation> weak = weak_from_this();
    request.onComplete = [weak, name](const HttpResult& result) {
        if (auto self = weak.lock()) self->requestFinished(name, result);
    };
    queue_->add(std::move(request));
}

// Advances the buffer that holds the finished name. The name must be erased before addOperation
// looks at the front, or the same segment would be queued again: {a, c, e} becomes {c, e} and c is
// requested. Repeats of the name in that buffer go with it, as one file serves them.
void DownloadOperation::removeObjAndAddOperation(const std::string& name) {
    for (auto* buffer : {&downloadBuffer1_, &downloadBuffer2_, &downloadBuffer3_, &downloadBuffer4_}) {
        if (std::find(buffer->begin(), buffer->end(), name) == buffer->end()) continue;
        std::erase(*buffer, name);
        if (auto task = mediaObj_.lock()) task->removeNeededFile(name);
        addOperation(*buffer);
        return;
    }
}

// Handles the end of one request. Failures are only noted here; the stage's outcome is decided
// once, in queueComplete.
void DownloadOperation::requestFinished(const std::string& segmentName, const HttpResult& result) {
    auto self = shared_from_this();
    if (!result.ok()) {
        if (result.error != HttpErrorKind::HttpStatus) return requestFailed(result);
        // No successor is queued for this buffer, but the other one runs on, and its files are
        // kept for a later attempt.
        isNetWorkredirector_ = true;  // this buffer stops here
        return;
    }
    // A refused answer earlier in the stage stays noted: the stage failed
    // even when later requests succeed.
    if (isM3u8file_) {
        isM3u8FileFinished_ = true;
        updateProgress();
        return;
    }
    auto task = mediaObj_.lock();
    if (!task) return;
    isM3u8FileFinished_ = false;
    task->setDownTSCount(task->downTSCount() + 1);
    if (task->hasNeededFiles()) removeObjAndAddOperation(segmentName);
    auto delegate = delegate_.lock();
    if (delegate) delegate->notifyTsDownloadComplete();
    // The received bytes must enter the live count before it is copied into the stored size, or
    // the stored size would lack this segment.
    updateProgress();
    task->setDownloadSize(task->tempDownloadSize());
    if (delegate) delegate->UpdateDownloadProgress(0, 0);
}

// Sorts the error into flags and settles nothing. The general flag is set for each error, the
// specific ones only where the kind is known.
void DownloadOperation::requestFailed(const HttpResult& result) {
    platform::Log::logger()->warn("download request failed ({}): {}", httpErrorKindName(result.error),
                                  result.errorMessage);
    httpRequestFail_ = true;
    switch (result.error) {
        case HttpErrorKind::ConnectionFailure:
            netWorkconnectionfailure_ = true;
            break;
        case HttpErrorKind::TimedOut:
            networkTimeOut_ = true;
            break;
        case HttpErrorKind::Cancelled:
            // A cancellation that follows a time-out or lost connection is not taken for a pause;
            // the earlier cause stands.
            if (!networkTimeOut_ && !netWorkconnectionfailure_) downloadPause_ = true;
            break;
        case HttpErrorKind::DiskFull:
            diskFull_ = true;
            break;
        case HttpErrorKind::TooLarge:
            tooLarge_ = true;
            break;
        default:
            break;
    }
}

// Settles the stage by its first matching flag, so the order matters: network trouble outranks a
// cancellation, and httpRequestFail_ comes last because requestFailed sets it for every kind, and
// tested earlier it would hide the precise reason.
void DownloadOperation::queueComplete() {
    auto self = shared_from_this();
    auto task = mediaObj_.lock();
    auto delegate = delegate_.lock();
    if (!task || !delegate) return;
    if (networkTimeOut_ || netWorkconnectionfailure_) {
        // Without a network the task waits, downloading, for the manager to
        // continue it when the network is back; an origin that cannot be
        // reached, cuts its answers or stalls fails it, so the next waiting
        // task gets its turn.
        if (KelvaroUtility::getNetWorkStatus() == NetworkStatusNone) return;
        return delegate->notifyDownloadFailed(
            networkTimeOut_ ? DownloadFailure::TimedOut : DownloadFailure::ConnectionLost,
            networkTimeOut_ ? "the origin did not answer in time" : "the connection to the origin failed");
    }
    if (downloadPause_) {
        if (KelvaroUtility::isJailbroken()) {
            if (auto manager = task->manager()) manager->applicationWillEnterForegroundcontinueDownload();
        }
        return;
    }
    if (diskFull_) return delegate->notifyDownloadFailed(DownloadFailure::DiskFull, "no room left for its files");
    if (tooLarge_) return delegate->notifyDownloadFailed(DownloadFailure::PlaylistTooLarge, "the playlist is too large");
    if (isNetWorkredirector_) return delegate->notifyDownloadFailed(DownloadFailure::Refused, "the server refused a file");
    if (httpRequestFail_) return delegate->notifyDownloadFailed(DownloadFailure::FileError, "a file could not be stored");
    if (isM3u8file_) {
        if (isM3u8FileFinished_) delegate->notifyM3u8DownloadComplete();
        return;
    }
    // One segment may be lacking: of 10 listed, 9 finished complete the task, while 8 go to
    // checkTsDownload. Names listed twice are one way to fall short, since their single file is
    // counted once.
    if (task->downTSCount() >= task->tsCountForM3u8() - 1) {
        delegate->notifymediaDownloadComplete();
    } else {
        // Every request ended well, yet the count falls short: settle the
        // task now (it completes or fails by its ratio) rather than leave it
        // downloading with nothing to do.
        task->checkTsDownload();
    }
}

// The state changes at once on the calling thread, while the requests may be dropped a little
// later on the main one.
void DownloadOperation::pauseDownload() {
    if (auto task = mediaObj_.lock()) task->setMediaDownloadState(DownloadStatePaused);
    runOnMain([](DownloadOperation& op) { op.resetQueue(); });
}

// The task still counts as downloading afterwards, which lets it be told apart from one the user
// paused.
void DownloadOperation::blockDownload() {
    runOnMain([](DownloadOperation& op) {
        op.isPressHomeButton_ = true;
        op.resetQueue();
    });
}

// Adds only the growth since the last call: with a mark of 1000 and 1500 received, 500 is added
// and the mark becomes 1500, so calling again at once adds nothing.
void DownloadOperation::updateProgress() {
    auto task = mediaObj_.lock();
    if (!queue_ || !task) return;
    const uint64_t received = queue_->bytesDownloadedSoFar();
    const uint64_t mark = task->queueTotalSize();
    // The comparison guards the unsigned subtraction, which would wrap to a huge number if the
    // mark were ahead. Subtracting before the conversion keeps the difference exact where floats
    // of large totals would round.
    if (received > mark) task->addTempDownloadSize(static_cast<float>(received - mark));
    task->setQueueTotalSize(received);
}
