// FeedBackViewController: the feedback page ("问题反馈"). It shows the web view
// the settings page has been loading with the bundled form page. A submission
// of that form goes to the app's "plk" scheme; the page re-aims it at the
// feedback server, with the client's identity in the query, the form's method
// and headers, and only the form's known fields in the body. Once the server
// has taken it, the result overlay covers the page. "plk" requests from any
// other page are refused; other addresses load as usual. Made from the layout
// file "FeedBackViewController". Main-thread object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/WebViewDelegate.h"
#include "ui/common/CommonViewController.h"

namespace platform {
class View;
class WebView;
}  // namespace platform

class FeedBackViewController : public CommonViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kNibName = "FeedBackViewController";
    static constexpr const char* kScheme = "plk";
    static constexpr const char* kNetworkLostMessage = "网络似乎掉线了!";

    FeedBackViewController();

    // Adds the handed-over web view (keeping its frame) to the page.
    void viewDidLoad() override;

    const std::shared_ptr<platform::WebView>& feedbackPageView() const { return feedbackPageView_; }
    void setFeedbackPageView(std::shared_ptr<platform::WebView> view) { feedbackPageView_ = std::move(view); }
    // The result overlay once a submission has been taken; nullptr before.
    const std::shared_ptr<platform::View>& resultView() const { return resultView_; }

    // "<feedback server>/api/tirn_feedback?ver=..&cli=iphone&dev=..&nt=..&jk=1110";
    // nothing while no feedback server is configured.
    static std::optional<std::string> feedbackAddress();

    // --- the web view
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(platform::WebView& webView,
                                                                        const platform::URLRequest& request,
                                                                        platform::WebViewNavigationType type) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void webViewDidFailLoadWithError(platform::WebView& webView, const std::string& error) override;

private:
    void showResult();

    std::shared_ptr<platform::WebView> feedbackPageView_;
    std::shared_ptr<platform::View> resultView_;
    // A re-aimed submission is loading: its success shows the overlay.
    bool submissionLoading_ = false;
};
