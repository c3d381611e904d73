// DownloadDelegate: what a transfer (DownloadOperation) tells its task. Each
// callback is optional (an empty body here) and arrives on the main thread.
#pragma once

#include "download/DownloadFailure.h"

class DownloadDelegate {
public:
    virtual ~DownloadDelegate() = default;
    // The playlist is in place in the task folder.
    virtual void notifyM3u8DownloadComplete() {}
    // The segment stage ended with enough segments.
    virtual void notifymediaDownloadComplete() {}
    // One more segment is in place.
    virtual void notifyTsDownloadComplete() {}
    virtual void notifyDownloadPause() {}
    // The counts changed (both numbers are 0).
    virtual void UpdateDownloadProgress(float a, float b) {
        (void)a;
        (void)b;
    }
    // The stage cannot go on (a refused name or answer, a lost origin, a
    // full disk, a folder that cannot be made): the task fails for the
    // reason; the detail is for the log.
    virtual void notifyDownloadFailed(DownloadFailure failure, const char* detail) {
        (void)failure;
        (void)detail;
    }
};
