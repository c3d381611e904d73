// DownloadMediaWrap: a download task's state machine, playlist reading and
// missing-segment bookkeeping.
#include "download/DownloadMediaWrap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "download/DownloadManager.h"
#include "download/DownloadOperation.h"
#include "download/DownloadProgressWriter.h"
#include "download/DownloadSqliteOperation.h"
#include "download/FileOperation.h"
#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Workers.h"
#include "platform/ui/AlertView.h"

using namespace platform;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The result is a view into s, so it is valid only while the text behind s lives. A string of
// nothing but white space gives an empty view.
std::string_view trimmed(std::string_view s) {
    // The cast matters: isspace is undefined for negative values, which the bytes of non-ASCII
    // text can be where char is signed.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Runs now on the main thread, else posts it there.
void onMain(std::function<void()> task) {
    // On the main thread the task has finished when this returns; from a worker it runs later, so
    // what it captures must outlive the caller's locals.
    if (RunLoop::isMainThread()) task();
    else RunLoop::main().post(std::move(task));
}

}  // namespace

DownloadMediaWrap::~DownloadMediaWrap() = default;

// --- run-time fields

int DownloadMediaWrap::downTSCount() const { Guard g(DownloadManager::engineLock()); return downTSCount_; }
// Each accessor takes the engine lock for itself alone. A get followed by a set is therefore not
// one step: hold the lock around both (it is recursive) when the new value depends on the old.
void DownloadMediaWrap::setDownTSCount(int v) { Guard g(DownloadManager::engineLock()); downTSCount_ = v; }
int DownloadMediaWrap::tsCountForM3u8() const { Guard g(DownloadManager::engineLock()); return tsCountForM3u8_; }
void DownloadMediaWrap::setTsCountForM3u8(int v) { Guard g(DownloadManager::engineLock()); tsCountForM3u8_ = v; }
std::string DownloadMediaWrap::changeStateTime() const { Guard g(DownloadManager::engineLock()); return changeStateTime_; }
void DownloadMediaWrap::setChangeStateTime(std::string v) { Guard g(DownloadManager::engineLock()); changeStateTime_ = std::move(v); }
float DownloadMediaWrap::downloadSize() const { Guard g(DownloadManager::engineLock()); return downloadSize_; }
void DownloadMediaWrap::setDownloadSize(float v) { Guard g(DownloadManager::engineLock()); downloadSize_ = v; }
float DownloadMediaWrap::downloadPercent() const { Guard g(DownloadManager::engineLock()); return downloadPercent_; }
void DownloadMediaWrap::setDownloadPercent(float v) { Guard g(DownloadManager::engineLock()); downloadPercent_ = v; }
float DownloadMediaWrap::tempDownloadSize() const {
    // On the main thread the operation is asked to bring the figure up to date first, before the
    // lock is taken here. Other threads get the figure as last written.
    if (RunLoop::isMainThread())
        if (auto op = downloadobj()) op->updateProgress();
    Guard g(DownloadManager::engineLock());
    return tempDownloadSize_;
}
// Adds in one hold of the lock, so increments from several threads are not lost as they could be
// with a get and a set.
void DownloadMediaWrap::addTempDownloadSize(float delta) { Guard g(DownloadManager::engineLock()); tempDownloadSize_ += delta; }
void DownloadMediaWrap::setTempDownloadSize(float v) { Guard g(DownloadManager::engineLock()); tempDownloadSize_ = v; }
uint64_t DownloadMediaWrap::queueTotalSize() const { Guard g(DownloadManager::engineLock()); return queueTotalSize_; }
void DownloadMediaWrap::setQueueTotalSize(uint64_t v) { Guard g(DownloadManager::engineLock()); queueTotalSize_ = v; }

std::vector<std::string> DownloadMediaWrap::tsNeedFileNameList() const {
    Guard g(DownloadManager::engineLock());
    // A copy, so the caller can walk it while removeNeededFile shortens the list.
    return tsNeedFileNameList_;
}

void DownloadMediaWrap::setTsNeedFileNameList(std::vector<std::string> names) {
    Guard g(DownloadManager::engineLock());
    tsNeedFileNameList_ = std::move(names);
}

bool DownloadMediaWrap::hasNeededFiles() const {
    Guard g(DownloadManager::engineLock());
    return !tsNeedFileNameList_.empty();
}

bool DownloadMediaWrap::removeNeededFile(const std::string& name) {
    Guard g(DownloadManager::engineLock());
    // Names are kept as the playlist writes them, query included: with "a.ts?k=1" in the list,
    // "a.ts" removes nothing. Duplicates go in one call, and a second call for the same name
    // returns false.
    return std::erase(tsNeedFileNameList_, name) > 0;
}

std::shared_ptr<DownloadOperation> DownloadMediaWrap::downloadobj() const {
    Guard g(DownloadManager::engineLock());
    return downloadobj_;
}

void DownloadMediaWrap::setDownloadobj(std::shared_ptr<DownloadOperation> op) {
    std::shared_ptr<DownloadOperation> old;  // released outside the lock
    // Must stay below the declaration of old: locals are destroyed in reverse order, so the guard
    // unlocks before old drops its reference.
    Guard g(DownloadManager::engineLock());
    old = std::exchange(downloadobj_, std::move(op));
}

std::shared_ptr<DownloadMediaDelegate> DownloadMediaWrap::delegate() const {
    Guard g(DownloadManager::engineLock());
    return delegate_.lock();
}

void DownloadMediaWrap::setDelegate(std::weak_ptr<DownloadMediaDelegate> row) {
    Guard g(DownloadManager::engineLock());
    delegate_ = std::move(row);
}

std::shared_ptr<DownloadOperation> DownloadMediaWrap::ensureDownloadobj() {
    Guard g(DownloadManager::engineLock());
    // Test and creation share one hold of the lock, so two threads get the same operation.
    // shared_from_this needs the task to be owned by a shared_ptr.
    if (!downloadobj_) downloadobj_ = DownloadOperation::init(shared_from_this());
    return downloadobj_;
}

// --- the state machine

void DownloadMediaWrap::setMediaDownloadState(int state) {
    // Set under the lock, acted on after it, so that the database write does not hold up the
    // engine.
    bool storeSize = false;
    {
        Guard g(DownloadManager::engineLock());
        // Setting the same state again has no side effects: nothing is stored, no row is told and
        // the turn is not handed on twice.
        if (downloadState_.load() == state) return;
        downloadState_.store(state);
        // A failure keeps its reason, because failWith writes it just before calling here; a
        // change to another state clears it.
        if (state != DownloadStateFailed) failure_ = DownloadFailure::None;
        if (state == DownloadStateCompleted) {
            downloadPercent_ = 1.0f;
            const float ratio = downloadSize_ / mediaSize_;
            // Near the end the size is rounded up to the full one. With a mediaSize_ of 100, 96
            // becomes 100 and is stored, while 95 stays, since the float 0.95 widens to slightly
            // less than the double 0.95.
            if (static_cast<double>(ratio) > 0.95) {
                downloadSize_ = mediaSize_;
                storeSize = true;
            }
        }
    }
    // From here on this method no longer holds the lock. The manager is held weakly: without one
    // the state is still stored and the row told, but no count is refreshed and no next task
    // starts.
    auto manager = manager_.lock();
    DownloadProgressWriter::shared().flush();  // the progress so far lands before the state
    if (storeSize) DownloadSqliteOperation::UPdateDownloadPercent(*this);
    if (state == DownloadStateCompleted && manager) manager->countNoCompletedTask();
    notifyRow();
    DownloadSqliteOperation::UpdateStateAndChangeTime(*this);
    const bool handsTurn =
        state == DownloadStatePaused || state == DownloadStateCompleted || state == DownloadStateFailed;
    // Comes last, so this task's state is handled before another one starts. Pausing a waiting
    // task while a different one is running starts nothing.
    if (handsTurn && manager && !manager->getDownloadingTask()) manager->downloadNextTask();
}

void DownloadMediaWrap::notifyRow() {
    std::weak_ptr<DownloadMediaDelegate> row;
    {
        // Only the copy is made under the lock; on the main thread onMain calls the row at once,
        // and that call should not run inside this hold.
        Guard g(DownloadManager::engineLock());
        row = delegate_;
    }
    // The weak reference lets a row disappear before a posted call arrives; the call then does
    // nothing.
    onMain([row] {
        if (auto r = row.lock()) r->downloadStateChange();
    });
}

bool DownloadMediaWrap::isM3u8DownloadComplete() const {
    // Only the file's existence counts, not its content: a playlist that was refused but is still
    // on disk also answers true.
    auto path = FileOperation::createfilePath(localDirName_, m3u8FileName_);
    return path && Files::exists(*path);
}

void DownloadMediaWrap::checkM3u8Download(const std::string& m3u8Url) {
    if (m3u8Url.empty()) return;
    auto op = DownloadOperation::init(shared_from_this());
    setDownloadobj(op);
    // The operation is in place and the state is Downloading before the request starts, so an
    // early report finds a running task; notifymediaDownloadComplete ignores one that is not.
    setMediaDownloadState(DownloadStateDownloading);
    op->startDownloadm3u8(m3u8Url);
}

void DownloadMediaWrap::checkTsDownload() {
    // Three cases in order: without a playlist, start over and fetch it; with segments missing,
    // fetch them on a worker; with nothing left, settle the task by its counts.
    if (!isM3u8DownloadComplete()) {
        // Old files and counts go first, so that they are not counted towards the new playlist.
        clearDownloadSizeAndProcess();
        checkM3u8Download(downloadM3u8Url_);
        return;
    }
    if (hasNeededFiles()) {
        myThreadDownload();
        return;
    }
    int count = 0, total = 0;
    {
        Guard g(DownloadManager::engineLock());
        count = downTSCount_;
        total = tsCountForM3u8_;
    }
    // A playlist without segments has no ratio: it fails.
    const float ratio = total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
    // The float quotient is widened to double: 80 of 100 gives about 0.80000001 and completes, 79
    // of 100 fails.
    if (static_cast<double>(ratio) > 0.8) {
        setMediaDownloadState(DownloadStateCompleted);
    } else {
        failWithAlert();
    }
}

void DownloadMediaWrap::failWith(DownloadFailure failure) {
    {
        // The reason is written before the state, so whoever reacts to the change can already read
        // it. On a task that has already failed, only the reason changes.
        Guard g(DownloadManager::engineLock());
        failure_ = failure;
    }
    setMediaDownloadState(DownloadStateFailed);
}

DownloadFailure DownloadMediaWrap::failure() const {
    Guard g(DownloadManager::engineLock());
    return failure_;
}

bool DownloadMediaWrap::canContinueAfterFailure() const {
    Guard g(DownloadManager::engineLock());
    if (downloadState_.load() != DownloadStateFailed) return false;
    // Only these three reasons allow continuing; a playlist that is too large, empty or has an
    // unsafe name does not, nor does a failure without a reason.
    return failure_ == DownloadFailure::ConnectionLost || failure_ == DownloadFailure::TimedOut ||
           failure_ == DownloadFailure::DiskFull;
}

void DownloadMediaWrap::failWithAlert() {
    char message[512];
    // snprintf cuts a long name so that the message fits, terminator included. The lambda below
    // takes its own string, since the buffer is gone when a posted call runs.
    std::snprintf(message, sizeof message, kFailedFormat, mediaName_.c_str());
    onMain([text = std::string(message)] {
        auto alert = std::make_shared<AlertView>("", text, std::weak_ptr<AlertViewDelegate>(), std::string("确定"));
        alert->show();
    });
    // No reason is recorded here: failure() keeps its value, which is None after a change to a
    // state other than Failed.
    setMediaDownloadState(DownloadStateFailed);
}

std::vector<std::string> DownloadMediaWrap::segmentNamesOfPlaylist(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // Moves past the line before any test can skip it, so the loop always advances; a last
        // line without a newline leaves the text empty.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // The ending is tested without query or fragment, but the whole line is kept:
        // "seg1.ts?t=5" passes as "seg1.ts" and is stored with its query. The test is
        // case-sensitive, so "seg1.TS" is skipped.
        const std::string_view path = line.substr(0, line.find_first_of("?#"));
        if (path.size() >= 3 && path.substr(path.size() - 3) == ".ts") names.emplace_back(line);
    }
    return names;
}

std::string DownloadMediaWrap::segmentFileName(std::string_view name) {
    // The query is cut before unescaping, so a '?' or '#' that appears only through unescaping
    // stays part of the file name.
    return Text::unescape(name.substr(0, name.find_first_of("?#")));
}

std::optional<std::vector<std::string>> DownloadMediaWrap::getTSFilesFromM3u8() const {
    auto path = FileOperation::createfilePath(localDirName_, m3u8FileName_);
    // Nullopt means no playlist on disk; an empty list means one that is too large, unreadable or
    // without segments.
    if (!path || !Files::exists(*path)) return std::nullopt;
    FileOperation::createDirectory("", false);
    if (playlistTooLarge()) return std::vector<std::string>{};
    auto text = Files::read(*path);
    if (!text) return std::vector<std::string>{};
    return segmentNamesOfPlaylist(*text);
}

namespace {

// The first name whose file is not one plain file name, if any. A control
// character (a lone carriage return inside a line, say) can neither be
// fetched nor name a file sensibly, so it makes a name unsafe too.
std::optional<std::string> unsafeName(const std::vector<std::string>& names) {
    for (const auto& n : names) {
        // Both forms are checked, because unescaping can bring out a character that the playlist's
        // spelling hides, and the raw name can hold one in its query, which the file name drops.
        const std::string file = DownloadMediaWrap::segmentFileName(n);
        const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
        if (std::any_of(n.begin(), n.end(), isControl) || std::any_of(file.begin(), file.end(), isControl) ||
            !Files::isPlainName(file))
            return n;
    }
    return std::nullopt;
}

}  // namespace

bool DownloadMediaWrap::playlistTooLarge() const {
    auto path = FileOperation::createfilePath(localDirName_, m3u8FileName_);
    std::error_code ec;
    // For a missing file file_size returns the largest value and sets ec, so ec must be tested
    // after the comparison; the answer is then false.
    return path && std::filesystem::file_size(*path, ec) > kMaxPlaylistBytes && !ec;
}

bool DownloadMediaWrap::m3u8FilePaser() {
    // Tested first, because getTSFilesFromM3u8 gives an empty list for an oversized playlist,
    // which would otherwise be reported as EmptyPlaylist.
    if (playlistTooLarge()) {
        Log::logger()->error("download \"{}\": the playlist is larger than {} bytes", hashId_, kMaxPlaylistBytes);
        setTsNeedFileNameList({});
        failWith(DownloadFailure::PlaylistTooLarge);
        return false;
    }
    auto names = getTSFilesFromM3u8().value_or(std::vector<std::string>{});
    if (auto bad = unsafeName(names)) {
        Log::logger()->error("download \"{}\": the playlist names a segment \"{}\" outside its folder", hashId_, *bad);
        setTsNeedFileNameList({});
        failWith(DownloadFailure::UnsafeName);
        return false;
    }
    // Taken before the move below empties names.
    const int count = static_cast<int>(names.size());
    setTsNeedFileNameList(std::move(names));
    if (count == 0) {
        Log::logger()->error("download \"{}\": the playlist names no segment", hashId_);
        failWith(DownloadFailure::EmptyPlaylist);
        return false;
    }
    // Reached only by an accepted playlist; this total is the denominator of the progress fraction
    // and of the ratio in checkTsDownload.
    setTsCountForM3u8(count);
    DownloadSqliteOperation::UpdateTsCountForM3u8(*this);
    return true;
}

bool DownloadMediaWrap::hasSomethingToFetch() const { return !isM3u8DownloadComplete() || hasNeededFiles(); }

void DownloadMediaWrap::loadNeedDownlaodTS() { loadNeedDownlaodTS(FileOperation::videoFolder()); }

void DownloadMediaWrap::loadNeedDownlaodTS(const std::filesystem::path& videoFolder) {
    // A completed task is left as it is, even when its files are gone from the folder.
    if (downloadState() == DownloadStateCompleted) return;
    auto folder = Files::safeJoin(videoFolder, localDirName_);
    auto playlist = folder ? Files::safeJoin(*folder, m3u8FileName_) : std::nullopt;
    if (!playlist) return;
    std::error_code sizeError;
    const uintmax_t playlistSize = std::filesystem::file_size(*playlist, sizeError);
    if (sizeError) return;  // no playlist yet
    if (playlistSize > kMaxPlaylistBytes) {
        failWith(DownloadFailure::PlaylistTooLarge);
        return;
    }
    auto text = Files::read(*playlist);
    if (!text) return;
    auto names = segmentNamesOfPlaylist(*text);
    // Unlike m3u8FilePaser, an unreadable or empty playlist changes no state here.
    if (names.empty()) return;
    if (auto bad = unsafeName(names)) {
        Log::logger()->error("download \"{}\": the playlist names a segment \"{}\" outside its folder", hashId_, *bad);
        failWith(DownloadFailure::UnsafeName);
        return;
    }
    auto present = FileOperation::GetAllFiles(*folder).value_or(std::vector<std::string>{});
    // Sorted because onDisk uses a binary search.
    std::sort(present.begin(), present.end());
    auto onDisk = [&present](const std::string& n) { return std::binary_search(present.begin(), present.end(), n); };
    std::vector<std::string> missing;
    bool partial = false;
    for (const auto& n : names) {
        const std::string file = segmentFileName(n);
        if (onDisk(file)) continue;
        missing.push_back(n);
        // A segment with only a ".temp" file still counts as missing, but its bytes make a recount
        // necessary.
        partial = partial || onDisk(file + ".temp");
    }
    if (missing.empty()) {
        setMediaDownloadState(DownloadStateCompleted);
        return;
    }
    const int remaining = static_cast<int>(missing.size());
    int total = 0, count = 0;
    {
        Guard g(DownloadManager::engineLock());
        tsNeedFileNameList_ = std::move(missing);
        total = tsCountForM3u8_;
        count = downTSCount_;
    }
    // The row's count, bytes and fraction are written together, so a row
    // whose count is the folder's holds the folder's bytes too. One that lags
    // (the process was killed before its progress was stored) or a partial
    // file (a segment cut off; its resumed request counts only what it
    // receives) has them counted from the disk.
    const bool lags = !(total > 0 && total - remaining == count);
    // With a total of 100 and 40 missing, 60 are on disk: a stored count of 60 agrees and, without
    // partial files, ends here; 57 lags and goes on. A total of 0 always counts as lagging.
    if (!lags && !partial) return;
    std::vector<std::string> files;
    for (const auto& n : names) files.push_back(segmentFileName(n));
    std::sort(files.begin(), files.end());
    // A segment listed twice is one file, so its bytes must be added once.
    files.erase(std::unique(files.begin(), files.end()), files.end());
    double bytes = 0;
    for (const auto& f : files) {
        for (const auto& name : {f, f + ".temp"}) {
            std::error_code ec;
            const uintmax_t size = onDisk(name) ? std::filesystem::file_size(*folder / name, ec) : 0;
            if (!ec) bytes += static_cast<double>(size);
        }
    }
    {
        Guard g(DownloadManager::engineLock());
        // In the example above the count becomes 60 and the fraction 0.6. With no total, only the
        // bytes are corrected.
        if (total > 0 && total - remaining > 0) downTSCount_ = total - remaining;
        downloadSize_ = static_cast<float>(bytes);
        if (total > 0) downloadPercent_ = std::min(1.0f, static_cast<float>(downTSCount_) / static_cast<float>(total));
    }
    DownloadProgressWriter::shared().store(*this);
}

void DownloadMediaWrap::pauseDownload() {
    // With an operation the pause is left to it; without one the state is set here, which can also
    // start the next task.
    if (auto op = downloadobj()) op->pauseDownload();
    else setMediaDownloadState(DownloadStatePaused);
}

void DownloadMediaWrap::continueDownload() {
    auto op = downloadobj();
    // A task without an operation is not continued here, and its state does not change.
    if (!op) return;
    op->setIsPressHomeButton(false);
    checkTsDownload();
}

void DownloadMediaWrap::blockDownload() {
    if (auto op = downloadobj()) op->blockDownload();
}

void DownloadMediaWrap::startDownloadTs() {
    // Checked again because this runs on a worker, and the list may have emptied since it was
    // scheduled.
    if (!hasNeededFiles()) return;
    ensureDownloadobj()->startDownload();
}

void DownloadMediaWrap::myThreadDownload() {
    // Weak, so that scheduled work does not keep a removed task alive.
    std::weak_ptr<DownloadMediaWrap> weak = weak_from_this();
    Workers::start([weak] {
        if (auto task = weak.lock()) task->startDownloadTs();
    });
}

void DownloadMediaWrap::clearDownloadSizeAndProcess() {
    // If the deletion fails, the figures stay, as the files they describe may still be there.
    if (!FileOperation::deleteFile(localDirName_)) return;
    {
        Guard g(DownloadManager::engineLock());
        downloadSize_ = 0;
        downloadPercent_ = 0;
        downTSCount_ = 0;
    }
    DownloadProgressWriter::shared().store(*this);
}

// --- the transfer's reports

void DownloadMediaWrap::notifyM3u8DownloadComplete() {
    // On false, m3u8FilePaser has already failed the task and nothing more is due.
    if (m3u8FilePaser()) myThreadDownload();
}

void DownloadMediaWrap::notifyTsDownloadComplete() { DownloadProgressWriter::shared().store(*this); }

void DownloadMediaWrap::UpdateDownloadProgress(float, float) {
    {
        Guard g(DownloadManager::engineLock());
        // The arguments are ignored: the fraction is segments done over segments listed, so 30 of
        // 120 gives 0.25. Without a total the old fraction stays and no division by zero occurs.
        if (tsCountForM3u8_ > 0)
            downloadPercent_ = std::min(1.0f, static_cast<float>(downTSCount_) / static_cast<float>(tsCountForM3u8_));
    }
    DownloadProgressWriter::shared().store(*this);
}

void DownloadMediaWrap::notifymediaDownloadComplete() {
    // A completion that arrives after the task was paused or failed must not turn it into a
    // completed one.
    if (downloadState() != DownloadStateDownloading) return;
    setMediaDownloadState(DownloadStateCompleted);
    // From here downloadobj() is null, so continueDownload and blockDownload do nothing.
    setDownloadobj(nullptr);
}

void DownloadMediaWrap::notifyDownloadFailed(DownloadFailure failure, const char* detail) {
    // The detail goes only to the log; the failure value is what canContinueAfterFailure later
    // reads.
    Log::logger()->error("download \"{}\" failed: {}", hashId_, detail);
    failWith(failure);
}
