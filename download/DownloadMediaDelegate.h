// DownloadMediaDelegate: what a download task tells the list row that shows
// it. Called on the main thread.
#pragma once

class DownloadMediaDelegate {
public:
    virtual ~DownloadMediaDelegate() = default;
    // The task's state changed.
    virtual void downloadStateChange() {}
};
