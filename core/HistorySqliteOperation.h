// HistorySqliteOperation: the play history, kept in the table PlayHistory of the
// client's database: one row per media item (keyed by mid) with the position at
// which to resume, at most kMaxRows rows, newest start time first. Rows travel
// as HistoryData records. A record without a mid is stored with a NULL mid and
// so is never matched by mid; it is found by its hash id like every row.
//
// Class operations only; each runs its own statements through SqliteUtility and
// may be called from any thread. SaveHistory reads, decides and writes inside
// one transaction, so concurrent saves neither lose rows nor pass the limit,
// and a save that fails leaves the table as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/HistoryData.h"

class SqliteUtility;

class HistorySqliteOperation {
public:
    using Records = std::vector<std::shared_ptr<HistoryData>>;

    static constexpr size_t kMaxRows = 100;

    // Creates PlayHistory when it is missing; true when the statement ran.
    static bool CreateTableIfNeed();

    // Every row, newest start time first. Nothing when the database cannot be
    // read; an empty list (and the read-failure alert) when the table is missing.
    static std::optional<Records> querryTable();

    // The first row whose hashId is the given one (after making sure the table
    // exists), or nullptr.
    static std::shared_ptr<HistoryData> FindPlayPosition(const std::string& hashId);

    // Stores the record of a play: replaces the row of the same mid, or inserts
    // a new row, first dropping the oldest row when the table is full. Nothing
    // is stored for a null record or one without a hash id. True when stored.
    static bool SaveHistory(const std::shared_ptr<HistoryData>& data);

    // Inserts the record as a new row.
    static bool InsertTable(const HistoryData& data);
    // Rewrites every field but mid of the row with the record's mid.
    static bool Updatetable(const HistoryData& data);
    // Sets startPlayTime, or playPositionTime, of the rows with the record's hashId.
    static bool UpdateStartPlayTime(const HistoryData& data);
    static bool UPdatePlayPositonTime(const HistoryData& data);

    // True when some record of the list has the record's mid (an empty mid
    // matches nothing).
    static bool IsExistTheRecorder(const HistoryData& data, const Records& list);

    // Deletes the row of the list's last record (the oldest of a newest-first
    // list). False for an empty list or when the statement fails.
    static bool deleteAnOldRecorder(const Records& list);

    // Deletes every row; true when the statement ran.
    static bool deleteAllRecorder();

private:
    // The operations above on a given connection, so SaveHistory can run them
    // inside its transaction.
    static std::optional<Records> readAll(SqliteUtility& db);
    static bool insertWith(SqliteUtility& db, const HistoryData& data);
    static bool updateWith(SqliteUtility& db, const HistoryData& data);
    static bool deleteOldestWith(SqliteUtility& db, const Records& list);
};
