// The in-app HTTP file server (cpp-httplib) through which downloaded videos are
// played: it serves one document root on a listening address and port (the app
// uses 127.0.0.1:12345; port 0 picks a free one). GET and HEAD, single byte
// ranges (206, or 416 when unsatisfiable), keep-alive, HLS MIME types; nothing
// outside the document root is served (no "..", no symlink leading out).
// Requests are answered on the server's own threads.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform {

class FileServer {
public:
    FileServer(std::filesystem::path documentRoot, int port = 12345, std::string address = "127.0.0.1");
    // Stops the server.
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // Binds and starts serving; false when the address cannot be bound (port
    // taken) or the document root is no folder. True at once when running.
    bool start();
    // Stops listening and joins the server's threads. Safe to call twice.
    void stop();
    bool isRunning() const;
    // The bound port (the chosen one after start with port 0).
    int port() const { return boundPort_; }

    // The content type served for a file name ("video/mp2t" for ".ts", ...).
    static std::string mimeTypeFor(const std::filesystem::path& name);

private:
    std::filesystem::path root_;
    int port_;
    std::string address_;
    int boundPort_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

}  // namespace platform
