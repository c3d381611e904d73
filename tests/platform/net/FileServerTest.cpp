// FileServer with a real HTTP client and raw sockets: whole files and byte
// ranges, HEAD, 416, MIME types, an empty file, slow and oversized clients,
// refused bodies and methods, refused traversal, a taken port, a clean stop.
#include "platform/net/FileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

using test::TempDir;
using Clock = std::chrono::steady_clock;

// A plain TCP connection to the server, for what an HTTP client library will not send.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until `enough` says the bytes so far are a whole answer, the peer
    // closes, or `timeout` passes; `closed` tells whether the peer closed.
    template <typename Enough>
    std::string receive(Enough enough, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string got;
        const auto end = Clock::now() + timeout;
        while (!enough(got)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // One answer whose body is `bodySize` bytes long.
    std::string receiveAnswer(size_t bodySize) {
        return receive([bodySize](const std::string& got) {
            size_t end = got.find("\r\n\r\n");
            return end != std::string::npos && got.size() >= end + 4 + bodySize;
        });
    }
    bool waitForClose(std::chrono::milliseconds timeout) {
        receive([](const std::string&) { return false; }, timeout);
        return closed;
    }

    bool closed = false;

private:
    int fd_;
    bool connected_ = false;
};

std::string getRequest(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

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
        // Malformed ranges and other units: the whole file.
        {"bytes=abc", 200, content, ""},
        {"bytes=5-2", 200, content, ""},
        {"bytes=-", 200, content, ""},
        {"bytes=1-x", 200, content, ""},
        {"bytes 0-5", 200, content, ""},
        {"items=0-5", 200, content, ""},
        {"=0-5", 200, content, ""},
        {"bytes=99999999999999999999-", 200, content, ""},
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
    // Small bodies leave from memory, large ones from the file: both whole and in part.
    std::string large(300000, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
    dir.write("kelvaroVideo/abc/large.ts", large);
    for (const auto& [range, body] : {std::pair<std::string, std::string>{"", large},
                                      {"bytes=1000-", large.substr(1000)},
                                      {"bytes=100-40099", large.substr(100, 40000)}}) {
        SCOPED_TRACE(range);
        auto res = get("/abc/large.ts", range);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, range.empty() ? 200 : 206);
        EXPECT_TRUE(res->body == body);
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
                           "/abc", "/", "/abc/./seg0.ts", "/abc/seg0.ts%00.png", "/abc%5c..%5c..%5coutside.txt",
                           "/escape/../outside.txt", "/dev/null"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        auto res = get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
    }
    EXPECT_EQ(get("/abc//seg0.ts")->status, 200);
    // A FIFO or a folder is no file; a symlink that stays inside is followed.
    ASSERT_EQ(::mkfifo((root / "abc/pipe.ts").c_str(), 0644), 0);
    EXPECT_EQ(get("/abc/pipe.ts")->status, 404);
    std::filesystem::create_symlink("seg0.ts", root / "abc/link.ts");
    auto linked = get("/abc/link.ts");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->status, 200);
    EXPECT_EQ(linked->body, content);
}

TEST_F(FileServerTest, EmptyFileAnswersLengthZeroAndKeepsTheConnection) {
    dir.write("kelvaroVideo/abc/empty.ts", "");
    RawConnection c(server->port());
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.send(getRequest("/abc/empty.ts")));
    std::string first = c.receiveAnswer(0);
    EXPECT_EQ(first.rfind("HTTP/1.1 200", 0), 0u) << first;
    EXPECT_NE(first.find("Content-Length: 0\r\n"), std::string::npos) << first;
    // A range of an empty file is unsatisfiable.
    ASSERT_TRUE(c.send("GET /abc/empty.ts HTTP/1.1\r\nHost: x\r\nRange: bytes=0-\r\n\r\n"));
    std::string second = c.receiveAnswer(0);
    EXPECT_EQ(second.rfind("HTTP/1.1 416", 0), 0u) << second;
    EXPECT_NE(second.find("Content-Range: bytes */0"), std::string::npos);
    ASSERT_TRUE(c.send(getRequest("/abc/seg0.ts")));
    std::string third = c.receiveAnswer(content.size());
    EXPECT_EQ(third.substr(third.size() - content.size()), content);
    EXPECT_FALSE(c.closed);
}

TEST_F(FileServerTest, SlowClientsDoNotHoldUpOthers) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    const std::string request = getRequest("/abc/seg0.ts");
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(slow.back()->connected());
    }
    // Each slow client sends its headers a byte at a time, while a 51st one
    // fetches its segments between those bytes.
    for (size_t byte = 0; byte < 5; ++byte) {
        for (auto& c : slow) ASSERT_TRUE(c->send(request.substr(byte, 1)));
        const auto before = Clock::now();
        for (int i = 0; i < 3; ++i) {
            auto res = get("/abc/seg0.ts");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->body, content);
        }
        EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(500));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The slow ones are answered once their headers are whole.
    for (auto& c : slow) ASSERT_TRUE(c->send(request.substr(5)));
    for (auto& c : slow) EXPECT_NE(c->receiveAnswer(content.size()).find(content), std::string::npos);
}

// A server of one file, "/a.ts" ("abc"), with its connection time-out.
class FileServerTimeoutTest : public ::testing::Test {
protected:
    void start(std::chrono::seconds timeout) {
        dir.write("root/a.ts", "abc");
        server.setConnectionTimeout(timeout);
        ASSERT_TRUE(server.start());
    }
    TempDir dir;
    FileServer server{dir.path() / "root", 0};
};

TEST_F(FileServerTimeoutTest, IdleConnectionIsClosedAfterTheTimeOut) {
    start(std::chrono::seconds(1));
    RawConnection idle(server.port());
    ASSERT_TRUE(idle.send("GET /a.ts HT"));
    const auto before = Clock::now();
    EXPECT_TRUE(idle.waitForClose(std::chrono::seconds(4)));
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(500));
}

TEST_F(FileServerTimeoutTest, HeadersTricklingInAreCutOffAtTheTimeOut) {
    start(std::chrono::seconds(1));
    RawConnection slow(server.port());
    const std::string request = getRequest("/a.ts");
    const auto before = Clock::now();
    // A byte every 200 ms is never idle for the time-out, but its headers
    // would take about 8 s.
    for (char byte : request) {
        if (!slow.send(std::string(1, byte)) || slow.waitForClose(std::chrono::milliseconds(200))) break;
    }
    EXPECT_TRUE(slow.closed || slow.waitForClose(std::chrono::seconds(1)));
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(2500));
}

TEST_F(FileServerTimeoutTest, AServerFullOfSlowConnectionsStillServesANewOne) {
    // Each connection takes two descriptors in this process.
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GE(files.rlim_cur, 2200u);
    start(std::chrono::seconds(60));
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 1000; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->connected() && slow.back()->send("G"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every one of them holds a slot
    for (int i = 0; i < 2; ++i) {
        RawConnection player(server.port());
        ASSERT_TRUE(player.send(getRequest("/a.ts")));
        const auto before = Clock::now();
        EXPECT_NE(player.receiveAnswer(3).find("\r\n\r\nabc"), std::string::npos);
        EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
    }
    // The room was made by closing the slow connections that waited longest.
    EXPECT_TRUE(slow[0]->waitForClose(std::chrono::seconds(2)));
    EXPECT_FALSE(slow.back()->waitForClose(std::chrono::milliseconds(100)));
}

TEST_F(FileServerTest, OversizedHeadersBodiesAndOtherMethodsAreRefused) {
    {
        RawConnection big(server->port());
        std::string request = "GET /abc/seg0.ts HTTP/1.1\r\nHost: x\r\n";
        const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
        bool sent = big.send(request);
        for (int i = 0; sent && i < 1000; ++i) sent = big.send(line);  // about 1 MB
        std::string answer = big.receive([](const std::string&) { return false; }, std::chrono::seconds(3));
        EXPECT_TRUE(answer.empty() || answer.find(" 431 ") != std::string::npos) << answer.substr(0, 100);
        EXPECT_TRUE(big.closed || !sent);
    }
    struct Case {
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"POST /abc/seg0.ts HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "413"},
        {"GET /abc/seg0.ts HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\nabc", "413"},
        {"PUT /abc/new.ts HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", "413"},
        {"DELETE /abc/seg0.ts HTTP/1.1\r\nHost: x\r\n\r\n", "405"},
        {"OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n", "405"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 20));
        RawConnection conn(server->port());
        ASSERT_TRUE(conn.send(c.request));
        std::string answer = conn.receive([](const std::string& got) { return got.find("\r\n\r\n") != std::string::npos; });
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status);
    }
    EXPECT_FALSE(std::filesystem::exists(root / "abc/new.ts"));
    auto res = get("/abc/seg0.ts");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, content);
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
