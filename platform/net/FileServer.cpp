// FileServer: a cpp-httplib server answering GET and HEAD for files under one
// document root, with single byte ranges.
#include "platform/net/FileServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <httplib.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "platform/device/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/ByteRange.h"

namespace platform {

namespace {

// The file that `urlPath` (already percent-decoded) names inside `root`
// (canonical), or nothing when it names no regular file there.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& root, const std::string& urlPath) {
    if (urlPath.empty() || urlPath.front() != '/' || urlPath.find('\0') != std::string::npos ||
        urlPath.find('\\') != std::string::npos)
        return std::nullopt;
    std::filesystem::path relative;
    size_t pos = 1;
    while (pos <= urlPath.size()) {
        size_t slash = urlPath.find('/', pos);
        std::string part = urlPath.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? urlPath.size() + 1 : slash + 1;
        if (part.empty()) continue;
        if (part == "." || part == "..") return std::nullopt;
        relative /= part;
    }
    if (relative.empty()) return std::nullopt;
    std::error_code ec;
    auto real = std::filesystem::canonical(root / relative, ec);
    if (ec) return std::nullopt;
    // A symlink may not lead out of the root.
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end()) return std::nullopt;
    if (!std::filesystem::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

void serveFile(const std::filesystem::path& root, const httplib::Request& req, httplib::Response& res) {
    auto file = resolve(root, req.path);
    int fd = file ? ::open(file->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    const auto length = static_cast<uint64_t>(st.st_size);
    ByteRange range = ByteRange::fromHeader(req.get_header_value("Range"), length);
    // cpp-httplib cuts the body by req.ranges itself; give it the range as we
    // read it (end cut to the file, several ranges ignored).
    auto& ranges = const_cast<httplib::Request&>(req).ranges;
    ranges.clear();
    if (range.kind() == ByteRange::Kind::Unsatisfiable) {
        ::close(fd);
        res.status = 416;
        res.set_header("Content-Range", range.contentRange(length));
        return;
    }
    if (range.kind() == ByteRange::Kind::Partial)
        ranges.emplace_back(static_cast<ssize_t>(range.first()), static_cast<ssize_t>(range.last()));
    res.set_header("Accept-Ranges", "bytes");
    auto shared = std::make_shared<int>(fd);
    res.set_content_provider(
        static_cast<size_t>(length), FileServer::mimeTypeFor(*file),
        [shared](size_t offset, size_t size, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            while (size > 0) {
                ssize_t n = ::pread(*shared, buffer, std::min(size, sizeof buffer), static_cast<off_t>(offset));
                if (n <= 0) return false;
                if (!sink.write(buffer, static_cast<size_t>(n))) return false;
                offset += static_cast<size_t>(n);
                size -= static_cast<size_t>(n);
            }
            return true;
        },
        [shared](bool) { ::close(*shared); });
}

}  // namespace

FileServer::FileServer(std::filesystem::path documentRoot, int port, std::string address)
    : root_(std::move(documentRoot)), port_(port), address_(std::move(address)) {}

FileServer::~FileServer() { stop(); }

std::string FileServer::mimeTypeFor(const std::filesystem::path& name) {
    std::string ext = Text::lowercaseASCII(name.extension().string());
    if (ext == ".m3u8") return "application/vnd.apple.mpegurl";
    if (ext == ".ts") return "video/mp2t";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".html" || ext == ".htm") return "text/html";
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

bool FileServer::start() {
    if (server_) return true;
    std::error_code ec;
    auto root = std::filesystem::canonical(root_, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        Log::logger()->warn("file server: document root {} is no folder", root_.string());
        return false;
    }
    auto server = std::make_unique<httplib::Server>();
    server->set_keep_alive_max_count(100000);
    // An idle kept-alive connection holds up stop() this long.
    server->set_keep_alive_timeout(1);
    server->set_tcp_nodelay(true);
    // Address reuse only: cpp-httplib's default also sets SO_REUSEPORT, which
    // would let a second server share a port that is taken.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server->Get(".*", [root](const httplib::Request& req, httplib::Response& res) { serveFile(root, req, res); });
    int bound = port_ == 0 ? server->bind_to_any_port(address_) : (server->bind_to_port(address_, port_) ? port_ : -1);
    if (bound <= 0) {
        Log::logger()->warn("file server: cannot listen on {}:{}", address_, port_);
        return false;
    }
    boundPort_ = bound;
    server_ = std::move(server);
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Log::logger()->info("file server: serving {} on {}:{}", root.string(), address_, boundPort_);
    return true;
}

void FileServer::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

bool FileServer::isRunning() const { return server_ != nullptr; }

}  // namespace platform
