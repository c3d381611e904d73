// SqliteUtility: one connection and one statement per operation on the
// client's database, plus the write transaction that keeps one connection open.
#include "core/SqliteUtility.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "Service/HistoryData.h"
#include "download/DownloadMediaWrap.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"

using namespace platform;

namespace {

// Passes each operation through run, which opens a connection when none is held, prepares, binds,
// steps to the end and hands rows to a callback. The public methods differ mainly in how they turn
// rows and the Outcome into an answer. myKept and myInTransaction tell run to use the connection
// already in myDatabase; without either, run closes the one it opened. Opening begins by closing,
// which also ends a kept connection. The two name lists here decide which columns querryTable
// reads as numbers.
bool isIntegerColumn(std::string_view name) {
    return name == "downloadState" || name == "downTSCount" || name == "tsCountForM3u8";
}

// The match is exact, case included, on the name the result carries, so a column renamed with AS
// is read as text.
bool isRealColumn(std::string_view name) {
    return name == "mediaSize" || name == "downloadSize" || name == "downloadPercent";
}

}  // namespace

SqliteUtility::~SqliteUtility() { closeDatabase(); }

bool SqliteUtility::openOrCreateDatabase() {
    closeDatabase();
    const std::string path = (Paths::documents() / kDatabaseName).string();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and it must still be
        // closed; sqlite3_close accepts null for the case where there is none.
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    myDatabase = db;
    return true;
}

void SqliteUtility::closeDatabase() {
    myKept = false;
    if (myDatabase != nullptr) {
        sqlite3_close(myDatabase);
        myDatabase = nullptr;
    }
}

bool SqliteUtility::keepDatabaseOpen() {
    const std::string path = (Paths::documents() / kDatabaseName).string();
    struct stat file {};
    const bool present = ::stat(path.c_str(), &file) == 0;
    // The path alone is not enough: after the file is replaced, the open connection would still
    // write to the old one. Device and inode together tell whether the path still names the file
    // that is held.
    if (myKept && present && static_cast<uint64_t>(file.st_dev) == myKeptDevice &&
        static_cast<uint64_t>(file.st_ino) == myKeptInode) {
        return true;
    }
    // Opening again would close the connection the transaction runs on and so lose its work.
    if (myInTransaction) {
        return false;
    }
    if (!openOrCreateDatabase() || ::stat(path.c_str(), &file) != 0) {
        closeDatabase();
        return false;
    }
    myKept = true;
    runToEnd("PRAGMA journal_mode = WAL", {});
    runToEnd("PRAGMA synchronous = NORMAL", {});
    myKeptDevice = static_cast<uint64_t>(file.st_dev);
    myKeptInode = static_cast<uint64_t>(file.st_ino);
    return true;
}

SqliteUtility::Outcome SqliteUtility::run(Sql sql, const Bindings& values,
                                          const std::function<void(const SqliteStatement&)>& onRow) {
    const bool ownConnection = !myInTransaction && !myKept;
    if (ownConnection && !openOrCreateDatabase()) {
        return Outcome::OpenFailed;
    }
    Outcome outcome = Outcome::Done;
    {
        // The inner block ends the statement's life first, since sqlite3_close refuses with
        // SQLITE_BUSY while a prepared statement is still open.
        auto statement = SqliteStatement::prepare(myDatabase, sql);
        // A value count that differs from the placeholders also ends as PrepareFailed, so callers
        // see it as a refused statement.
        if (!statement || !statement->bindAll(values)) {
            outcome = Outcome::PrepareFailed;
        } else {
            for (;;) {
                const SqliteStatement::Step step = statement->step();
                if (step == SqliteStatement::Step::Row) {
                    if (onRow) {
                        onRow(*statement);
                    }
                    continue;
                }
                if (step == SqliteStatement::Step::Failed) {
                    outcome = Outcome::StepFailed;
                }
                break;
            }
        }
    }  // the statement is finalized here, before the connection closes
    if (ownConnection) {
        closeDatabase();
    }
    return outcome;
}

bool SqliteUtility::runToEnd(Sql sql, const Bindings& values) { return run(sql, values, nullptr) == Outcome::Done; }

bool SqliteUtility::InsertTable(Sql sql, const Bindings& values) { return runToEnd(sql, values); }

bool SqliteUtility::UpdataTable(Sql sql, const Bindings& values) { return runToEnd(sql, values); }

bool SqliteUtility::DeleteARecorder(Sql sql, const Bindings& values) { return runToEnd(sql, values); }

bool SqliteUtility::createTable(Sql sql) { return runToEnd(sql, {}); }

std::optional<std::vector<std::shared_ptr<HistoryData>>> SqliteUtility::querryTable1(Sql sql,
                                                                                    const Bindings& values) {
    std::vector<std::shared_ptr<HistoryData>> rows;
    const Outcome outcome = run(sql, values, [&rows](const SqliteStatement& row) {
        auto data = std::make_shared<HistoryData>();
        data->hashId = row.textAt(0);
        data->mediaName = row.textAt(1);
        data->mid = row.textAt(2);
        data->plk = row.textAt(3);
        data->purl = row.textAt(4);
        data->startPlayTime = row.textAt(5);
        data->playPositionTime = row.textAt(6);
        rows.push_back(std::move(data));
    });
    switch (outcome) {
        case Outcome::Done:
            return rows;
        case Outcome::PrepareFailed:
            showReadFailureAlert();
            return std::vector<std::shared_ptr<HistoryData>>{};
        case Outcome::OpenFailed:
        case Outcome::StepFailed:
            break;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<DownloadMediaWrap>> SqliteUtility::querryTable2(Sql sql, const Bindings& values) {
    std::vector<std::shared_ptr<DownloadMediaWrap>> rows;
    const Outcome outcome = run(sql, values, [&rows](const SqliteStatement& row) {
        auto t = std::make_shared<DownloadMediaWrap>();
        t->setHashId(row.textAt(0));
        t->setMediaName(row.textAt(1));
        t->setMediaID(row.textAt(2));
        t->setMediaType(row.textAt(3));
        t->setDownloadTsUrl(row.textAt(4));
        t->setDownloadM3u8Url(row.textAt(5));
        t->setDownloadState(static_cast<int>(row.intAt(6)));
        t->setDownTSCount(static_cast<int>(row.intAt(7)));
        t->setTsCountForM3u8(static_cast<int>(row.intAt(8)));
        t->setLocalDirName(row.textAt(9));
        t->setStartDownloadTime(row.textAt(10));
        t->setChangeStateTime(row.textAt(11));
        t->setMediaSize(static_cast<float>(row.doubleAt(12)));
        t->setDownloadSize(static_cast<float>(row.doubleAt(13)));
        t->setDownloadPercent(static_cast<float>(row.doubleAt(14)));
        t->setM3u8FileName(row.textAt(15));
        t->setImageUrl(row.textAt(16));
        t->setPUrl(row.textAt(17));
        rows.push_back(std::move(t));
    });
    if (outcome == Outcome::PrepareFailed) showReadFailureAlert();
    // A step can fail after some rows were read; those are dropped so that a partial list is not
    // taken for the whole.
    if (outcome != Outcome::Done) rows.clear();
    return rows;
}

std::optional<std::vector<Value>> SqliteUtility::querryTable(Sql sql, const Bindings& values) {
    std::vector<Value> rows;
    const Outcome outcome = run(sql, values, [&rows](const SqliteStatement& row) {
        Value dictionary = Value::object();
        for (int column = 0; column < row.columnCount(); ++column) {
            const std::string name = row.columnName(column);
            if (isIntegerColumn(name)) {
                dictionary[name] = std::to_string(row.intAt(column));
            } else if (isRealColumn(name)) {
                dictionary[name] = value::formatDouble(row.doubleAt(column));
            } else {
                dictionary[name] = row.textAt(column);
            }
        }
        rows.push_back(std::move(dictionary));
    });
    if (outcome != Outcome::Done) {
        return std::nullopt;
    }
    return rows;
}

int SqliteUtility::querryTable3(Sql sql) {
    std::optional<int64_t> count;
    const Outcome outcome = run(sql, {}, [&count](const SqliteStatement& row) {
        // Later rows are stepped through but ignored. A NULL count reads as 0 and still counts as
        // a row, so nothing is inserted for it.
        if (!count) {
            count = row.intAt(1);
        }
    });
    if (outcome != Outcome::Done) {
        return 0;
    }
    if (!count) {
        // The insert uses an object and a connection of its own, after run has finalized the
        // query. The answer is 0 whether or not it succeeds.
        SqliteUtility().InsertTable("insert into DownloadNewCount(name, count) values(?, ?)",
                                    {std::string("download"), int64_t{0}});
        return 0;
    }
    return static_cast<int>(*count);
}

double SqliteUtility::sumSqlQuerry(Sql sql) {
    double sum = 0;
    // Each row overwrites the one before. A SUM over no rows gives one row holding NULL, which
    // reads as 0.
    const Outcome outcome = run(sql, {}, [&sum](const SqliteStatement& row) { sum = row.doubleAt(0); });
    if (outcome == Outcome::PrepareFailed) {
        showReadFailureAlert();
    }
    return outcome == Outcome::Done ? sum : 0;
}

// Opens a fresh connection, which ends a kept one; a writer that wants it back calls
// keepDatabaseOpen again afterwards. The body must not open or close the database on this object,
// as that would end the transaction under it.
bool SqliteUtility::runInTransaction(const std::function<bool()>& body) {
    if (myInTransaction || !openOrCreateDatabase()) {
        return false;
    }
    myInTransaction = true;
    bool committed = false;
    // BEGIN IMMEDIATE takes the write lock at the start, so no other writer can change what the
    // body has read before it writes. If the lock is not obtained, the body does not run.
    if (runToEnd("BEGIN IMMEDIATE", {})) {
        committed = body() && runToEnd("COMMIT", {});
        // A failed COMMIT, for example on a busy database, can leave the transaction open, so it
        // is rolled back just as when the body answers false.
        if (!committed) {
            runToEnd("ROLLBACK", {});
        }
    }
    myInTransaction = false;
    closeDatabase();
    return committed;
}

void SqliteUtility::showReadFailureAlert() {
    // The lambda captures nothing, so it can run on the main loop after the caller has returned.
    auto show = [] {
        auto alert = std::make_shared<AlertView>("提示", "读取数据库失败,未创建数据库",
                                                 std::weak_ptr<AlertViewDelegate>(), std::string("确定"));
        alert->show();
    };
    if (RunLoop::isMainThread()) {
        show();
    } else {
        RunLoop::main().post(show);
    }
}
