// FileServer with a real HTTP client: whole files and byte ranges, HEAD, 416,
// MIME types, refused traversal, a taken port, and a clean stop.
#include "platform/net/FileServer.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

using test::TempDir;

class FileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() / "kelvaroVideo";
        dir.write("kelvaroVideo/abc/seg0.ts", content);
        dir.write("kelvaroVideo/abc/index.m3u8", "#EXTM3U\nseg0.ts\n");
        dir.write("outside.txt", "secret");
        std::filesystem::create_directory_symlink(dir.path(), root / "escape");
        server = std::make_unique<FileServer>(root, 0);
        ASSERT_TRUE(server->start());
        http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        http->set_keep_alive(true);
    }

    httplib::Result get(const std::string& path, const std::string& range = "") {
        httplib::Headers headers;
        if (!range.empty()) headers.emplace("Range", range);
        return http->Get(path.c_str(), headers);
    }

    const std::string content = "0123456789abcdefghij";  // 20 bytes
    TempDir dir;
    std::filesystem::path root;
    std::unique_ptr<FileServer> server;
    std::unique_ptr<httplib::Client> http;
};

TEST_F(FileServerTest, ServesWholeFilesAndSingleByteRanges) {
    struct Case {
        const char* range;
        int status;
        std::string body;
        std::string contentRange;
    };
    const Case cases[] = {
        {"", 200, content, ""},
        {"bytes=0-9", 206, "0123456789", "bytes 0-9/20"},
        {"bytes=15-", 206, "fghij", "bytes 15-19/20"},
        {"bytes=-3", 206, "hij", "bytes 17-19/20"},
        {"bytes=-50", 206, content, "bytes 0-19/20"},
        {"bytes=18-1000", 206, "ij", "bytes 18-19/20"},
        {"bytes=20-", 416, "", "bytes */20"},
        {"bytes=-0", 416, "", "bytes */20"},
        {"bytes=0-1,5-6", 200, content, ""},  // several ranges: the whole file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        auto res = get("/abc/seg0.ts", c.range);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
        if (c.status != 416) {
            EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp2t");
        }
    }
    auto playlist = get("/abc/index.m3u8");
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->get_header_value("Content-Type"), "application/vnd.apple.mpegurl");
    EXPECT_EQ(playlist->body, "#EXTM3U\nseg0.ts\n");
}

TEST_F(FileServerTest, HeadAnswersTheHeadersWithoutABody) {
    auto res = http->Head("/abc/seg0.ts");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Length"), "20");
    EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp2t");
    EXPECT_TRUE(res->body.empty());
    EXPECT_EQ(http->Head("/abc/nothing.ts")->status, 404);
}

TEST_F(FileServerTest, NothingOutsideTheDocumentRootIsServed) {
    const char* paths[] = {"/../outside.txt", "/abc/../../outside.txt", "/%2e%2e/outside.txt",
                           "/abc/%2E%2E/%2E%2E/outside.txt", "/escape/outside.txt", "/abc/..%2f..%2foutside.txt",
                           "/abc", "/", "/abc/./seg0.ts"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        auto res = get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
    }
    EXPECT_EQ(get("/abc//seg0.ts")->status, 200);
}

TEST_F(FileServerTest, TakenPortFailsCleanlyAndStopEndsServing) {
    FileServer second(root, server->port());
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.isRunning());
    EXPECT_EQ(get("/abc/seg0.ts")->status, 200);  // the first one still serves

    FileServer noRoot(dir.path() / "missing", 0);
    EXPECT_FALSE(noRoot.start());

    int port = server->port();
    server->stop();
    server->stop();
    EXPECT_FALSE(server->isRunning());
    httplib::Client after("127.0.0.1", port);
    EXPECT_FALSE(after.Get("/abc/seg0.ts"));
    // The port is free again for a new server.
    FileServer again(root, port);
    EXPECT_TRUE(again.start());
}

}  // namespace
}  // namespace platform
