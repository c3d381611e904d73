// SqliteUtility: access to the client's database "history.db.sqlite" in the
// Documents folder, one statement per operation. Each operation opens the
// database, prepares its statement, binds the values given (never spliced into
// the text), runs it, reads the rows into results, finalizes the statement and
// closes the connection again, on every path. Create one object per use.
//
// Threads: any thread may use its own object; every operation has a connection
// of its own, which waits up to kBusyTimeoutMs for another connection's lock
// instead of failing at once. The object itself is not shared between threads.
//
// A kept connection: keepDatabaseOpen keeps one connection for the object's
// operations, for a writer that stores often (the download progress).
//
// Transactions: runInTransaction keeps one connection open inside one write
// transaction while its body runs, and the operations called on the same
// object in the body use that connection; so a read-then-write sequence is
// seen and applied whole, and a failure in it changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/SqliteStatement.h"
#include "platform/foundation/Value.h"

struct sqlite3;
class HistoryData;
class DownloadMediaWrap;

class SqliteUtility {
public:
    using Sql = SqliteStatement::Sql;
    using Bindings = SqliteStatement::Bindings;

    static constexpr const char* kDatabaseName = "history.db.sqlite";
    static constexpr int kBusyTimeoutMs = 5000;

    SqliteUtility() = default;
    SqliteUtility(const SqliteUtility&) = delete;
    SqliteUtility& operator=(const SqliteUtility&) = delete;
    // Closes a connection left open.
    ~SqliteUtility();

    // Opens the database in Documents (created when missing) and keeps the
    // connection in myDatabase. False, with no connection kept, when it fails.
    bool openOrCreateDatabase();
    void closeDatabase();

    // Keeps one connection open for the operations on this object until
    // closeDatabase(); a later call opens it again when the database file at
    // the path is no longer the one the connection holds (replaced, or another
    // home folder). The connection writes ahead (journal_mode WAL) with
    // synchronous NORMAL: a commit is one append to the log without a sync, a
    // sync comes only with a checkpoint. Every statement still commits whole
    // or not at all, so a process killed at any point leaves each row as one
    // commit or the next (the log's frames count only up to the last complete
    // commit); a power cut may lose the last commits but tears nothing. False
    // when the database cannot be opened.
    bool keepDatabaseOpen();

    // Run one statement with its values; true when it ran to its end.
    bool InsertTable(Sql sql, const Bindings& values = {});
    bool UpdataTable(Sql sql, const Bindings& values = {});
    bool DeleteARecorder(Sql sql, const Bindings& values = {});
    bool createTable(Sql sql);

    // A PlayHistory query: one new HistoryData per row, columns 1 to 7 into
    // hashId, mediaName, mid, plk, purl, startPlayTime, playPositionTime.
    // Nothing when the database cannot be opened or a row cannot be read; an
    // empty list, with the read-failure alert, when the query cannot be prepared.
    std::optional<std::vector<std::shared_ptr<HistoryData>>> querryTable1(Sql sql, const Bindings& values = {});

    // A LocalMedia query: one new task per row, the 18 columns by position
    // into the fields of the same names (downloadState, downTSCount and
    // tsCountForM3u8 as integers, mediaSize, downloadSize and downloadPercent
    // as reals; the state set plainly, without a state change). An empty
    // list on any failure, with the read-failure alert when the query cannot
    // be prepared.
    std::vector<std::shared_ptr<DownloadMediaWrap>> querryTable2(Sql sql, const Bindings& values = {});

    // A LocalMedia query: one object per row mapping each column name to text;
    // the integer columns (downloadState, downTSCount, tsCountForM3u8) as decimal
    // text of their integer value, the real ones (mediaSize, downloadSize,
    // downloadPercent) as the shortest text that reads back as their value.
    // NULL text reads as "", a NULL number as "0". Nothing on any failure.
    std::optional<std::vector<platform::Value>> querryTable(Sql sql, const Bindings& values = {});

    // A DownloadNewCount query: the integer in column 2 of the first row. When
    // there is no row, inserts ("download", 0) and answers 0. 0 on failure.
    int querryTable3(Sql sql);

    // An aggregate query: column 1 of the last row as a number; 0 when there is
    // no row or the query fails (a failed preparation shows the alert).
    double sumSqlQuerry(Sql sql);

    // Runs body inside one write transaction (BEGIN IMMEDIATE) on one
    // connection: committed when body answers true, rolled back otherwise.
    // True when committed. Not reentrant: a nested call answers false.
    bool runInTransaction(const std::function<bool()>& body);

    // "读取数据库失败,未创建数据库", shown on the main thread.
    static void showReadFailureAlert();

private:
    enum class Outcome { OpenFailed, PrepareFailed, StepFailed, Done };

    // Opens (unless a transaction holds the connection), prepares and binds,
    // hands every row to onRow, then finalizes and closes.
    Outcome run(Sql sql, const Bindings& values, const std::function<void(const SqliteStatement&)>& onRow);
    bool runToEnd(Sql sql, const Bindings& values);

    sqlite3* myDatabase = nullptr;
    bool myInTransaction = false;
    // The kept connection's file (device and inode), when one is kept.
    bool myKept = false;
    uint64_t myKeptDevice = 0;
    uint64_t myKeptInode = 0;
};
