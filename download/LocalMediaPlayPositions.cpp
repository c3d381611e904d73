// LocalMediaPlayPositions: local resume positions in the download store.
#include "download/LocalMediaPlayPositions.h"

#include "download/DownloadMediaWrap.h"
#include "download/DownloadSqliteOperation.h"

// Serves the player's position calls from the stored row of a download, found by hash id: a read
// returns the row's changeStateTime, a write loads the row, replaces that field and stores it.
std::optional<std::string> LocalMediaPlayPositions::FindPlayPosition(const std::string& hashId) {
    auto row = DownloadSqliteOperation::FindPlayPosition(hashId);
    if (!row) return std::nullopt;
    return row->changeStateTime();
}

bool LocalMediaPlayPositions::UPdatePlayLocalPositonTime(const std::string& hashId, const std::string& changeStateTime) {
    // The update takes a whole row, so it is loaded first; an unknown id returns false before any
    // write.
    auto row = DownloadSqliteOperation::FindPlayPosition(hashId);
    if (!row) return false;
    row->setChangeStateTime(changeStateTime);
    return DownloadSqliteOperation::UPdatePlayLocalPositonTime(*row);
}
