// Loading pages, following links, submitting forms and the page dialogs of the
// web view.
#include "platform/ui/WebView.h"

#include <cctype>

#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/HtmlPageContainer.h"

namespace platform {

namespace {

// Each load is a numbered job on the main loop. navigate posts begin, which asks the delegate,
// stops the older load, raises generation_ and starts a file read, an HTTP transfer or a blank
// page; HTML handed in joins after the question. The outcome arrives later in finish or fail,
// which drop it unless its number is still current and loading_ is still set. finish replaces
// document_, page_ and request_ together, and clicks, form filling, drawing and dumps work from
// those. The dialog handlers are kept apart from the views, in one set for the process.
struct Dialogs {
    std::function<void(const std::string&)> alert;
    std::function<bool(const std::string&)> confirm;
};

// Built on first use, so a handler can be set before any web view exists. The setters and the two
// run functions share this one object.
Dialogs& dialogs() {
    static Dialogs d;
    return d;
}

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char above 127 can have.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The part of an address before its query and fragment.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

WebView::WebView(Rect frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

// Only the transfer needs cancelling. Posted tasks and the transfer's callback hold weak pointers
// and do nothing once the view is gone.
WebView::~WebView() {
    if (transfer_) transfer_->cancel();
}

void WebView::loadRequest(URLRequest request) { navigate(std::move(request), WebViewNavigationType::Other); }

// Nothing has changed when this returns, as the delegate is asked in a later task. The view must
// already be owned by a shared_ptr, or shared_from_this throws.
void WebView::navigate(URLRequest request, WebViewNavigationType type) {
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    RunLoop::main().post([weak, request = std::move(request), type] {
        if (auto view = weak.lock()) view->begin(request, type);
    });
}

void WebView::begin(const URLRequest& request, WebViewNavigationType type) {
    // Keeps the view alive to the end of the function even if a delegate callback drops the last
    // outside reference.
    auto self = shared_from_this();
    if (auto d = delegate()) {
        // A refusal returns before stopLoading, so a load already under way carries on. No answer
        // counts as yes.
        if (!d->webViewShouldStartLoadWithRequestNavigationType(*this, request, type).value_or(true)) return;
    }
    stopLoading();
    // The callbacks below capture this number. If load 4 is replaced by load 5, a late result
    // carrying 4 no longer matches generation_ and is ignored.
    uint64_t generation = ++generation_;
    loading_ = true;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    // stopLoading in the callback clears loading_, and loadHTMLStringBaseURL raises generation_ at
    // once; either way this request must not start. A loadRequest made there is only posted, so
    // this load starts first and is replaced later.
    if (!loading_ || generation != generation_) return;  // stopped or replaced from the callback
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(self);
    std::string scheme = request.scheme();
    if (scheme == "file") {
        std::string path = request.filePath();
        // Posted rather than read here, so the end of the load is reported after begin has
        // returned, as with the other kinds of address.
        RunLoop::main().post([weak, generation, request, path] {
            auto view = weak.lock();
            if (!view) return;
            auto html = Files::read(path);
            if (!html) return view->fail(generation, "no page at " + request.url);
            view->finish(generation, request, *html);
        });
    } else if (scheme == "http" || scheme == "https") {
        // GET or POST with the request's body; the client refuses other methods.
        HttpRequest get;
        get.url = request.url;
        // Upper case lets a request that says "post" go out as "POST".
        get.method = upper(request.method);
        get.body = request.body;
        get.headers = request.headers;
        get.onComplete = [weak, generation, request](const HttpResult& result) {
            auto view = weak.lock();
            if (!view) return;
            // An error without a message is reported by the name of its kind.
            if (!result.ok()) return view->fail(generation, result.errorMessage.empty() ? httpErrorKindName(result.error) : result.errorMessage);
            view->finish(generation, request, result.text.value_or(""));
        };
        // Kept so that stopLoading, a newer load or the destructor can cancel the transfer.
        transfer_ = HttpClient::shared().start(std::move(get));
    } else if (request.url == "about:blank") {
        RunLoop::main().post([weak, generation, request] {
            if (auto view = weak.lock()) view->finish(generation, request, "");
        });
    } else {
        RunLoop::main().post([weak, generation, url = request.url] {
            if (auto view = weak.lock()) view->fail(generation, "unsupported address " + url);
        });
    }
}

// Puts the loaded page in place. A result from a replaced or stopped load fails the first test and
// leaves the shown page untouched.
void WebView::finish(uint64_t generation, const URLRequest& request, const std::string& html) {
    if (generation != generation_ || !loading_) return;
    auto self = shared_from_this();
    transfer_.reset();
    document_ = HtmlDocument::parse(html);
    // The page engine gets the same HTML that document_ was parsed from. Filled-in values live in
    // document_ alone, which is why drawRect hands it over again at each draw.
    page_ = std::make_unique<HtmlPageContainer>(html, request.url);
    setNeedsDisplay();
    request_ = request;
    // The index refers to a form of the old page and would select an unrelated form on the new
    // one.
    lastFilledForm_.reset();
    // Cleared before the delegate is told, so isLoading() is already false inside the callback.
    loading_ = false;
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

// Ends the load without touching document_, page_ or request_, so the previous page stays up and
// usable after a failure.
void WebView::fail(uint64_t generation, const std::string& error) {
    if (generation != generation_ || !loading_) return;
    auto self = shared_from_this();
    transfer_.reset();
    loading_ = false;
    Log::logger()->info("web view load failed: {}", error);
    if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

// Tells the delegate nothing. Work already posted cannot be withdrawn, but finish and fail ignore
// it because loading_ is false.
void WebView::stopLoading() {
    if (transfer_) transfer_->cancel();
    transfer_.reset();
    loading_ = false;
}

// Takes effect at once up to didStartLoad; only finish is posted. If the callback stops or
// replaces this load, finish sees that and drops it, so no check is needed here.
void WebView::loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL) {
    stopLoading();
    uint64_t generation = ++generation_;
    loading_ = true;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    RunLoop::main().post([weak, generation, html, baseURL] {
        if (auto view = weak.lock()) view->finish(generation, URLRequest::requestWithURL(baseURL), html);
    });
}

std::string WebView::resolveURL(const std::string& base, const std::string& reference) {
    if (!URLRequest::requestWithURL(reference).scheme().empty()) return reference;
    std::string scheme = URLRequest::requestWithURL(base).scheme();
    if (reference.rfind("//", 0) == 0) return scheme + ":" + reference;
    std::string stem = withoutQuery(base);
    if (reference.empty()) return stem;
    if (reference[0] == '#' || reference[0] == '?') return stem + reference;
    // The origin: "scheme://host" (file addresses have an empty host).
    size_t hostStart = stem.find("://");
    size_t pathStart = hostStart == std::string::npos ? std::string::npos : stem.find('/', hostStart + 3);
    std::string origin = pathStart == std::string::npos ? stem : stem.substr(0, pathStart);
    if (reference[0] == '/') return origin + reference;
    size_t slash = stem.rfind('/');
    std::string folder = pathStart == std::string::npos || slash < pathStart ? origin + "/" : stem.substr(0, slash + 1);
    return folder + reference;
}

// True means the navigation was queued; the delegate may still refuse it or the load fail.
bool WebView::clickLink(size_t index) {
    if (index >= document_.links().size()) return false;
    std::string base = request_ ? request_->url : "";
    navigate(URLRequest::requestWithURL(resolveURL(base, document_.links()[index].href)), WebViewNavigationType::LinkClicked);
    return true;
}

// Searches the forms in page order and stops at the first match. The value is written into
// document_, where both drawing and requestForForm read it.
bool WebView::fillField(const std::string& name, const std::string& value) {
    auto& forms = document_.forms();
    for (size_t fi = 0; fi < forms.size(); ++fi) {
        for (auto& field : forms[fi].fields) {
            if (field.name != name) continue;
            if (field.type == "checkbox" || field.type == "radio") {
                field.checked = value == "on" || value == "true" || value == "1";
            } else {
                field.value = value;
            }
            // Lets submitForm without an index pick the form the user was working in.
            lastFilledForm_ = fi;
            setNeedsDisplay();
            return true;
        }
    }
    return false;
}

// Builds the request without sending it or changing the page. Any method other than POST, in
// whatever case, becomes GET.
std::optional<URLRequest> WebView::requestForForm(size_t index) const {
    if (index >= document_.forms().size()) return std::nullopt;
    const auto& form = document_.forms()[index];
    std::string base = request_ ? request_->url : "";
    URLRequest request;
    request.url = resolveURL(base, form.action);
    request.method = upper(form.method) == "POST" ? "POST" : "GET";
    request.formFields = form.successfulFields();
    std::string encoded = URLRequest::formEncoded(request.formFields);
    if (request.method == "POST") {
        request.body = encoded;
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    } else {
        // The fragment is saved before the address is cut, then put back behind the new query: an
        // action "s?x=1#top" with the field q=a ends in "s?q=a#top".
        size_t hash = request.url.find('#');
        std::string fragment = hash == std::string::npos ? "" : request.url.substr(hash);
        request.url = withoutQuery(request.url) + "?" + encoded + fragment;
    }
    return request;
}

// On a page without forms the index falls back to 0, requestForForm finds nothing and the answer
// is false.
bool WebView::submitForm(std::optional<size_t> index) {
    auto request = requestForForm(index.value_or(lastFilledForm_.value_or(0)));
    if (!request) return false;
    navigate(std::move(*request), WebViewNavigationType::FormSubmitted);
    return true;
}

void WebView::runJavaScriptAlertPanelWithMessage(const std::string& message) {
    // The handler is copied before the call, so it may replace or reset the handlers while it
    // runs.
    if (auto handler = dialogs().alert) handler(message);
}

bool WebView::runJavaScriptConfirmPanelWithMessage(const std::string& message) {
    auto handler = dialogs().confirm;
    return handler ? handler(message) : false;
}

void WebView::setJavaScriptAlertHandler(std::function<void(const std::string&)> handler) {
    dialogs().alert = std::move(handler);
}

void WebView::setJavaScriptConfirmHandler(std::function<bool(const std::string&)> handler) {
    dialogs().confirm = std::move(handler);
}

void WebView::resetJavaScriptDialogHandlers() { dialogs() = Dialogs{}; }

void WebView::drawRect(DrawingContext& context, const Rect& rect) {
    if (!page_) return;
    // Laid out anew at each draw, so a changed view size or field value is picked up without
    // separate tracking.
    page_->layout(bounds().size, document_);
    page_->draw(context, rect, document_);
}

void WebView::dumpFields(std::vector<std::string>& fields) const {
    if (!document_.title().empty()) fields.push_back(quoted(document_.title()));
    if (request_) fields.push_back("url=" + quoted(request_->url));
    View::dumpFields(fields);
    if (loading_) fields.push_back("loading");
    for (const auto& link : document_.links()) fields.push_back("link=" + quoted(link.text));
    for (size_t i = 0; i < document_.forms().size(); ++i) {
        const auto& form = document_.forms()[i];
        std::string text = "form" + std::to_string(i) + "=" + (upper(form.method) == "POST" ? "POST " : "GET ") +
                           quoted(form.action) + " {";
        bool first = true;
        for (const auto& field : form.fields) {
            // Skipped before the comma logic, so a leading hidden field leaves no stray separator.
            if (field.name.empty() || field.type == "hidden" || field.type == "submit" || field.type == "button") continue;
            text += (first ? "" : ", ") + field.name + "=";
            text += field.type == "checkbox" || field.type == "radio" ? (field.checked ? "on" : "off") : quoted(field.value);
            first = false;
        }
        fields.push_back(text + "}");
    }
}

std::optional<std::string> WebView::displayedText() const {
    if (document_.title().empty()) return std::nullopt;
    return document_.title();
}

}  // namespace platform
