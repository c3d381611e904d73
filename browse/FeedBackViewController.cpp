// The feedback page: the web view's loading overlay and failures, and the
// request filter that hands the form's submission to the feedback server.
#include "browse/FeedBackViewController.h"

#include <algorithm>
#include <iterator>

#include "Service/KelvaroService.h"
#include "browse/AppSettingViewController.h"
#include "browse/FeedBackResultViewController.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WebView.h"

using namespace platform;

namespace {

// The fields of the bundled form; nothing else a page puts in a submission is sent on.
constexpr const char* kKnownFields[] = {"content", "contact"};

// The value is escaped and the key is written as it stands, so keys must be plain text: "nt" and
// "1" give "nt=1".
std::string param(const char* key, const std::string& value) {
    return std::string(key) + "=" + Text::escapeQueryValue(value);
}

bool showsBundledPage(const WebView& web) {
    // The whole address is compared, so another file in the bundle doesn't count, nor does a web
    // view that has no request yet.
    const std::string bundled =
        URLRequest::fileURLWithPath(Paths::resources() / AppSettingViewController::kFeedBackPage);
    return web.request() && web.request()->url == bundled;
}

}  // namespace

FeedBackViewController::FeedBackViewController() : CommonViewController(kNibName) {}

void FeedBackViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    if (feedbackPageView_) view()->addSubview(feedbackPageView_);
    // The overlay stays above the page.
    if (loadingHUD()) view()->bringSubviewToFront(loadingHUD());
}

std::optional<std::string> FeedBackViewController::feedbackAddress() {
    std::string server = Settings::current().feedbackServer;
    if (server.empty()) return std::nullopt;
    return Text::escapeAddress(server) + "/api/tirn_feedback?" + param("ver", KelvaroService::kClientVersion) +
           "&cli=iphone&" + param("dev", KelvaroStat::dev()) + "&" +
           param("nt", std::to_string(KelvaroStat::networkType())) + "&" +
           param("jk", KelvaroService::kInterfaceCode);
}

// Returning true lets the web view load the request itself; false stops it. A kScheme request is
// always stopped here, and when it passes the checks a changed copy is loaded in its place. That
// copy has the server's address, so the scheme test no longer holds it back if it comes through
// here.
std::optional<bool> FeedBackViewController::webViewShouldStartLoadWithRequestNavigationType(
    WebView& webView, const URLRequest& request, WebViewNavigationType type) {
    if (request.scheme() != kScheme) return true;
    if (!showsBundledPage(webView)) {
        Log::logger()->warn("a feedback submission from a page other than the app's own was refused");
        return false;
    }
    auto address = feedbackAddress();
    if (!address) {
        Log::logger()->warn("no feedback server is configured; the feedback was not sent");
        return false;
    }
    // Copying the request keeps its method and headers; the address, fields and body are then
    // replaced.
    URLRequest relay = request;
    relay.url = *address;
    // Emptied and refilled from the original, so the kept fields stay in their order: content,
    // extra, contact becomes content, contact.
    relay.formFields.clear();
    for (const auto& field : request.formFields) {
        if (std::find(std::begin(kKnownFields), std::end(kKnownFields), field.first) != std::end(kKnownFields)) {
            relay.formFields.push_back(field);
        }
    }
    // A POST form carries its fields in the body; the query is the client's.
    relay.body = Text::equalsIgnoringCase(relay.method, "POST") ? URLRequest::formEncoded(relay.formFields) : "";
    // Set before the load starts, because webViewDidFinishLoad reads it. A plain link to kScheme
    // is relayed as well but leaves the flag false, so no result is shown for it.
    submissionLoading_ = type == WebViewNavigationType::FormSubmitted;
    webView.loadRequest(std::move(relay));
    return false;
}

void FeedBackViewController::webViewDidStartLoad(WebView&) {
    if (loadingHUD()) loadingHUD()->show(true);
}

void FeedBackViewController::webViewDidFinishLoad(WebView&) {
    if (loadingHUD()) loadingHUD()->hide(true);
    // The form page's own load also ends here, with the flag false. Clearing it before
    // showResult() ties one result to one submission.
    if (submissionLoading_) {
        submissionLoading_ = false;
        showResult();
    }
}

void FeedBackViewController::webViewDidFailLoadWithError(WebView&, const std::string&) {
    // Without this reset, the next page to load after a failed submission would bring up the
    // result overlay.
    submissionLoading_ = false;
    if (loadingHUD()) loadingHUD()->hide(true);
    KelvaroUtility::modelessAlertSuperView(kNetworkLostMessage, view());
}

void FeedBackViewController::showResult() {
    // A second submission finds the overlay already in place and adds no other.
    if (resultView_) return;
    // Only the overlay's view is kept, over the page.
    auto result = std::make_shared<FeedBackResultViewController>();
    // The controller is local and may go when this method returns; resultView_ holds on to the
    // view.
    resultView_ = result->view();
    view()->addSubview(resultView_);
}
