// FileServer: a libmicrohttpd daemon answering GET and HEAD for files under one
// document root, with single byte ranges, bodies sent from the open file.
#include "platform/net/FileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <microhttpd.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/device/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/ByteRange.h"

namespace platform {

namespace {

// Memory for one connection's request line and headers (and the answer's
// headers); a larger header block is refused with 431.
constexpr size_t kConnectionMemory = 64 * 1024;
constexpr unsigned kThreads = 4;
constexpr unsigned kMaxConnections = 1000;
// Bodies up to this size are sent from memory together with the headers, as
// long as the bodies held for answers still being sent stay within the budget
// (slow readers cannot make the server hold much memory).
constexpr uint64_t kBodyInMemory = 256 * 1024;
constexpr uint64_t kBodyMemoryBudget = 32 * 1024 * 1024;
// Slots the library may hold beyond the server's own limit, so that it keeps
// accepting while the server makes room (the library splits its limit among
// its threads).
constexpr unsigned kSpareSlots = kThreads * 16;

// The path inside the root that `urlPath` (already percent-decoded) names, or
// nothing when it is not a plain path of names ("." and ".." refused).
std::optional<std::filesystem::path> relativePath(std::string_view urlPath) {
    if (urlPath.empty() || urlPath.front() != '/' || urlPath.find('\0') != std::string_view::npos ||
        urlPath.find('\\') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path relative;
    size_t pos = 1;
    while (pos <= urlPath.size()) {
        size_t slash = urlPath.find('/', pos);
        std::string_view part = urlPath.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        pos = slash == std::string_view::npos ? urlPath.size() + 1 : slash + 1;
        if (part.empty()) continue;
        if (part == "." || part == "..") return std::nullopt;
        relative /= part;
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

// Opens `relative` for reading without leaving the root: the kernel resolves it
// beneath the root's descriptor, so no symlink (nor a rename racing the open)
// leads out. Kernels before 5.6 lack openat2; there the canonical path must lie
// inside the canonical root. -1 when the file cannot be opened there.
int openBeneath(int rootFd, const std::filesystem::path& root, const std::filesystem::path& relative) {
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    std::error_code ec;
    auto real = std::filesystem::canonical(root / relative, ec);
    if (ec) return -1;
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end()) return -1;
    return ::open(real.c_str(), static_cast<int>(how.flags));
}

// Percent-decodes a request path in place. An escaped NUL would cut the path
// short where the handler reads it, so it becomes a backslash, which no served
// path may hold.
size_t unescapePath(void*, MHD_Connection*, char* s) {
    size_t n = MHD_http_unescape(s);
    std::replace(s, s + n, '\0', '\\');
    return n;
}

MHD_Result answerText(MHD_Connection* connection, unsigned status, const char* text) {
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

// Whether the request announces a body (this server takes none).
bool hasBody(MHD_Connection* connection) {
    if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING)) return true;
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return length && std::strspn(length, "0") != std::strlen(length);
}

}  // namespace

// The document root the server's threads read: its canonical path and an open
// descriptor of it.
struct FileServerRoot {
    std::filesystem::path path;
    int fd = -1;
    std::atomic<uint64_t> bodyBytesHeld{0};  // bodies read into memory, not yet sent
    ~FileServerRoot() {
        if (fd >= 0) ::close(fd);
    }
};

// The open connections and, for each, since when it has been waiting for a
// request's headers (from its accept or the end of the previous answer). One
// that waits longer than the time-out is closed even while it trickles bytes,
// and a connection beyond the limit makes room by closing the one that has
// waited longest, so that slow clients cannot hold every slot.
struct FileServerConnections {
    using Clock = std::chrono::steady_clock;
    // One connection. The list is guarded by the mutex; the fields a request
    // changes are atomic, so that answering takes no lock.
    struct Entry {
        FileServerConnections* owner;
        int fd;
        std::atomic<Clock::rep> waitingSince;  // 0: answering
        std::list<Entry>::iterator self{};
        std::atomic<bool> closing{false};
    };
    static Clock::rep ticks() { return std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1); }

    FileServerConnections(size_t limit, std::chrono::seconds timeout) : limit(limit), timeout(timeout) {
        watchdog = std::thread([this] { closeLateOnes(); });
    }
    ~FileServerConnections() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        watchdog.join();
    }

    // Library callbacks (its threads). The library closes a socket only after
    // telling the server, so a socket found here under the lock is still the
    // connection's own.
    static void notify(void* cls, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code) {
        auto& self = *static_cast<FileServerConnections*>(cls);
        std::lock_guard lock(self.mutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (!info) return;
            auto& entry = self.open.emplace_back(&self, info->connect_fd, ticks());
            entry.self = std::prev(self.open.end());
            *context = &entry;
            if (self.open.size() > self.limit) self.closeLongestWaiting();
        } else if (*context) {
            self.open.erase(static_cast<Entry*>(*context)->self);
            *context = nullptr;
        }
    }
    // A request's headers are in: the connection is answering.
    static void headersReceived(MHD_Connection* connection) { setWaiting(connection, false); }
    // An answer has ended: the connection waits for the next request.
    static void requestEnded(void*, MHD_Connection* connection, void**, MHD_RequestTerminationCode) {
        setWaiting(connection, true);
    }

private:
    static void setWaiting(MHD_Connection* connection, bool waiting) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        auto* entry = info ? static_cast<Entry*>(info->socket_context) : nullptr;
        if (entry) entry->waitingSince = waiting && !entry->closing ? ticks() : 0;
    }
    // Under the lock.
    static void close(Entry& entry) {
        ::shutdown(entry.fd, SHUT_RDWR);  // the library sees the end and closes it
        entry.closing = true;
        entry.waitingSince = 0;
    }
    void closeLongestWaiting() {
        Entry* longest = nullptr;
        Clock::rep since = 0;
        for (auto& entry : open) {
            const Clock::rep waiting = entry.waitingSince;
            if (waiting != 0 && (!longest || waiting < since)) {
                longest = &entry;
                since = waiting;
            }
        }
        if (longest) close(*longest);
    }
    void closeLateOnes() {
        const auto period = std::clamp<Clock::duration>(timeout / 4, std::chrono::milliseconds(100), std::chrono::seconds(1));
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, period, [this] { return stopping; })) {
            const Clock::rep late = ticks() - std::chrono::duration_cast<Clock::duration>(timeout).count();
            for (auto& entry : open) {
                const Clock::rep waiting = entry.waitingSince;
                if (waiting != 0 && waiting < late) close(entry);
            }
        }
    }

    const size_t limit;
    const std::chrono::seconds timeout;
    std::mutex mutex;
    std::condition_variable wake;
    std::list<Entry> open;
    bool stopping = false;
    std::thread watchdog;
};

namespace {

// A body read into memory, counted against its server's budget until freed.
struct HeldBody {
    std::atomic<uint64_t>* held;
    uint64_t size;
    char bytes[];  // size bytes

    static void release(void* cls) {
        auto* body = static_cast<HeldBody*>(cls);
        body->held->fetch_sub(body->size);
        std::free(body);
    }
};

// A body of `size` bytes from `offset` of the open file; takes the descriptor
// (closed now or by the response). A small body is read at once, so that it
// leaves in the same send as the headers; a larger one, or one beyond the
// memory budget, goes out by sendfile.
MHD_Response* bodyResponse(FileServerRoot& root, int fd, uint64_t offset, uint64_t size) {
    HeldBody* body = nullptr;
    if (size <= kBodyInMemory && root.bodyBytesHeld.fetch_add(size) + size <= kBodyMemoryBudget) {
        body = static_cast<HeldBody*>(std::malloc(sizeof(HeldBody) + size));
        if (!body) root.bodyBytesHeld.fetch_sub(size);
    } else if (size <= kBodyInMemory) {
        root.bodyBytesHeld.fetch_sub(size);
    }
    if (!body) {
        MHD_Response* response = MHD_create_response_from_fd_at_offset64(size, fd, static_cast<int64_t>(offset));
        if (!response) ::close(fd);
        return response;
    }
    *body = HeldBody{&root.bodyBytesHeld, size};
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, body->bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    MHD_Response* response = got == size ? MHD_create_response_from_buffer_with_free_callback_cls(
                                               size, body->bytes, &HeldBody::release, body)
                                         : nullptr;
    if (!response) HeldBody::release(body);
    return response;
}

MHD_Result serveFile(FileServerRoot& root, MHD_Connection* connection, const char* url) {
    auto file = relativePath(url);
    int fd = file ? openBeneath(root.fd, root.path, *file) : -1;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return answerText(connection, MHD_HTTP_NOT_FOUND, "Not Found");
    }
    const auto length = static_cast<uint64_t>(st.st_size);
    const char* header = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_RANGE);
    ByteRange range = ByteRange::fromHeader(header ? header : "", length);
    if (range.kind() == ByteRange::Kind::Unsatisfiable) {
        ::close(fd);
        MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (!response) return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, range.contentRange(length).c_str());
        MHD_Result result = MHD_queue_response(connection, MHD_HTTP_RANGE_NOT_SATISFIABLE, response);
        MHD_destroy_response(response);
        return result;
    }
    const bool partial = range.kind() == ByteRange::Kind::Partial;
    MHD_Response* response =
        partial ? bodyResponse(root, fd, range.first(), range.size()) : bodyResponse(root, fd, 0, length);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, FileServer::mimeTypeFor(file->filename()).c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
    if (partial) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, range.contentRange(length).c_str());
    MHD_Result result = MHD_queue_response(connection, partial ? MHD_HTTP_PARTIAL_CONTENT : MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
}

MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char*, size_t* uploadSize, void** state) {
    auto& root = *static_cast<FileServerRoot*>(cls);
    if (*state == nullptr) FileServerConnections::headersReceived(connection);
    // A request that announces a body is answered at once, before any of the
    // body is read: the rest is never read, and the connection closes after
    // the answer.
    if (hasBody(connection) || *uploadSize != 0)
        return answerText(connection, MHD_HTTP_CONTENT_TOO_LARGE, "Request bodies are not accepted");
    // Otherwise at the second call: an answer queued at the first one makes
    // the library close the connection afterwards, which would end keep-alive.
    static int seen;
    if (*state == nullptr) {
        *state = &seen;
        return MHD_YES;
    }
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
        return answerText(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Method Not Allowed");
    return serveFile(root, connection, url);
}

std::optional<sockaddr_in> listenAddress(const std::string& address, int port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) return std::nullopt;
    return sa;
}

}  // namespace

FileServer::FileServer(std::filesystem::path documentRoot, int port, std::string address)
    : root_(std::move(documentRoot)), port_(port), address_(std::move(address)) {}

FileServer::~FileServer() { stop(); }

void FileServer::setConnectionTimeout(std::chrono::seconds timeout) {
    timeout_ = std::max(timeout, std::chrono::seconds(1));
}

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
    if (daemon_) return true;
    auto served = std::make_unique<FileServerRoot>();
    std::error_code ec;
    served->path = std::filesystem::canonical(root_, ec);
    if (!ec) served->fd = ::open(served->path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (served->fd < 0) {
        Log::logger()->warn("file server: document root {} is no folder", root_.string());
        return false;
    }
    auto sa = listenAddress(address_, port_);
    if (!sa) {
        Log::logger()->warn("file server: {}:{} is no IPv4 address and port", address_, port_);
        return false;
    }
    const unsigned timeout = static_cast<unsigned>(std::min<long long>(timeout_.count(), 86400));
    auto connections = std::make_unique<FileServerConnections>(kMaxConnections, std::chrono::seconds(timeout));
    daemon_ = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO, 0, nullptr, nullptr, answer, served.get(),
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&*sa),
        MHD_OPTION_THREAD_POOL_SIZE, kThreads,
        MHD_OPTION_CONNECTION_LIMIT, kMaxConnections + kSpareSlots,
        MHD_OPTION_NOTIFY_CONNECTION, &FileServerConnections::notify, connections.get(),
        MHD_OPTION_NOTIFY_COMPLETED, &FileServerConnections::requestEnded, nullptr,
        MHD_OPTION_CONNECTION_TIMEOUT, timeout,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_UNESCAPE_CALLBACK, unescapePath, nullptr,
        MHD_OPTION_END);
    if (!daemon_) {
        Log::logger()->warn("file server: cannot listen on {}:{}", address_, port_);
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    boundPort_ = info ? info->port : port_;
    served_ = std::move(served);
    connections_ = std::move(connections);
    Log::logger()->info("file server: serving {} on {}:{}", served_->path.string(), address_, boundPort_);
    return true;
}

void FileServer::stop() {
    if (!daemon_) return;
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    connections_.reset();
    served_.reset();
}

bool FileServer::isRunning() const { return daemon_ != nullptr; }

}  // namespace platform
