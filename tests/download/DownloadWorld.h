// DownloadWorld: the small world the download engine's tests run in: the
// client world (fresh home, manual clock, Wi-Fi, the loopback origin) with
// workers run inline, a manager of its own, HLS items served by the origin
// (a playlist and small random segments per hash id), and peeks at the
// stored rows, the video folder and the alerts on screen.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Service/MediaInfo.h"
#include "core/SqliteUtility.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/FileOperation.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Workers.h"
#include "platform/ui/AlertView.h"
#include "tests/core/ClientWorld.h"

class DownloadWorld : public ClientWorld {
protected:
    void SetUp() override {
        ClientWorld::SetUp();
        platform::Workers::setInline(true);
        manager = DownloadManager::create(0);
        manager->loadAllDownloadTask();
    }

    void TearDown() override {
        EXPECT_TRUE(platform::Workers::drain(10));
        manager.reset();
        platform::Workers::setInline(false);
        ClientWorld::TearDown();
    }

    // Serves "/v/<hashId>/index.m3u8" listing `names` (seg0.ts, seg1.ts, ...
    // when empty) and a random body of `bytes` for each; returns the item to add.
    MediaInfo serveItem(const std::string& hashId, int segments, size_t bytes = 4096,
                        std::vector<std::string> names = {}) {
        if (names.empty())
            for (int i = 0; i < segments; ++i) names.push_back("seg" + std::to_string(i) + ".ts");
        std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n";
        size_t total = 0;
        std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(hashId)));
        for (const auto& name : names) {
            playlist += "#EXTINF:10,\n" + name + "\n";
            std::string body(bytes, '\0');
            for (auto& c : body) c = static_cast<char>(random());
            origin.serve("/v/" + hashId + "/" + name, body, "video/mp2t");
            segmentBodies[hashId][name] = body;
            total += bytes;
        }
        playlist += "#EXT-X-ENDLIST\n";
        origin.serve("/v/" + hashId + "/index.m3u8", playlist, "application/vnd.apple.mpegurl");
        playlists[hashId] = playlist;
        MediaInfo info;
        info.setHashid(hashId);
        info.setMedianame("影片" + hashId);
        info.setMovieid("m-" + hashId);
        info.setMediaType("movie");
        info.setDownloadUrl(origin.url("/v/" + hashId + "/index.m3u8"));
        info.setMediaSize(static_cast<float>(total));
        return info;
    }

    std::shared_ptr<DownloadMediaWrap> task(const std::string& hashId) const {
        return manager->getMediaObjFromWrapList(hashId);
    }
    // Runs the main loop until the listed task has the state.
    bool waitForState(const std::string& hashId, int state, double seconds = 10) {
        return waitFor([&] { auto t = task(hashId); return t && t->downloadState() == state; }, seconds);
    }

    // One column of the stored row of a hash id as text; "(no row)" without one.
    std::string stored(const std::string& hashId, const std::string& column) const {
        auto rows = SqliteUtility().querryTable("select * from LocalMedia where hashId = ?", {hashId});
        if (!rows || rows->empty()) return "(no row)";
        const platform::Value* v = platform::value::find(rows->front(), column);
        return v && v->is_string() ? v->get<std::string>() : "(no column)";
    }

    std::filesystem::path taskFolder(const std::string& hashId) const {
        return FileOperation::videoFolder() / hashId;
    }
    // True when the task folder holds exactly the playlist and every segment
    // byte for byte as the origin serves them.
    ::testing::AssertionResult folderMatchesOrigin(const std::string& hashId) const {
        auto names = FileOperation::GetAllFiles(taskFolder(hashId));
        if (!names) return ::testing::AssertionFailure() << "no folder for " << hashId;
        const auto& bodies = segmentBodies.at(hashId);
        if (names->size() != bodies.size() + 1)
            return ::testing::AssertionFailure() << names->size() << " files for " << bodies.size() << " segments";
        if (platform::Files::read(taskFolder(hashId) / "index.m3u8") != playlists.at(hashId))
            return ::testing::AssertionFailure() << "the playlist differs";
        for (const auto& [name, body] : bodies)
            if (platform::Files::read(taskFolder(hashId) / name) != body)
                return ::testing::AssertionFailure() << name << " differs";
        return ::testing::AssertionSuccess();
    }

    // The segment names requested for a hash id, in order of arrival.
    std::vector<std::string> segmentRequests(const std::string& hashId) const {
        std::vector<std::string> names;
        const std::string prefix = "/v/" + hashId + "/";
        for (const auto& r : origin.requests())
            if (r.path.starts_with(prefix) && r.path.ends_with(".ts")) names.push_back(r.path.substr(prefix.size()));
        return names;
    }

    // The text of each alert on screen: its message, or its title when it has none.
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> out;
        for (const auto& panel : platform::Application::shared().presentedPanels())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(panel))
                out.push_back(alert->message().empty() ? alert->title() : alert->message());
        return out;
    }

    std::shared_ptr<DownloadManager> manager;
    std::map<std::string, std::map<std::string, std::string>> segmentBodies;
    std::map<std::string, std::string> playlists;
};
