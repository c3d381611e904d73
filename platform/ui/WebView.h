// A view that shows a web page, headless: it loads a page (a file: address,
// such as a page of the app's bundle, an http(s) GET or POST through the HTTP
// client, or HTML handed in), reads its title, links and forms (HtmlDocument),
// and lets the user follow a link or fill in and submit a form. There is no
// scripting engine. The page is laid out and drawn by the page engine
// (HtmlPageContainer) at the view's size, from its top; its form controls show
// the values filled in.
//
// Every navigation (a load from code, a link, a submission) first goes to the
// delegate's should-start question with the request and the navigation type;
// a refused one changes nothing. An accepted one reports didStartLoad, then
// didFinishLoad (the page is in place) or didFailLoadWithError. The work runs
// as posted tasks on the main loop, so a delegate may load another request
// from inside its callbacks. A newer navigation drops an older load.
//
// A submission sends the form's successful fields, percent-encoded: for GET in
// the query of the action (the action's own query is replaced), for POST in
// the body with Content-Type application/x-www-form-urlencoded; the request
// also lists them in formFields. A relative action or link resolves against
// the page's address.
//
// The page's alert and confirm dialogs go to app-wide handlers (every web view
// of the app answers them the same way); without handlers an alert shows
// nothing and a confirm answers false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/HtmlDocument.h"
#include "platform/ui/URLRequest.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegate.h"

namespace platform {

class HtmlPageContainer;
class HttpRequestHandle;

class WebView : public View {
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    // Not owned.
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

    // --- loading (navigation type "other")
    void loadRequest(URLRequest request);
    // Shows the HTML as the page of `baseURL` (no should-start question).
    void loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL);
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The request of the page shown (nothing before the first page).
    const std::optional<URLRequest>& request() const { return request_; }
    const HtmlDocument& document() const { return document_; }

    // --- the user on the page. Each answers false when the page has no such
    // link, field or form.
    bool clickLink(size_t index);
    // Fills the first field of that name (a checkbox or radio button is
    // checked by "on", "true" or "1" and cleared by anything else).
    bool fillField(const std::string& name, const std::string& value);
    // The form of the last filled field when `index` is absent, else form 0.
    bool submitForm(std::optional<size_t> index = std::nullopt);
    // The request a submission of the form would make.
    std::optional<URLRequest> requestForForm(size_t index) const;

    // --- the page's dialogs
    void runJavaScriptAlertPanelWithMessage(const std::string& message);
    bool runJavaScriptConfirmPanelWithMessage(const std::string& message);
    static void setJavaScriptAlertHandler(std::function<void(const std::string& message)> handler);
    static void setJavaScriptConfirmHandler(std::function<bool(const std::string& message)> handler);
    static void resetJavaScriptDialogHandlers();

    // `reference` against `base`: absolute addresses as they are; "//host",
    // "/path", "?query", "#fragment" and relative paths as a browser does.
    static std::string resolveURL(const std::string& base, const std::string& reference);

    void drawRect(DrawingContext& context, const Rect& rect) override;
    std::string kind() const override { return "WebView"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    std::optional<std::string> displayedText() const override;

private:
    void navigate(URLRequest request, WebViewNavigationType type);
    void begin(const URLRequest& request, WebViewNavigationType type);
    void finish(uint64_t generation, const URLRequest& request, const std::string& html);
    void fail(uint64_t generation, const std::string& error);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::optional<URLRequest> request_;
    HtmlDocument document_;
    std::unique_ptr<HtmlPageContainer> page_;  // the page as drawn
    std::shared_ptr<HttpRequestHandle> transfer_;
    uint64_t generation_ = 0;
    std::optional<size_t> lastFilledForm_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
};

}  // namespace platform
