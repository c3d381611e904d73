// DownloadSqliteOperation: the download tasks in the client's database: one
// LocalMedia row per task, and the one-row table DownloadNewCount with the
// count of tasks added since the download page was last opened. Every value
// is bound, never spliced into a statement. Writes answer whether they
// succeeded and log a failure, so a caller never mistakes a lost write for a
// stored one. Class operations only; each statement opens its own connection
// (SqliteUtility), so any thread may call them; the progress is written on
// the connection its writer keeps (DownloadProgressWriter).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DownloadMediaWrap;
class SqliteUtility;

class DownloadSqliteOperation {
public:
    DownloadSqliteOperation() = delete;

    // Both CREATE statements (DownloadNewCount only when LocalMedia's ran).
    static bool CreateTableIfNeed();
    // Creates the tables, then inserts the task's row with its 18 columns.
    static bool InsertTable(const DownloadMediaWrap& task);
    // Each sets only the columns named, in the row of the task's hash id.
    static bool UpdateTsCountForM3u8(const DownloadMediaWrap& task);
    static bool UpdateDownTSCount(const DownloadMediaWrap& task);
    static bool UpdateStateAndChangeTime(const DownloadMediaWrap& task);  // the state only
    static bool UPdateDownloadPercent(const DownloadMediaWrap& task);    // downloadSize, downloadPercent
    // downTSCount, downloadSize and downloadPercent of a row at once (the
    // progress of a running download), on the writer's connection.
    static bool UpdateProgress(SqliteUtility& db, const std::string& hashId, int64_t count, float size,
                               float percent);
    static bool UPdatePlayLocalPositonTime(const DownloadMediaWrap& task);  // changeStateTime
    // The row of a hash id as a new task; nothing when there is none.
    static std::shared_ptr<DownloadMediaWrap> FindPlayPosition(const std::string& hashId);
    // Every row as a new task, read by column position (empty on failure).
    static std::vector<std::shared_ptr<DownloadMediaWrap>> querryDownloadRecoder();
    // Every row as a new task, read by column name; nothing when the query fails.
    static std::optional<std::vector<std::shared_ptr<DownloadMediaWrap>>> querryTable();
    // Deletes the task's row; true when the statement ran.
    static bool deleteRecorder(const DownloadMediaWrap& task);
    // The count of the "download" row (a missing row is not created).
    static bool UpdatetableDownloadNewCount(int count);

    // The texts the row holds for sizes ("%.2f") and the stored fraction
    // (rounded to two decimals).
    static std::string sizeText(float bytes);
    static double storedPercent(float fraction);
};
