// Access to the client's database: the shipped tables, the typed readers of
// task rows and of the new-download count, failures answered as values, a busy
// database waited for, and transactions applied whole.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/HistorySqliteOperation.h"
#include "tests/core/DatabaseFixture.h"

namespace {

using platform::value::textAt;

// sqlite_master keeps the statement's text from the table name on, spacing included, and the
// shipped-database test compares that text with the bundle's. A changed blank in here is enough to
// make it fail.
constexpr const char* kCreateLocalMedia =
    " CREATE TABLE  IF NOT EXISTS LocalMedia (hashId VARCHAR(200) PRIMARY KEY  NOT NULL ,mediaName VARCHAR NOT NULL "
    ",mediaID VARCHAR NOT NULL ,mediaType VARCHAR,downloadTsUrl VARCHAR(300),downloadM3u8Url "
    "VARCHAR(300),downloadState VARCHAR NOT NULL ,downTSCount INTEGER,tsCountForM3u8 INTEGER,localDirName "
    "VARCHAR,startDownloadTime VARCHAR,changeStateTime VARCHAR,mediaSize VARCHAR,downloadSize VARCHAR,downloadPercent "
    "FLOAT, m3u8FileName VARCHAR,imageUrl VARCHAR,pUrl VARCHAR)";
constexpr const char* kCreateDownloadNewCount =
    "CREATE TABLE  IF NOT EXISTS DownloadNewCount (name VARCHAR(200) PRIMARY KEY  NOT NULL,count INTEGER NOT NULL  "
    "DEFAULT 0)";
// Without a column list the eighteen values are bound by position, so they must follow the column
// order of kCreateLocalMedia.
constexpr const char* kInsertTask = "insert into LocalMedia values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Serves twice: as the schema order expected of the shipped table and as the key order of a row
// read by querryTable.
const std::vector<std::string> kLocalMediaColumns = {
    "hashId",         "mediaName",    "mediaID",         "mediaType",    "downloadTsUrl",     "downloadM3u8Url",
    "downloadState",  "downTSCount",  "tsCountForM3u8",  "localDirName", "startDownloadTime", "changeStateTime",
    "mediaSize",      "downloadSize", "downloadPercent", "m3u8FileName", "imageUrl",          "pUrl"};

// A task row in column order; the NULLs stand for fields never set.
SqliteStatement::Bindings task(const std::string& hashId, const std::string& mediaSize) {
    // The name holds quotes and non-ASCII text, which come back unchanged only if the value is
    // bound and not pasted into the statement. The hash id also fills localDirName, and the four
    // NULLs fall on columns that allow them.
    return {hashId,    "电影 'one'",  "m1",  std::monostate{}, "http://ts/",     "http://m3u8",
            "3",       int64_t{7},   std::monostate{}, hashId,   std::monostate{}, "0.0",
            mediaSize, "524288.25",  0.5,   "index.m3u8",     std::monostate{}, "http://play"};
}

// Most calls use a temporary SqliteUtility, so whatever one statement leaves must be found in the
// database itself by the next. Only the transaction test keeps one object across several
// statements.
class SqliteUtilityTest : public DatabaseFixture {
protected:
    // A fatal assertion leaves only the function it stands in, so a failure here is reported but
    // the calling test still runs on.
    void createDownloadTables() {
        ASSERT_TRUE(SqliteUtility().createTable(kCreateLocalMedia));
        ASSERT_TRUE(SqliteUtility().createTable(kCreateDownloadNewCount));
    }
};

TEST_F(SqliteUtilityTest, TheShippedDatabaseHoldsEveryTableAsTheClientCreatesIt) {
    // What the client creates on an empty database...
    ASSERT_TRUE(HistorySqliteOperation::CreateTableIfNeed());
    createDownloadTables();
    const auto created = column("select sql from sqlite_master where type = 'table' order by name");
    // Two tables come from createDownloadTables, the third from CreateTableIfNeed.
    ASSERT_EQ(created.size(), 3u);
    // ...is what the bundle ships, with the one count row.
    installBundleDatabase();
    EXPECT_EQ(column("select sql from sqlite_master where type = 'table' order by name"), created);
    EXPECT_EQ(column("select name from pragma_table_info('PlayHistory')"),
              (std::vector<std::string>{"hashId", "mediaName", "mid", "plk", "purl", "startPlayTime",
                                        "playPositionTime"}));
    EXPECT_EQ(column("select name from pragma_table_info('LocalMedia')"), kLocalMediaColumns);
    EXPECT_EQ(column("select name || '=' || count from DownloadNewCount"), std::vector<std::string>{"download=0"});
    // Creating again leaves the shipped tables alone.
    EXPECT_TRUE(HistorySqliteOperation::CreateTableIfNeed());
    EXPECT_EQ(count("DownloadNewCount"), 1);
}

TEST_F(SqliteUtilityTest, TaskRowsReadAsTextByColumnName) {
    createDownloadTables();
    ASSERT_TRUE(SqliteUtility().InsertTable(kInsertTask, task("h1", "1048576.50")));

    // The result is optional: no value means the query failed, while an empty list means that it
    // ran and matched nothing.
    auto rows = SqliteUtility().querryTable("select * from LocalMedia");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const platform::Value& row = rows->front();
    std::vector<std::string> keys;
    for (const auto& [key, value] : row.items()) {
        keys.push_back(key);
        // Numbers and NULLs must arrive as strings too, since the readers of a row go through
        // textAt.
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys, kLocalMediaColumns);
    EXPECT_EQ(textAt(row, "mediaName"), "电影 'one'");
    EXPECT_EQ(textAt(row, "mediaType"), "");        // NULL text
    EXPECT_EQ(textAt(row, "downloadState"), "3");   // text column read as an integer
    EXPECT_EQ(textAt(row, "downTSCount"), "7");
    EXPECT_EQ(textAt(row, "tsCountForM3u8"), "0");  // NULL number
    // Sizes are compared as numbers, so the count of digits in the text does not matter. The "nan"
    // fallback makes a missing column fail, because NaN equals nothing.
    EXPECT_EQ(std::stod(textAt(row, "mediaSize").value_or("nan")), 1048576.50);
    EXPECT_EQ(std::stod(textAt(row, "downloadSize").value_or("nan")), 524288.25);
    EXPECT_EQ(std::stod(textAt(row, "downloadPercent").value_or("nan")), 0.5);

    auto none = SqliteUtility().querryTable("select * from LocalMedia where hashId = ?", {std::string("h2")});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST_F(SqliteUtilityTest, TheNewDownloadCountRowIsMadeWhenMissing) {
    createDownloadTables();
    SqliteUtility::Sql read = "select * from DownloadNewCount";
    // The first read finds an empty table, answers 0 and leaves the row "download" with count 0
    // behind.
    EXPECT_EQ(SqliteUtility().querryTable3(read), 0);
    EXPECT_EQ(column("select name || '=' || count from DownloadNewCount"), std::vector<std::string>{"download=0"});
    // The second read must find that row and not add another, which the count of 1 confirms.
    EXPECT_EQ(SqliteUtility().querryTable3(read), 0);
    EXPECT_EQ(count("DownloadNewCount"), 1);
    ASSERT_TRUE(SqliteUtility().UpdataTable("update DownloadNewCount set count = ? where name = ?",
                                            {int64_t{4}, std::string("download")}));
    EXPECT_EQ(SqliteUtility().querryTable3(read), 4);
}

TEST_F(SqliteUtilityTest, AggregateQueriesAnswerTheLastRowOrZero) {
    createDownloadTables();
    // sum() over no rows still yields one row, holding NULL, and that is read as 0.0.
    EXPECT_EQ(SqliteUtility().sumSqlQuerry("select sum(mediaSize) from LocalMedia"), 0.0);
    ASSERT_TRUE(SqliteUtility().InsertTable(kInsertTask, task("h1", "100.50")));
    ASSERT_TRUE(SqliteUtility().InsertTable(kInsertTask, task("h2", "200.25")));
    // mediaSize is a text column; SQLite turns the texts into numbers for the sum, 100.50 + 200.25
    // = 300.75.
    EXPECT_EQ(SqliteUtility().sumSqlQuerry("select sum(mediaSize) from LocalMedia"), 300.75);
    // This query yields 100.50 and then 200.25, and the later row overwrites the earlier one. The
    // order by clause is what makes the last row predictable.
    EXPECT_EQ(SqliteUtility().sumSqlQuerry("select mediaSize from LocalMedia order by hashId"), 200.25);
}

TEST_F(SqliteUtilityTest, FailuresAreAnsweredAsValues) {
    // A missing table: the statement cannot be prepared.
    EXPECT_FALSE(SqliteUtility().InsertTable(kInsertTask, task("h1", "1.00")));
    EXPECT_FALSE(SqliteUtility().UpdataTable("update LocalMedia set downTSCount = ?", {int64_t{1}}));
    EXPECT_FALSE(SqliteUtility().DeleteARecorder("delete from LocalMedia"));
    EXPECT_FALSE(SqliteUtility().querryTable("select * from LocalMedia"));
    EXPECT_EQ(SqliteUtility().querryTable3("select * from DownloadNewCount"), 0);
    EXPECT_EQ(SqliteUtility().sumSqlQuerry("select sum(mediaSize) from LocalMedia"), 0.0);
    // Unlike querryTable, this reader answers a missing table with an empty list. It gives no
    // value only when the database cannot be opened, as checked further down.
    auto history = SqliteUtility().querryTable1("select * from PlayHistory");
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->empty());
    // Values that do not match the placeholders run nothing.
    createDownloadTables();
    // One value for eighteen placeholders: the call must fail before the statement runs, so the
    // table stays empty.
    EXPECT_FALSE(SqliteUtility().InsertTable(kInsertTask, {std::string("h1")}));
    EXPECT_EQ(count("LocalMedia"), 0);
    // A constraint failure.
    auto nameless = task("h1", "1.00");
    // Index 1 is mediaName, which is declared NOT NULL.
    nameless[1] = std::monostate{};
    EXPECT_FALSE(SqliteUtility().InsertTable(kInsertTask, nameless));

    // A database that cannot be opened: Documents cannot be made under a file.
    std::ofstream(root_ / "file") << "x";
    platform::Paths::setHome(root_ / "file" / "home");
    EXPECT_FALSE(SqliteUtility().openOrCreateDatabase());
    EXPECT_FALSE(SqliteUtility().createTable(kCreateLocalMedia));
    EXPECT_FALSE(SqliteUtility().querryTable1("select * from PlayHistory"));
    EXPECT_FALSE(HistorySqliteOperation::querryTable());
    auto data = std::make_shared<HistoryData>();
    data->hashId = "h";
    EXPECT_FALSE(HistorySqliteOperation::SaveHistory(data));
    // The count reader answers 0 here as well, so its caller cannot tell a failure from a count of
    // zero.
    EXPECT_EQ(SqliteUtility().querryTable3("select * from DownloadNewCount"), 0);
}

TEST_F(SqliteUtilityTest, AFailedReadOfTheHistoryShowsOneAlertOnTheMainThread) {
    const std::vector<std::string> expected = {"提示|读取数据库失败,未创建数据库|确定"};
    // The history screen reads before the table exists.
    auto rows = HistorySqliteOperation::querryTable();
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(alerts(), expected);
    // Clears the alert already seen, so that the next check starts from none.
    platform::Application::shared().reset();

    // From a worker the alert waits for the main loop.
    std::thread worker([] { SqliteUtility().sumSqlQuerry("select sum(mediaSize) from LocalMedia"); });
    // Once joined, the failed read is over. An alert still absent is therefore waiting for the
    // main loop and not merely late.
    worker.join();
    EXPECT_TRUE(alerts().empty());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(alerts(), expected);
    platform::Application::shared().reset();

    // The dictionary and count readers fail silently.
    EXPECT_FALSE(SqliteUtility().querryTable("select * from LocalMedia"));
    EXPECT_EQ(SqliteUtility().querryTable3("select * from DownloadNewCount"), 0);
    // The loop is drained before looking, or an alert queued by the two reads would go unnoticed.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SqliteUtilityTest, AStatementWaitsForAnotherConnectionsWriteLock) {
    createDownloadTables();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so the insert below
    // meets a locked database.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is held for about 300 ms. The insert must wait that long and succeed, not give up
    // with a busy error.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });

    EXPECT_TRUE(SqliteUtility().InsertTable(kInsertTask, task("h1", "1.00")));

    // The thread uses the holder's handle, so it has to end before the connection is closed.
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(count("LocalMedia"), 1);
}

TEST_F(SqliteUtilityTest, ATransactionIsAppliedWhole) {
    createDownloadTables();
    // One object is kept for the whole test because the statements of a transaction must share a
    // connection.
    SqliteUtility db;
    auto insertTwo = [&db] {
        return db.InsertTable(kInsertTask, task("h1", "1.00")) && db.InsertTable(kInsertTask, task("h2", "2.00"));
    };
    // Both inserts succeed here; the false returned by the body is alone enough to roll them back.
    EXPECT_FALSE(db.runInTransaction([&] { return insertTwo() && false; }));
    EXPECT_EQ(count("LocalMedia"), 0);
    // A failing statement inside undoes the ones before it.
    EXPECT_FALSE(db.runInTransaction([&] { return insertTwo() && db.InsertTable(kInsertTask, task("h1", "1.00")); }));
    EXPECT_EQ(count("LocalMedia"), 0);
    // A transaction within a transaction is refused, and the outer one ends without rows.
    EXPECT_FALSE(db.runInTransaction([&] { return db.runInTransaction(insertTwo); }));
    EXPECT_EQ(count("LocalMedia"), 0);

    // The same keys go in at last. Had any earlier rollback left h1 or h2 behind, the primary key
    // would reject them now.
    EXPECT_TRUE(db.runInTransaction(insertTwo));
    EXPECT_EQ(count("LocalMedia"), 2);
    // The object goes back to one connection per operation.
    EXPECT_TRUE(db.DeleteARecorder("delete from LocalMedia where hashId = ?", {std::string("h1")}));
    EXPECT_EQ(count("LocalMedia"), 1);
}

}  // namespace
