// What one HTTP request asks for: the address, the method and body, its
// time-out and retries, extra headers, an optional file download (final path
// plus partial file, resumed by Range), and the two callbacks, which
// HttpClient runs on the main loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpResult;

// How far a transfer has come. bytesReceived counts the body bytes this request
// received over the wire (all attempts together); expectedBytes is the full
// size of the resource when the answer told it (a resumed download includes
// what the partial file already held), else 0.
struct HttpProgress {
    uint64_t bytesReceived = 0;
    uint64_t expectedBytes = 0;
};

struct HttpRequest {
    // Only http:// and https:// addresses are fetched.
    std::string url{};
    // Seconds without any progress (connecting, or waiting for the next bytes)
    // before the attempt counts as timed out; 0 takes the client's default.
    double timeoutSeconds = 0;
    // Further attempts after a time-out; each resumes a download's partial file.
    int retriesOnTimeout = 0;
    // "GET", or "POST" with `body` sent as it stands (its Content-Type goes in
    // headers). Any other method fails the request without sending it.
    std::string method = "GET";
    std::string body{};
    // Extra request headers, sent as given (the User-Agent is the client's).
    std::vector<std::pair<std::string, std::string>> headers{};

    // Download: when destinationPath is set, the body streams into
    // temporaryPath (destinationPath + ".temp" when empty) and only a complete
    // 200 or 206 body is renamed to destinationPath. The folder must exist.
    std::string destinationPath{};
    std::string temporaryPath{};
    // With a non-empty partial file, ask for the rest with "Range: bytes=N-".
    bool allowResume = true;
    // Kept for the callers that set it; this platform has no background mode.
    bool continueInBackground = false;

    // In-memory bodies larger than this (after inflating) fail the request.
    size_t maxBodyBytes = 32u * 1024u * 1024u;
    // Downloads: a file that would grow larger than this fails the request
    // (TooLarge) and its partial file is removed; 0 sets no cap.
    uint64_t maxDownloadBytes = 0;

    // Main loop, once, unless the request was cancelled first.
    std::function<void(const HttpResult&)> onComplete{};
    // Main loop, any number of times before onComplete; reports are coalesced.
    std::function<void(const HttpProgress&)> onProgress{};
};

}  // namespace platform
