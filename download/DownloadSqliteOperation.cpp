// DownloadSqliteOperation: LocalMedia and DownloadNewCount statements.
#include "download/DownloadSqliteOperation.h"

#include <cmath>
#include <cstdio>

#include "core/SqliteUtility.h"
#include "download/DownloadMediaWrap.h"
#include "platform/device/Log.h"
#include "platform/foundation/Value.h"

using namespace platform;

namespace {

// The writes bind a task's values to one SQL statement and pass the result through reported(),
// which logs a failure; they run on a temporary SqliteUtility, except UpdateProgress, which uses
// the connection it is given. InsertTable and the three readers run the CREATE statements first,
// while the updates and the delete expect the tables to exist. Sizes and the state are stored as
// text, and querryTable turns them back into numbers with numberOf. hashId is the primary key, so
// a second insert for the same task fails instead of replacing the row.
constexpr const char* kCreateLocalMedia =
    " CREATE TABLE  IF NOT EXISTS LocalMedia (hashId VARCHAR(200) PRIMARY KEY  NOT NULL ,mediaName VARCHAR NOT NULL "
    ",mediaID VARCHAR NOT NULL ,mediaType VARCHAR,downloadTsUrl VARCHAR(300),downloadM3u8Url "
    "VARCHAR(300),downloadState VARCHAR NOT NULL ,downTSCount INTEGER,tsCountForM3u8 INTEGER,localDirName "
    "VARCHAR,startDownloadTime VARCHAR,changeStateTime VARCHAR,mediaSize VARCHAR,downloadSize VARCHAR,downloadPercent "
    "FLOAT, m3u8FileName VARCHAR,imageUrl VARCHAR,pUrl VARCHAR)";
constexpr const char* kCreateDownloadNewCount =
    "CREATE TABLE  IF NOT EXISTS DownloadNewCount (name VARCHAR(200) PRIMARY KEY  NOT NULL,count INTEGER NOT NULL  "
    "DEFAULT 0)";
// Used by a reader that goes by column position and by one that goes by name. Reordering the
// columns of kCreateLocalMedia would shift the fields of the first and leave the second
// unaffected.
constexpr const char* kSelectAll = "select * from LocalMedia";

// Hands ok back unchanged, so a statement can be wrapped in it and returned in one expression.
bool reported(bool ok, const char* what, const std::string& hashId) {
    if (!ok) Log::logger()->error("download store: {} failed for task \"{}\"", what, hashId);
    return ok;
}

// A missing key and a value that is not a string both give an empty text, so get is not called on
// a value of another type.
std::string textOf(const Value& row, const char* key) {
    const Value* v = value::find(row, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// The conversion goes through text: "12.50" gives 12.5, and an empty or unreadable text gives 0,
// since atof reports no error.
double numberOf(const Value& row, const char* key) { return std::atof(textOf(row, key).c_str()); }

}  // namespace

// 1536 becomes "1536.00". The largest float has 39 digits before the point, so 64 bytes hold the
// sign, the digits, two decimals and the terminator.
std::string DownloadSqliteOperation::sizeText(float bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes));
    return text;
}

// Scales, rounds to a whole number and scales back: 0.126 becomes 12.6, then 13, then 0.13. A
// fraction of 0.996 is stored as 1, so a stored 1 does not prove that the last segment has
// arrived.
double DownloadSqliteOperation::storedPercent(float fraction) {
    return std::round(static_cast<double>(fraction) * 100.0) / 100.0;
}

bool DownloadSqliteOperation::CreateTableIfNeed() {
    return SqliteUtility().createTable(kCreateLocalMedia) && SqliteUtility().createTable(kCreateDownloadNewCount);
}

bool DownloadSqliteOperation::InsertTable(const DownloadMediaWrap& t) {
    // The values follow the order of the column list, one for each placeholder; swapping two texts
    // would file them under the wrong columns without an SQL error. The state is bound as text
    // because its column is VARCHAR, the two counts as 64-bit integers.
    const bool ok =
        CreateTableIfNeed() &&
        SqliteUtility().InsertTable(
            "insert into LocalMedia(hashId, mediaName, mediaID, mediaType, downloadTsUrl, downloadM3u8Url, "
            "downloadState, downTSCount, tsCountForM3u8, localDirName, startDownloadTime, changeStateTime, mediaSize, "
            "downloadSize, downloadPercent, m3u8FileName, imageUrl, pUrl) "
            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {t.hashId(), t.mediaName(), t.mediaID(), t.mediaType(), t.downloadTsUrl(), t.downloadM3u8Url(),
             std::to_string(t.downloadState()), int64_t{t.downTSCount()}, int64_t{t.tsCountForM3u8()},
             t.localDirName(), t.startDownloadTime(), t.changeStateTime(), sizeText(t.mediaSize()),
             sizeText(t.downloadSize()), storedPercent(t.downloadPercent()), t.m3u8FileName(), t.imageUrl(),
             t.pUrl()});
    return reported(ok, "insert", t.hashId());
}

bool DownloadSqliteOperation::UpdateTsCountForM3u8(const DownloadMediaWrap& t) {
    return reported(SqliteUtility().UpdataTable("update LocalMedia set tsCountForM3u8 = ? where hashId = ?",
                                                {int64_t{t.tsCountForM3u8()}, t.hashId()}),
                    "segment total", t.hashId());
}

bool DownloadSqliteOperation::UpdateDownTSCount(const DownloadMediaWrap& t) {
    return reported(SqliteUtility().UpdataTable("update LocalMedia set downTSCount = ? where hashId = ?",
                                                {int64_t{t.downTSCount()}, t.hashId()}),
                    "segment count", t.hashId());
}

bool DownloadSqliteOperation::UpdateStateAndChangeTime(const DownloadMediaWrap& t) {
    return reported(SqliteUtility().UpdataTable("update LocalMedia set downloadState = ? where hashId = ?",
                                                {std::to_string(t.downloadState()), t.hashId()}),
                    "state", t.hashId());
}

bool DownloadSqliteOperation::UPdateDownloadPercent(const DownloadMediaWrap& t) {
    return reported(
        SqliteUtility().UpdataTable("update LocalMedia set downloadSize = ?, downloadPercent = ? where hashId = ?",
                                    {sizeText(t.downloadSize()), storedPercent(t.downloadPercent()), t.hashId()}),
        "progress", t.hashId());
}

// Taking the connection from the caller lets the updates join the transaction that
// DownloadProgressWriter::run opens around a batch; a connection opened here would stand outside
// it. One statement for the three columns keeps a row's count, size and fraction in step.
bool DownloadSqliteOperation::UpdateProgress(SqliteUtility& db, const std::string& hashId, int64_t count, float size,
                                             float percent) {
    return reported(db.UpdataTable(
                        "update LocalMedia set downTSCount = ?, downloadSize = ?, downloadPercent = ? where hashId = ?",
                        {count, sizeText(size), storedPercent(percent), hashId}),
                    "progress", hashId);
}

bool DownloadSqliteOperation::UPdatePlayLocalPositonTime(const DownloadMediaWrap& t) {
    return reported(SqliteUtility().UpdataTable("update LocalMedia set changeStateTime = ? where hashId = ?",
                                                {t.changeStateTime(), t.hashId()}),
                    "play position", t.hashId());
}

std::shared_ptr<DownloadMediaWrap> DownloadSqliteOperation::FindPlayPosition(const std::string& hashId) {
    CreateTableIfNeed();
    auto rows = SqliteUtility().querryTable2("select * from LocalMedia where hashId = ?", {hashId});
    // The primary key allows at most one match, so the first row is the whole answer.
    return rows.empty() ? nullptr : rows.front();
}

std::vector<std::shared_ptr<DownloadMediaWrap>> DownloadSqliteOperation::querryDownloadRecoder() {
    CreateTableIfNeed();
    return SqliteUtility().querryTable2(kSelectAll);
}

std::optional<std::vector<std::shared_ptr<DownloadMediaWrap>>> DownloadSqliteOperation::querryTable() {
    CreateTableIfNeed();
    auto rows = SqliteUtility().querryTable(kSelectAll);
    // A failed query stays distinct from an empty table, nullopt against an empty vector, so a
    // caller can tell an unreadable database from one without tasks.
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<DownloadMediaWrap>> tasks;
    for (const Value& row : *rows) {
        auto t = std::make_shared<DownloadMediaWrap>();
        t->setHashId(textOf(row, "hashId"));
        t->setMediaName(textOf(row, "mediaName"));
        t->setMediaID(textOf(row, "mediaID"));
        t->setMediaType(textOf(row, "mediaType"));
        t->setDownloadTsUrl(textOf(row, "downloadTsUrl"));
        t->setDownloadM3u8Url(textOf(row, "downloadM3u8Url"));
        // The numeric columns all take the same path through text: a state stored as "3" is read
        // as 3.0 and cut to 3, and a missing one becomes 0.
        t->setDownloadState(static_cast<int>(numberOf(row, "downloadState")));
        t->setDownTSCount(static_cast<int>(numberOf(row, "downTSCount")));
        t->setTsCountForM3u8(static_cast<int>(numberOf(row, "tsCountForM3u8")));
        t->setLocalDirName(textOf(row, "localDirName"));
        t->setStartDownloadTime(textOf(row, "startDownloadTime"));
        t->setChangeStateTime(textOf(row, "changeStateTime"));
        t->setMediaSize(static_cast<float>(numberOf(row, "mediaSize")));
        t->setDownloadSize(static_cast<float>(numberOf(row, "downloadSize")));
        t->setDownloadPercent(static_cast<float>(numberOf(row, "downloadPercent")));
        t->setM3u8FileName(textOf(row, "m3u8FileName"));
        t->setImageUrl(textOf(row, "imageUrl"));
        t->setPUrl(textOf(row, "pUrl"));
        tasks.push_back(std::move(t));
    }
    return tasks;
}

bool DownloadSqliteOperation::deleteRecorder(const DownloadMediaWrap& t) {
    return reported(SqliteUtility().DeleteARecorder("delete from LocalMedia where hashId = ?", {t.hashId()}),
                    "delete", t.hashId());
}

bool DownloadSqliteOperation::UpdatetableDownloadNewCount(int count) {
    return reported(SqliteUtility().UpdataTable("update DownloadNewCount set count = ? where name = ?",
                                                {int64_t{count}, std::string("download")}),
                    "new-task count", "download");
}
