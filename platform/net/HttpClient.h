// The app's HTTP client: GET and POST requests over libcurl's multi interface on one
// transfer thread owned by the client. Completions and progress are posted to
// RunLoop::main(); several requests run at once; connections are kept alive
// and reused.
//
//   auto handle = HttpClient::shared().start({
//       .url = "http://host/list/?page=1", .timeoutSeconds = 20,
//       .onComplete = [](const HttpResult& r) { if (r.text) parse(*r.text); }});
//   handle->cancel();  // nothing is called back after this
//
// Rules for every request:
// - only http and https addresses (redirects too); anything else fails with
//   UnsupportedAddress, delivered asynchronously like any other failure;
// - while the simulated network is none (NetworkMonitor), every request fails
//   at once with ConnectionFailure and kNotConnectedMessage, as a phone in
//   airplane mode answers, and nothing is sent; requests still running when
//   it goes to none fail the same way within a second (a download keeps its
//   partial file);
// - "Accept-Encoding: gzip" is asked for in-memory bodies and inflated here;
// - the User-Agent is the process-wide one (setUserAgent), taken when the
//   request starts;
// - the time-out is inactivity: no progress for timeoutSeconds; a time-out is
//   retried retriesOnTimeout times before TimedOut is reported;
// - a process-wide bandwidth cap (bytes per second, 0 = none) is shared by all
//   transfers of all clients in the process;
// - a download streams to its partial file (memory does not grow with its
//   size) and is renamed into place only when the whole 200 or 206 body
//   arrived. A 206 answer appends, a 200 rewrites, a 416 whose total equals
//   the partial file's size counts as done; any other answer (204 included)
//   leaves the partial file untouched and writes nothing. A file system
//   without room fails the download with DiskFull, a file beyond the
//   request's maxDownloadBytes with TooLarge.
// Thread safety: every member may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestHandle.h"
#include "platform/net/HttpResult.h"

namespace platform {

class HttpClient {
public:
    // The error message of a request made with no network.
    static constexpr const char* kNotConnectedMessage = "the device is not connected to the internet";

    HttpClient();
    // Stops the transfer thread; requests still running call nothing back.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The app's client (created on first use, lives until the process ends).
    static HttpClient& shared();

    // Starts an asynchronous request; the callbacks run on the main loop.
    std::shared_ptr<HttpRequestHandle> start(HttpRequest request);
    // A synchronous request from any thread (the main thread too: it does not need
    // the main loop). The request's callbacks are not used.
    HttpResult fetch(HttpRequest request);

    // Time-out for requests that set none (10 s unless changed).
    void setDefaultTimeout(double seconds);
    double defaultTimeout() const;
    // Requests started and not yet finished or cancelled.
    size_t activeRequestCount() const;

    // True for an http or https address with a host: the only ones fetched.
    static bool isFetchableAddress(const std::string& url);

    // Process-wide bandwidth cap shared by every transfer; 0 lifts it.
    static void setMaxBandwidthPerSecond(uint64_t bytesPerSecond);
    static uint64_t maxBandwidthPerSecond();

    // The User-Agent sent with every request: "%@ %@ (%@; %@ %@; %@)" of the
    // app name, version, device model, system name, system version and locale.
    static std::string makeUserAgent(const std::string& appName, const std::string& version,
                                     const std::string& model, const std::string& systemName,
                                     const std::string& systemVersion, const std::string& locale);
    // Until one is set, the agent is made from DeviceInfo::current() and the
    // app name and version of Settings::current(); an empty text goes back to that.
    static void setUserAgent(std::string userAgent);
    static std::string userAgent();

    // Whether requests drive the status bar's network-activity indicator.
    static void setShouldUpdateNetworkActivityIndicator(bool on);
    static bool shouldUpdateNetworkActivityIndicator();
    // True while the switch is on and some request of any client is running.
    static bool isNetworkActivityIndicatorVisible();

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace platform
