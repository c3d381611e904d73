// WebViewDialogs: the answer every web view of the app gives to a page's
// JavaScript dialogs: an alert shows the app's one-button alert with the
// message, a confirm shows nothing and answers false.
#pragma once

class WebViewDialogs {
public:
    // Installs the answers for every web view; called once at start-up.
    static void install();
};
