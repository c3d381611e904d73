// WebViewDialogs: the app-wide answers to web pages' alert and confirm.
#include "ui/common/WebViewDialogs.h"

#include "core/KelvaroUtility.h"
#include "platform/ui/WebView.h"

void WebViewDialogs::install() {
    platform::WebView::setJavaScriptAlertHandler([](const std::string& message) { KelvaroUtility::alert(message); });
    platform::WebView::setJavaScriptConfirmHandler([](const std::string&) { return false; });
}
