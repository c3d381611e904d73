// What a web view asks and tells its delegate: whether to load a request (a
// link, a form submission, a load from code), and the start, end or failure
// of a load. All optional; an unanswered question loads.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/URLRequest.h"

namespace platform {

class WebView;

enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    virtual std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(WebView& webView, const URLRequest& request,
                                                                                WebViewNavigationType navigationType) {
        (void)webView;
        (void)request;
        (void)navigationType;
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFailLoadWithError(WebView& webView, const std::string& error) {
        (void)webView;
        (void)error;
    }
};

}  // namespace platform
