// HistorySqliteOperation: the statements of the play-history table and the save
// that keeps one row per media item and at most kMaxRows rows.
#include "core/HistorySqliteOperation.h"

#include "core/SqliteUtility.h"

namespace {

// A record's mid as bound: NULL when the record has none, so rows without a
// media id never collide on the primary key.
SqliteStatement::Binding midBinding(const std::string& mid) {
    if (mid.empty()) {
        return std::monostate{};
    }
    return mid;
}

}  // namespace

bool HistorySqliteOperation::CreateTableIfNeed() {
    // The primary key on mid is what holds the table to one row per media item. Both time columns
    // are text, so SQLite compares them character by character.
    return SqliteUtility().createTable(
        "CREATE TABLE IF NOT EXISTS PlayHistory(hashId VARCHAR(200) , mediaName VARCHAR(200),mid "
        "VARCHAR(64)PRIMARY KEY,    plk VARCHAR(300),purl VARCHAR(300),startPlayTime "
        "VARCHAR(64),playPositionTime VARCHAR(64));");
}

std::optional<HistorySqliteOperation::Records> HistorySqliteOperation::readAll(SqliteUtility& db) {
    // SaveHistory relies on this order: the last record is the one it drops when the table is
    // full. As the column is text, start times must be written so that their text order is their
    // time order.
    return db.querryTable1("select * from PlayHistory order by startPlayTime DESC");
}

std::optional<HistorySqliteOperation::Records> HistorySqliteOperation::querryTable() {
    SqliteUtility db;
    return readAll(db);
}

std::shared_ptr<HistoryData> HistorySqliteOperation::FindPlayPosition(const std::string& hashId) {
    CreateTableIfNeed();
    auto rows = SqliteUtility().querryTable1("select * from PlayHistory where hashId = ?", {hashId});
    // A failed read and a search without a match both end as nullptr; the caller cannot tell them
    // apart.
    if (!rows || rows->empty()) {
        return nullptr;
    }
    return rows->front();
}

bool HistorySqliteOperation::SaveHistory(const std::shared_ptr<HistoryData>& data) {
    // The table is made before the transaction opens, so that the read inside it finds a table
    // even on the first save.
    CreateTableIfNeed();
    if (!data || data->hashId.empty()) {
        return false;
    }
    SqliteUtility db;
    // Every step inside uses this same connection, because a statement sent through another
    // SqliteUtility would not belong to the transaction.
    return db.runInTransaction([&db, &data] {
        const auto rows = readAll(db);
        if (!rows) {
            return false;
        }
        // This is tested before the limit, since an update adds no row: saving a known mid into a
        // table of 100 rows drops nothing.
        if (IsExistTheRecorder(*data, *rows)) {
            return updateWith(db, *data);
        }
        // With 99 rows the insert follows directly and makes 100. With 100 the oldest goes first,
        // and if that deletion fails nothing is inserted.
        if (rows->size() >= kMaxRows && !deleteOldestWith(db, *rows)) {
            return false;
        }
        return insertWith(db, *data);
    });
}

bool HistorySqliteOperation::insertWith(SqliteUtility& db, const HistoryData& data) {
    // The primary key refuses a mid that is already present, so a known item has to go through the
    // update instead.
    return db.InsertTable(
        "insert into PlayHistory(hashId, mediaName, mid, plk, purl, startPlayTime, playPositionTime) "
        "values(?, ?, ?, ?, ?, ?, ?)",
        {data.hashId, data.mediaName, midBinding(data.mid), data.plk, data.purl, data.startPlayTime,
         data.playPositionTime});
}

bool HistorySqliteOperation::InsertTable(const HistoryData& data) {
    SqliteUtility db;
    return insertWith(db, data);
}

bool HistorySqliteOperation::updateWith(SqliteUtility& db, const HistoryData& data) {
    // In SQL "mid = NULL" is never true, so a record without a mid changes no row here.
    // SaveHistory inserts such records, as IsExistTheRecorder answers false for them.
    return db.UpdataTable(
        "update PlayHistory set mediaName = ?, hashId = ?, plk = ?, purl = ?, startPlayTime = ?, "
        "playPositionTime = ? where mid = ?",
        {data.mediaName, data.hashId, data.plk, data.purl, data.startPlayTime, data.playPositionTime,
         midBinding(data.mid)});
}

bool HistorySqliteOperation::Updatetable(const HistoryData& data) {
    SqliteUtility db;
    return updateWith(db, data);
}

bool HistorySqliteOperation::UpdateStartPlayTime(const HistoryData& data) {
    // A new start time also moves the row within the newest-first order, and with it which row is
    // dropped next.
    return SqliteUtility().UpdataTable("update PlayHistory set startPlayTime = ? where hashId = ?",
                                       {data.startPlayTime, data.hashId});
}

bool HistorySqliteOperation::UPdatePlayPositonTime(const HistoryData& data) {
    return SqliteUtility().UpdataTable("update PlayHistory set playPositionTime = ? where hashId = ?",
                                       {data.playPositionTime, data.hashId});
}

bool HistorySqliteOperation::IsExistTheRecorder(const HistoryData& data, const Records& list) {
    if (data.mid.empty()) {
        return false;
    }
    for (const auto& record : list) {
        if (record && record->mid == data.mid) {
            return true;
        }
    }
    return false;
}

bool HistorySqliteOperation::deleteOldestWith(SqliteUtility& db, const Records& list) {
    // The list must be newest first, as readAll gives it, for the last record to be the oldest.
    if (list.empty() || !list.back()) {
        return false;
    }
    // The one row of that record: its mid when it has one (the key), else the
    // rows without a mid that share its hash id.
    const HistoryData& oldest = *list.back();
    // IS matches NULL with NULL, where "=" would match nothing. An oldest record with an empty mid
    // binds NULL and is still deleted, so the table can make room.
    return db.DeleteARecorder("delete from PlayHistory where hashId = ? and mid IS ?",
                              {oldest.hashId, midBinding(oldest.mid)});
}

bool HistorySqliteOperation::deleteAnOldRecorder(const Records& list) {
    // The choice rests on the caller's list, which is not read again here.
    SqliteUtility db;
    return deleteOldestWith(db, list);
}

bool HistorySqliteOperation::deleteAllRecorder() { return SqliteUtility().DeleteARecorder("delete from PlayHistory"); }
