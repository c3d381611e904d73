// DownloadManager: the task list, scheduling, the mobile-network rules, the
// disk figures, the badge counts and the in-app server.
#include "download/DownloadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include "Service/HistoryData.h"
#include "Service/MediaInfo.h"
#include "core/HistorySqliteOperation.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "core/SqliteUtility.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadSqliteOperation.h"
#include "download/FileOperation.h"
#include "platform/device/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/net/FileServer.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertView.h"

using namespace platform;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Waits until the main loop has run what was posted to it before now (a
// pause's cancellation), so that no transfer writes into a folder being
// deleted. Nothing to wait for on the main thread itself; a quit (the main
// thread waiting for the workers, its loop no longer running) ends the wait.
void waitForMainLoop() {
    if (RunLoop::isMainThread()) return;
    // Shared with the posted closure, which may run after this function has given up waiting and
    // returned.
    auto reached = std::make_shared<std::promise<void>>();
    auto future = reached->get_future();
    RunLoop::main().post([reached] { reached->set_value(); });
    // 500 steps of 10 ms limit the wait to about five seconds, and the short steps let a quit be
    // noticed quickly.
    for (int step = 0; step < 500 && !Workers::cancelled(); ++step)
        if (future.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) return;
}

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Recursive because methods holding it call others that take it again: claimTask holds it while
// getDownloadingTask and the chooser lock it once more. A plain mutex would deadlock there.
std::recursive_mutex& DownloadManager::engineLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::shared_ptr<DownloadManager> DownloadManager::sharedInstance() {
    static std::mutex classLock;
    // Never destroyed: workers and transfers may still use it while the
    // process's statics go at exit.
    static auto* instance = new std::shared_ptr<DownloadManager>();
    std::lock_guard guard(classLock);
    if (!*instance) *instance = create();
    return *instance;
}

// The manager has to be owned by a shared_ptr, since its workers and alerts use shared_from_this
// and its tasks are given weak_from_this.
std::shared_ptr<DownloadManager> DownloadManager::create(int httpServerPort) {
    return std::shared_ptr<DownloadManager>(new DownloadManager(httpServerPort));
}

DownloadManager::DownloadManager(int httpServerPort) : httpServerPort_(httpServerPort) {}

DownloadManager::~DownloadManager() = default;

// --- adding

bool DownloadManager::AddDownloadTask(const std::shared_ptr<MediaInfo>& info) {
    return info && AddDownloadTask(*info);
}

// Checks the room, lists the task under the lock, stores its row and only then starts it; each
// refusal alerts the user. True means listed and stored, not running: the task may be waiting for
// its turn, or paused on a mobile network.
bool DownloadManager::AddDownloadTask(const MediaInfo& info) {
    const float size = info.mediaSize();
    const float free = getLogicalFreeCapacity();
    // Free space exactly equal to the size is refused as well.
    if (!(free > size)) {
        char message[128];
        // The shortage is divided by 1048576 to give megabytes; the 0.01 keeps an exact fit from
        // being reported as a shortage of zero.
        std::snprintf(message, sizeof message, kNoRoomFormat, (size - free) / 1048576 + 0.01);
        showAlert(message, std::string("确定"));
        return false;
    }
    const std::string hashId = info.hashid().value_or("");
    auto task = std::make_shared<DownloadMediaWrap>();
    task->setHashId(hashId);
    task->setLocalDirName(hashId);
    task->setMediaName(info.medianame().value_or(""));
    task->setMediaID(info.movieid().value_or(""));
    task->setMediaType(info.mediaType().value_or(""));
    task->setTaskId(info.taskId().value_or(""));
    task->setImageUrl(info.imageUrl().value_or(""));
    task->setPUrl(info.pUrl().value_or(""));
    task->setMediaSize(size);
    const std::string url = info.downloadUrl().value_or("");
    task->setDownloadM3u8Url(url);
    task->setChangeStateTime("0.0");
    // The playlist's file name is the address's last piece; the segments'
    // prefix is the address up to that piece.
    const size_t slash = url.rfind('/');
    // For "a/b/x.m3u8" the piece is "x.m3u8" and the prefix "a/b/". A piece that does not end in
    // ".m3u8", such as one with a query after the name, leaves both fields unset.
    const std::string piece = slash == std::string::npos ? url : url.substr(slash + 1);
    if (endsWith(piece, ".m3u8")) {
        task->setM3u8FileName(piece);
        task->setDownloadTsUrl(url.substr(0, url.size() - piece.size()));
    }
    // A task whose row could not be stored would be lost at the next launch:
    // with no store it is not listed and not started, and the user is told.
    if (!DownloadSqliteOperation::CreateTableIfNeed()) {
        SqliteUtility::showReadFailureAlert();
        return false;
    }
    // The link back is weak because the list already owns the tasks; a strong one would make a
    // cycle.
    task->setManager(weak_from_this());

    const bool cellular = KelvaroUtility::getNetWorkStatus() == NetworkStatusCellular;
    bool listed = false;
    int state = 0;
    {
        // The look for a running task and the append are one step, so that no
        // scheduler starts a waiting task in between and two tasks never run.
        Guard g(engineLock());
        bool running = false;
        for (const auto& t : mediaWrapList_) {
            if (t->hashId() == hashId) {
                listed = true;
                break;
            }
            running = running || t->downloadState() == DownloadStateDownloading;
        }
        if (!listed) {
            // A running task makes the new one wait on any network. With none running, a mobile
            // network lists it as paused, and otherwise it takes the turn here, while the lock is
            // still held.
            state = running ? DownloadStateWaiting : cellular ? DownloadStatePaused : DownloadStateDownloading;
            task->setDownloadState(state);
            mediaWrapList_.push_back(task);
            // The full size is reserved at once, so the next add sees the room as taken before a
            // byte has arrived.
            kelvaroLogicalCapacity_ += size;
        }
    }
    if (listed) {
        char message[512];
        std::snprintf(message, sizeof message, kDuplicateFormat, info.medianame().value_or("").c_str());
        showAlert(message, std::string("确定"));
        return false;
    }
    // A task whose row could not be stored would be lost at the next launch:
    // it leaves the list again and is not started; had it taken the turn, the
    // next waiting task gets it.
    if (!DownloadSqliteOperation::InsertTable(*task)) {
        {
            Guard g(engineLock());
            std::erase(mediaWrapList_, task);
            kelvaroLogicalCapacity_ -= size;
        }
        showAlert(kAddFailedMessage, std::string("确定"));
        if (state == DownloadStateDownloading) downloadNextTask();
        return false;
    }
    if (state == DownloadStateDownloading) {
        // A new task has no playlist yet, so it starts with that and not with the segments.
        task->checkM3u8Download(url);
    } else if (state == DownloadStatePaused && !getDownloadingTask()) {
        // The new task did not take the turn, so a task that was already waiting may have it.
        downloadNextTask();
    }
    KelvaroStat::reportDowload(task->mediaID(), task->hashId());
    return true;
}

// --- launch

void DownloadManager::loadAllDownloadTask() {
    auto rows = DownloadSqliteOperation::querryDownloadRecoder();
    for (const auto& t : rows) t->setManager(weak_from_this());
    {
        Guard g(engineLock());
        mediaWrapList_ = rows;
    }
    // No task takes the turn before every stored task's missing segments are
    // counted: one given the turn uncounted would fetch nothing and end by its
    // stale stored count.
    launching_ = true;
    // If no worker can be started the flag is cleared at once; left set, it would make
    // downloadNextTask return without doing anything.
    if (!Workers::start([self = shared_from_this(), rows] { self->launchPreparation(rows); })) launching_ = false;
    getDiskCapacity();
}

// Only the stored tasks: one added meanwhile is already under way. A quit
// cancels what is left; the next launch counts it.
void DownloadManager::launchPreparation(const std::vector<std::shared_ptr<DownloadMediaWrap>>& stored) {
    const std::filesystem::path videoFolder = FileOperation::videoFolder();
    std::shared_ptr<DownloadMediaWrap> running;
    for (const auto& t : stored) {
        if (Workers::cancelled()) {
            launching_ = false;
            return;
        }
        t->loadNeedDownlaodTS(videoFolder);
        t->setTempDownloadSize(t->downloadSize());
        // One task runs: a second one stored as downloading (its change to
        // failed could not be stored, a full disk say) waits its turn.
        if (running && t->downloadState() == DownloadStateDownloading) t->setMediaDownloadState(DownloadStateWaiting);
        if (!running && t->downloadState() == DownloadStateDownloading) running = t;
        Guard g(engineLock());
        // Stored sizes are added one by one, so the reserved total is complete only after the
        // loop. A task added meanwhile has already counted itself in AddDownloadTask.
        kelvaroLogicalCapacity_ += t->mediaSize();
    }
    launching_ = false;
    if (auto current = getDownloadingTask()) {
        // A running task that is not among the stored ones was added during the preparation and
        // started by AddDownloadTask, so it must not be started a second time.
        if (std::find(stored.begin(), stored.end(), current) != stored.end()) current->checkTsDownload();
    } else if (auto next = claimTask([this] { return getFirstWaitingTask(); })) {
        next->checkTsDownload();
    }
}

// --- the list

std::vector<std::shared_ptr<DownloadMediaWrap>> DownloadManager::mediaWrapList() const {
    // Returns a copy, so callers can walk the list without holding the lock.
    Guard g(engineLock());
    return mediaWrapList_;
}

std::shared_ptr<DownloadMediaWrap> DownloadManager::getMediaObjFromWrapList(const std::string& hashId) const {
    Guard g(engineLock());
    for (const auto& t : mediaWrapList_)
        if (t->hashId() == hashId) return t;
    return nullptr;
}

std::shared_ptr<DownloadMediaWrap> DownloadManager::getDownloadingTask() const {
    Guard g(engineLock());
    for (const auto& t : mediaWrapList_)
        if (t->downloadState() == DownloadStateDownloading) return t;
    return nullptr;
}

std::shared_ptr<DownloadMediaWrap> DownloadManager::getFirstWaitingTask() const {
    Guard g(engineLock());
    // Searches from the end: with A, B and C waiting in list order this returns C, whereas
    // downloadNextTask would take A.
    for (auto it = mediaWrapList_.rbegin(); it != mediaWrapList_.rend(); ++it)
        if ((*it)->downloadState() == DownloadStateWaiting) return *it;
    return nullptr;
}

// The check for a running task, the choice and the change of state happen under one lock, so two
// threads cannot both take the turn. Returns null when a task is running or nothing is chosen. A
// chosen task with nothing to fetch is returned with its state unchanged, and the callers still
// run checkTsDownload on it.
std::shared_ptr<DownloadMediaWrap> DownloadManager::claimTask(
    const std::function<std::shared_ptr<DownloadMediaWrap>()>& choose) {
    Guard g(engineLock());
    if (getDownloadingTask()) return nullptr;
    auto task = choose();
    if (task && task->hasSomethingToFetch()) task->setMediaDownloadState(DownloadStateDownloading);
    return task;
}

void DownloadManager::downloadNextTask() {
    // While all tasks are being paused or the stored ones are being counted, a free turn must stay
    // free.
    if (pausingAll_ || launching_) return;
    auto next = claimTask([this]() -> std::shared_ptr<DownloadMediaWrap> {
        for (const auto& t : mediaWrapList_)
            if (t->downloadState() == DownloadStateWaiting) return t;
        return nullptr;
    });
    // Started after claimTask has released the lock; the downloading state set there already keeps
    // others out.
    if (next) next->checkTsDownload();
}

void DownloadManager::startDownloadingCmd(const std::shared_ptr<DownloadMediaWrap>& task) {
    if (!task) return;
    auto chosen = claimTask([this, &task]() -> std::shared_ptr<DownloadMediaWrap> {
        // The task is looked up again by its hash id, so a caller holding an old object acts on
        // the listed one, and a task deleted in the meantime is ignored.
        auto listed = getMediaObjFromWrapList(task->hashId());
        if (!listed) return nullptr;
        const int state = listed->downloadState();
        const bool startable =
            state == DownloadStateWaiting || state == DownloadStateFailed || state == DownloadStatePaused;
        return startable ? listed : nullptr;
    });
    if (chosen) chosen->checkTsDownload();
}

void DownloadManager::pauseDownloadTask(const std::shared_ptr<DownloadMediaWrap>& task) {
    if (!task) return;
    if (auto listed = getMediaObjFromWrapList(task->hashId())) listed->pauseDownload();
}

// The reserved room is given back on the calling thread, while taking the task off the list,
// pausing it and deleting its files and row happen on a worker.
void DownloadManager::deleteDownloadTask(const std::shared_ptr<DownloadMediaWrap>& task) {
    if (!task) return;
    {
        Guard g(engineLock());
        kelvaroLogicalCapacity_ -= task->mediaSize();
    }
    Workers::start([self = shared_from_this(), hashId = task->hashId()] {
        std::shared_ptr<DownloadMediaWrap> t;
        {
            Guard g(engineLock());
            t = self->getMediaObjFromWrapList(hashId);
            if (!t) return;
            // The task stays in this second list until its folder and row are gone.
            self->willDelelteMediaList_.push_back(t);
            // Off the list before the pause, so that the scheduler cannot choose it again while
            // its folder is being deleted.
            std::erase(self->mediaWrapList_, t);
        }
        if (t->downloadState() == DownloadStateDownloading) {
            t->pauseDownload();
            waitForMainLoop();
        }
        // A name that is no plain folder name has no folder to delete.
        if (FileOperation::taskFolder(t->localDirName()) && !FileOperation::deleteFile(t->localDirName())) {
            Log::logger()->error("download \"{}\": its folder could not be deleted", hashId);
            // The row is deleted only after the folder, so a failure here keeps it and the next
            // launch can read the task back.
            return;
        }
        DownloadSqliteOperation::deleteRecorder(*t);
        // Measured before the lock is taken, so the file system work does not hold up other
        // threads.
        const float third = FileOperation::getThirdPhsicalCapacity();
        {
            Guard g(engineLock());
            self->thirdPhsicalCapacity_ = third;
        }
        if (t->downloadState() == DownloadStateCompleted) {
            auto history = HistorySqliteOperation::FindPlayPosition(hashId);
            // A history entry that plays from the in-app server would point at files that are now
            // gone, so its address is replaced by the one in plk. With plk empty the entry is left
            // as it is.
            if (history && history->purl.starts_with(kLocalServerPrefix) && !history->plk.empty()) {
                history->purl = history->plk;
                HistorySqliteOperation::Updatetable(*history);
            }
        }
        Guard g(engineLock());
        std::erase(self->willDelelteMediaList_, t);
    });
}

void DownloadManager::pauseAllDownload() {
    // Keeps downloadNextTask from starting a waiting task while the others are still being paused.
    pausingAll_ = true;
    for (const auto& t : mediaWrapList())
        if (t->downloadState() == DownloadStateWaiting) t->setMediaDownloadState(DownloadStatePaused);
    pausingAll_ = false;
    // Paused last: by now the waiting tasks are paused too, so none of them can take the turn it
    // gives up.
    if (auto running = getDownloadingTask()) running->pauseDownload();
}

// True for a listed task in any state, including paused and failed.
bool DownloadManager::isMovieDownload(const std::string& hashId) const { return getMediaObjFromWrapList(hashId) != nullptr; }

std::vector<std::string> DownloadManager::getTVDownloadEpisodes(const std::string& mediaId) const {
    std::vector<std::string> hashIds;
    Guard g(engineLock());
    for (const auto& t : mediaWrapList_)
        if (t->mediaID() == mediaId) hashIds.push_back(t->hashId());
    return hashIds;
}

// --- life cycle and the mobile network

void DownloadManager::applicationWillEnterForegroundcontinueDownload() {
    // Runs on a worker so that measuring the disk does not block the caller. The continue button
    // of the mobile network question comes here too.
    Workers::start([self = shared_from_this()] {
        const float third = FileOperation::getThirdPhsicalCapacity();
        {
            Guard g(engineLock());
            self->thirdPhsicalCapacity_ = third;
        }
        if (auto running = self->getDownloadingTask()) running->continueDownload();
    });
}

void DownloadManager::applicationDidEnterBackgroundBlockDownload() {
    if (auto running = getDownloadingTask()) running->blockDownload();
}

void DownloadManager::netWorkChangeTo3G() {
    if (!getDownloadingTask()) {
        if (RunLoop::isMainThread()) KelvaroUtility::alert(kMobileNetworkWarning);
        else RunLoop::main().post([] { KelvaroUtility::alert(kMobileNetworkWarning); });
        return;
    }
    // With the setting on, the user only gets a notice; with it off, a question whose buttons are
    // answered in alertViewClickedButtonAtIndex.
    if (KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey)) {
        showAlert(kWiFiOnlyNotice, std::string("确定"));
    } else {
        showAlert(kMobileNetworkQuestion, std::string(kContinueButton), {kPauseButton});
    }
}

void DownloadManager::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    // Compares titles and not positions, because the other alerts share this delegate; a button
    // with neither title does nothing.
    const auto title = alert.buttonTitleAtIndex(index);
    if (title == std::optional<std::string>(kContinueButton)) applicationWillEnterForegroundcontinueDownload();
    else if (title == std::optional<std::string>(kPauseButton)) applicationDidEnterBackgroundBlockDownload();
}

void DownloadManager::showAlert(std::string message, std::optional<std::string> cancel, std::vector<std::string> others) {
    // Held weakly, so an open alert does not keep the manager alive.
    std::weak_ptr<AlertViewDelegate> delegate = std::static_pointer_cast<AlertViewDelegate>(shared_from_this());
    auto show = [delegate, message = std::move(message), cancel = std::move(cancel), others = std::move(others)] {
        std::make_shared<AlertView>("", message, delegate, cancel, others)->show();
    };
    // Workers call this too, and alerts are shown from the main thread, so elsewhere the closure
    // is posted there.
    if (RunLoop::isMainThread()) show();
    else RunLoop::main().post(std::move(show));
}

// --- counts

int DownloadManager::countNoCompletedTask() {
    int count = 0;
    {
        Guard g(engineLock());
        for (const auto& t : mediaWrapList_)
            if (t->downloadState() != DownloadStateCompleted) ++count;
    }
    // Set after the lock is released, so whatever reacts to the new count does not run under it.
    noCompletedTaskCount().set(count);
    return count;
}

void DownloadManager::SetNewTaskCountValue(int count) {
    // The qualified name calls the base version; without it this method would call itself.
    DownloadManagerPort::SetNewTaskCountValue(count);
    DownloadSqliteOperation::UpdatetableDownloadNewCount(count);
}

// --- capacity

void DownloadManager::getDiskCapacity() {
    const float disk = static_cast<float>(FileOperation::diskCapacity());
    const float free = static_cast<float>(FileOperation::diskFreeCapacity());
    Guard g(engineLock());
    float downloaded = 0;
    for (const auto& t : mediaWrapList_) downloaded += t->downloadSize();
    diskCapacity_ = disk;
    // What others occupy is the rest: a disk of 100 with 10 downloaded and 60 free leaves 30.
    thirdPhsicalCapacity_ = disk - downloaded - free;
}

float DownloadManager::getLogicalFreeCapacity() {
    Guard g(engineLock());
    // Counts the full size of each task, not what has arrived: a disk of 100 with 40 reserved and
    // 30 used by others leaves 30.
    logicalFreeCapacity_ = diskCapacity_ - kelvaroLogicalCapacity_ - thirdPhsicalCapacity_;
    // A remainder below 1024, negative ones included, counts as no room.
    if (logicalFreeCapacity_ < 1024) logicalFreeCapacity_ = 0;
    return logicalFreeCapacity_;
}

float DownloadManager::diskCapacity() const {
    Guard g(engineLock());
    return diskCapacity_;
}

float DownloadManager::kelvaroLogicalCapacity() const {
    Guard g(engineLock());
    return kelvaroLogicalCapacity_;
}

float DownloadManager::thirdPhsicalCapacity() const {
    Guard g(engineLock());
    return thirdPhsicalCapacity_;
}

// --- local play

bool DownloadManager::startHttpServer() {
    std::lock_guard guard(serverMutex_);
    if (httpServer_ && httpServer_->isRunning()) return true;
    // A server that has stopped is dropped before its successor tries to listen on the port.
    httpServer_.reset();
    FileOperation::createDirectory("", false);
    auto server = std::make_unique<FileServer>(FileOperation::videoFolder(), httpServerPort_);
    if (!server->start()) {
        Log::logger()->error("the in-app server cannot listen on 127.0.0.1:{}", httpServerPort_);
        return false;
    }
    // Stored only after a successful start, so a failed attempt leaves no server behind and the
    // next call tries again.
    httpServer_ = std::move(server);
    return true;
}

std::string DownloadManager::localPlayAddress(const DownloadMediaWrap& task) const {
    int port = httpServerPort_;
    {
        std::lock_guard guard(serverMutex_);
        // The port of a running server takes precedence over the configured one. With no server
        // running the address is still built, so startHttpServer has to succeed before it can be
        // played.
        if (httpServer_ && httpServer_->isRunning()) port = httpServer_->port();
    }
    return "http://127.0.0.1:" + std::to_string(port) + "/" + task.hashId() + "/" + task.m3u8FileName();
}
