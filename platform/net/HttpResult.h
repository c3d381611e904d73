// The outcome of one HTTP GET: an error kind (None on success), the answer's
// status line and headers when an answer arrived, and for in-memory requests
// the inflated body and its text decoded to UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class HttpErrorKind {
    None,
    ConnectionFailure,   // refused, unresolved, unreachable, closed mid-answer
    TimedOut,            // no progress within the time-out, after every retry
    Cancelled,           // the client shut down while the request ran
    HttpStatus,          // an answer arrived with a status outside 2xx (see status)
    UnsupportedAddress,  // not an http/https address; nothing was fetched
    TooLarge,            // the body is larger than the request allows (maxBodyBytes, maxDownloadBytes)
    DiskFull,            // a download's file could not be written: no room left on its file system
    Other,               // anything else (bad gzip, other file errors)
};

// A stable English name for logs and test output ("TimedOut", ...).
const char* httpErrorKindName(HttpErrorKind kind);

struct HttpResult {
    HttpErrorKind error = HttpErrorKind::None;
    // What went wrong, for logs; empty on success.
    std::string errorMessage{};

    // Status of the final answer (after redirects); 0 when none arrived. An
    // HttpStatus error keeps the status, headers and (in memory) the body, so a
    // caller that reads every answer whatever its status still can.
    int status = 0;
    // Headers of the final answer in the order received.
    std::vector<std::pair<std::string, std::string>> headers{};

    // In-memory requests: the body (gzip already inflated) and its text,
    // decoded from the Content-Type charset (UTF-8 when none is named).
    // `text` is empty (nullopt) when the body cannot be decoded.
    std::string body{};
    std::optional<std::string> text{};

    // Body bytes received over the wire by all attempts together.
    uint64_t bytesReceived = 0;
    // Attempts made (1 + retries used).
    int attempts = 0;

    // Success. For a download this means the file is in place, which includes
    // a 416 answer that proved the partial file already whole: check ok(),
    // not the status, to tell whether a download finished.
    bool ok() const { return error == HttpErrorKind::None; }
    // The first header of that name, compared without case.
    std::optional<std::string> header(std::string_view name) const;
};

}  // namespace platform
