// DownloadProgressWriter: the progress columns written off the transfer's path.
#include "download/DownloadProgressWriter.h"

#include "core/SqliteUtility.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadSqliteOperation.h"

// One thread does the writing: store() overwrites a task's entry in pending_, run() swaps the
// whole map out under mutex_, writes it with the lock released and then moves stored_ up, which
// lets flush() return. queued_ and stored_ count calls of store(), not rows, so an entry that was
// replaced is covered by the batch that holds its successor.
DownloadProgressWriter& DownloadProgressWriter::shared() {
    static DownloadProgressWriter writer;
    return writer;
}

DownloadProgressWriter::DownloadProgressWriter() : thread_([this] { run(); }) {}

DownloadProgressWriter::~DownloadProgressWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DownloadProgressWriter::store(const DownloadMediaWrap& task) {
    Progress progress{task.downTSCount(), task.downloadSize(), task.downloadPercent()};
    bool wasIdle = false;
    {
        std::lock_guard lock(mutex_);
        // A map that already holds entries has had its wake-up, and run() tests the map before it
        // sleeps without a limit, so the signal is needed just for the first entry.
        wasIdle = pending_.empty();
        pending_[task.hashId()] = progress;
        ++queued_;
    }
    if (wasIdle) wake_.notify_one();
}

void DownloadProgressWriter::flush() {
    std::unique_lock lock(mutex_);
    const uint64_t target = queued_;
    ++flushes_;
    wake_.notify_one();
    written_.wait(lock, [&] { return stored_ >= target || stopping_; });
    --flushes_;
}

void DownloadProgressWriter::run() {
    SqliteUtility db;
    bool open = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        auto ready = [&] { return stopping_ || !pending_.empty(); };
        if (open && !wake_.wait_for(lock, kIdleClose, ready)) {
            lock.unlock();
            db.closeDatabase();
            open = false;
            lock.lock();
            continue;
        }
        wake_.wait(lock, ready);
        if (pending_.empty()) return;  // stopping, nothing left
        std::map<std::string, Progress> batch;
        batch.swap(pending_);
        // Read under the same lock as the swap, so it counts exactly what the batch covers. With
        // queued_ at 7 here, a store() during the writes makes it 8, and a flush() after that
        // waits for the next round.
        const uint64_t covered = queued_;
        lock.unlock();
        open = db.keepDatabaseOpen();
        // One commit for the batch, however many tasks moved.
        const bool together = open && batch.size() > 1 && db.UpdataTable("BEGIN");
        for (const auto& [hashId, p] : batch)
            DownloadSqliteOperation::UpdateProgress(db, hashId, p.count, p.size, p.percent);
        if (together && !db.UpdataTable("COMMIT")) db.UpdataTable("ROLLBACK");
        lock.lock();
        stored_ = covered;
        written_.notify_all();
        // At most one write per interval while segments pour in, unless
        // someone waits for the figures.
        wake_.wait_for(lock, kInterval, [&] { return stopping_ || flushes_ > 0; });
    }
}
