// FakeDownloadManager: a download manager for the screens' tests, without
// tasks: it counts what the screens ask of it and answers the unfinished
// count it is given.
#pragma once

#include <atomic>
#include <vector>

#include "core/DownloadManagerPort.h"

struct FakeDownloadManager : DownloadManagerPort {
    void loadAllDownloadTask() override {}
    void applicationWillEnterForegroundcontinueDownload() override {}
    void netWorkChangeTo3G() override {}
    void applicationDidEnterBackgroundBlockDownload() override {}
    void pauseAllDownload() override { ++pauses; }
    bool startHttpServer() override {
        ++serverStarts;
        return serverListens;
    }
    int countNoCompletedTask() override {
        noCompletedTaskCount().set(unfinished);
        return unfinished;
    }
    void SetNewTaskCountValue(int count) override {
        newTaskCounts.push_back(count);
        DownloadManagerPort::SetNewTaskCountValue(count);
    }

    std::atomic<int> unfinished{0};
    std::vector<int> newTaskCounts;
    int pauses = 0;
    int serverStarts = 0;
    bool serverListens = true;  // false: its port is held by another program
};
