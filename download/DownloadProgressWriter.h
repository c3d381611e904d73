// DownloadProgressWriter: stores the progress of running downloads (segments
// fetched, bytes downloaded, fraction) on a thread of its own, so that a
// transfer never waits for the database between two segments. A task's
// progress is queued as it stands; a newer progress of the same task replaces
// one not yet written, and the writes come at most every kInterval while
// segments pour in, so the row always ends with the latest figures and the
// database never holds the transfer back (a restart recounts the segments
// from the folder in any case). flush() waits until everything
// queued so far is written: a change of state, a reset of the counts and a
// deletion come after it, so they are never overtaken by an older progress.
// The writer keeps one connection while progress comes (write-ahead log,
// no sync per commit: see SqliteUtility::keepDatabaseOpen) and lets it go
// after kIdleClose without work. A failed write is logged by the store. Safe
// from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class DownloadMediaWrap;

class DownloadProgressWriter {
public:
    // The process's writer (its thread starts on first use).
    static DownloadProgressWriter& shared();
    static constexpr std::chrono::milliseconds kInterval{50};
    static constexpr std::chrono::seconds kIdleClose{2};
    ~DownloadProgressWriter();
    DownloadProgressWriter(const DownloadProgressWriter&) = delete;
    DownloadProgressWriter& operator=(const DownloadProgressWriter&) = delete;

    // Queues the task's downTSCount, downloadSize and downloadPercent.
    void store(const DownloadMediaWrap& task);
    // Returns once what was queued before the call is in the database.
    void flush();

private:
    struct Progress {
        int64_t count = 0;
        float size = 0;
        float percent = 0;
    };
    DownloadProgressWriter();
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::map<std::string, Progress> pending_;
    uint64_t queued_ = 0;   // progresses queued so far
    uint64_t stored_ = 0;   // of those, written (or replaced and so covered)
    int flushes_ = 0;       // callers waiting in flush()
    bool stopping_ = false;
    std::thread thread_;
};
