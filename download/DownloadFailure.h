// DownloadFailure: why a download task failed (state 5). The list row says
// it in place of "下载失败", and a failure of the transfer or the disk lets
// the row's command button continue the task from what it already has. The
// reason lives while the app runs; the store keeps the state only, so a task
// read back failed at launch has no known reason.
#pragma once

enum class DownloadFailure {
    None,              // not failed, or no reason known
    ConnectionLost,    // the origin could not be reached or closed mid-answer
    TimedOut,          // no progress within the time-out, after every retry
    Refused,           // an answer other than 200 and 206
    EmptyPlaylist,     // the playlist names no segment
    PlaylistTooLarge,  // the playlist is larger than a playlist may be
    UnsafeName,        // a name is not one plain file name
    DiskFull,          // no room left for the task's files
    FileError,         // a file of the task could not be made or written
};
