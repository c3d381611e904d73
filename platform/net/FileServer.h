// The in-app HTTP file server (libmicrohttpd) through which downloaded videos are
// played: it serves one document root on a listening address and port (the app
// uses 127.0.0.1:12345; port 0 picks a free one). GET and HEAD, single byte
// ranges (206, or 416 with "bytes */N" when unsatisfiable; a malformed range or
// several ranges answer the whole file), keep-alive, HLS MIME types; nothing
// outside the document root is served (no "..", no symlink leading out).
// Requests are answered by a small pool of event-loop threads (epoll), so slow
// clients take no thread each; small bodies leave with their headers in one
// send, larger ones by sendfile from the file itself.
// A connection idle longer than the time-out is closed, and so is one that
// takes longer than the time-out to send a request's headers, bytes trickling
// or not; at the limit of 1,000 connections a new connection closes the one
// that has waited longest for its headers. A request's headers may not exceed
// a fixed amount of memory, and requests carrying a body are refused (413).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

struct MHD_Daemon;

namespace platform {

struct FileServerRoot;
struct FileServerConnections;

class FileServer {
public:
    FileServer(std::filesystem::path documentRoot, int port = 12345, std::string address = "127.0.0.1");
    // Stops the server.
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // How long a connection may stay idle (no byte received or sent) before it
    // is closed, whole seconds of at least 1; 15 s unless set. Takes effect at
    // the next start().
    void setConnectionTimeout(std::chrono::seconds timeout);

    // Binds and starts serving; false when the address cannot be bound (port
    // taken) or the document root is no folder. True at once when running.
    bool start();
    // Stops listening, closes every connection and joins the server's threads.
    // Safe to call twice.
    void stop();
    bool isRunning() const;
    // The bound port (the chosen one after start with port 0).
    int port() const { return boundPort_; }

    // The content type served for a file name ("video/mp2t" for ".ts", ...).
    static std::string mimeTypeFor(const std::filesystem::path& name);

private:
    std::filesystem::path root_;
    std::unique_ptr<FileServerRoot> served_;  // the open document root while running
    int port_;
    std::string address_;
    int boundPort_ = 0;
    std::chrono::seconds timeout_{15};
    std::unique_ptr<FileServerConnections> connections_;  // while running
    MHD_Daemon* daemon_ = nullptr;
};

}  // namespace platform
