// The web view on a small fixture page: loading, the page's links and forms,
// form submission to the delegate, a posted form, address resolution and the page dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/WebView.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/LoopbackOrigin.h"

namespace platform {
namespace {

// The markup is shaped so that each oddity has an assertion: a link inside a script string, a form
// inside a comment, a line break within a link's text, a newline right after the textarea tag, an
// option without a value, a disabled field and an unquoted method. Tests reach links, forms and
// fields by index in document order, so anything inserted here shifts those numbers.
const char* kPage = R"(<!DOCTYPE html>
<html><head><title>意见 &amp; 反馈</title>
<script>if (a < b) { document.write("<a href='no.html'>no</a>"); }</script></head>
<body><!-- <form action="ignored"> -->
<a href="help.html">帮助
  说明</a> <a href="/top.html">Top</a>
<form action="plk://feedback" method="post">
  <input type="hidden" name="kind" value="1">
  <input name="contact" value="">
  <textarea name="content">
默认 &lt;内容&gt;</textarea>
  <select name="type"><option value="a">A</option><option selected>B &amp; C</option></select>
  <input type="checkbox" name="copy">
  <input type="text" name="off" value="x" disabled>
  <input type="submit" name="send" value="提交">
</form>
<form action="search?old=1" method=get><input name="q" value="a b&c"></form>
</body></html>)";

// Turns the callbacks into one list of strings, so a test can compare their order and content in a
// single assertion. The full requests are kept apart in asked, for checks on fields, headers and
// body.
class Spy : public WebViewDelegate {
public:
    std::vector<std::string> log;
    std::vector<URLRequest> asked;
    // The answer to every request to load. With false the log shows the question but no start, and
    // the current page stays.
    bool allow = true;
    // The navigation type is logged as its enum number. The expectations below show 5 for
    // loadRequest, 1 for submitForm and 0 for clickLink.
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(WebView&, const URLRequest& r,
                                                                        WebViewNavigationType type) override {
        asked.push_back(r);
        log.push_back("should " + std::to_string(int(type)) + " " + r.method + " " + r.url);
        return allow;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { log.push_back("finish"); }
    void webViewDidFailLoadWithError(WebView&, const std::string& error) override { log.push_back("fail " + error); }
};

class WebViewTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(Files::writeAtomic(root / "FeedBack.html", kPage));
        pageURL = URLRequest::fileURLWithPath(root / "FeedBack.html");
        web->setDelegate(spy);
    }
    // Runs the loop until idle, so the callbacks have arrived and the document is in place when
    // this returns.
    void load() {
        web->loadRequest(URLRequest::requestWithURL(pageURL));
        RunLoop::main().runUntilIdle();
    }
    std::string pageURL;
    // The frame is spelled out in the dump line expected by the first test, so changing the size
    // means changing that text too.
    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 0, 320, 416));
    std::shared_ptr<Spy> spy = std::make_shared<Spy>();
};

TEST_F(WebViewTest, LoadsABundledPageAndReadsItsLinksAndForms) {
    load();
    EXPECT_EQ(spy->log, (std::vector<std::string>{"should 5 GET " + pageURL, "start", "finish"}));
    const auto& doc = web->document();
    EXPECT_EQ(doc.title(), "意见 & 反馈");
    ASSERT_EQ(doc.links().size(), 2u);  // nothing from the script or the comment
    // The line break and the spaces around it inside the link collapse to one space.
    EXPECT_EQ(doc.links()[0].text, "帮助 说明");
    ASSERT_EQ(doc.forms().size(), 2u);
    const auto& form = doc.forms()[0];
    EXPECT_EQ(form.action, "plk://feedback");
    // Index 2 is the textarea, because the hidden kind field counts as index 0. The newline
    // directly after the opening tag is dropped and the entities are decoded.
    EXPECT_EQ(form.fields[2].value, "默认 <内容>");
    EXPECT_EQ(form.fields[3].value, "B & C");  // the selected option, by its text
    // The unticked checkbox, the disabled field and the submit button are left out, while contact
    // is sent although it is empty.
    EXPECT_EQ(form.successfulFields(), (std::vector<std::pair<std::string, std::string>>{
                                           {"kind", "1"}, {"contact", ""}, {"content", "默认 <内容>"}, {"type", "B & C"}}));
    EXPECT_EQ(web->request()->url, pageURL);
    // The dump shows what a user sees: the hidden field is missing, but the unticked box and the
    // disabled field appear.
    EXPECT_EQ(ScreenDump::line(*web),
              "WebView (0,0,320,416) \"意见 & 反馈\" url=\"" + pageURL +
                  "\" link=\"帮助 说明\" link=\"Top\" form0=POST \"plk://feedback\" {contact=\"\", "
                  "content=\"默认 <内容>\", type=\"B & C\", copy=off, off=\"x\"} form1=GET \"search?old=1\" {q=\"a b&c\"}");
}

TEST_F(WebViewTest, AFormSubmissionReachesTheDelegateWithItsFields) {
    load();
    // Drops the entries of the page load, so the comparison below covers the submission alone.
    spy->log.clear();
    spy->allow = false;  // the app's own scheme is handled by the delegate
    ASSERT_TRUE(web->fillField("contact", "me@example.com"));
    ASSERT_TRUE(web->fillField("copy", "on"));
    EXPECT_FALSE(web->fillField("nothing", "x"));
    ASSERT_TRUE(web->submitForm());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(spy->log, (std::vector<std::string>{"should 1 POST plk://feedback"}));  // refused: no load
    const URLRequest& r = spy->asked.back();
    EXPECT_EQ(r.formField("contact"), "me@example.com");
    EXPECT_EQ(r.formField("copy"), "on");
    // Ticking copy adds a fifth field to kind, contact, content and type.
    EXPECT_EQ(r.formFields.size(), 5u);
    // HTTP header names do not depend on case, so the lower-case spelling has to find the header.
    EXPECT_EQ(r.valueForHTTPHeaderField("content-type"), "application/x-www-form-urlencoded");
    // The first 33 characters end at the c of content, which covers the order of the fields and
    // the @ encoded as %40 without spelling out the encoded Chinese text.
    EXPECT_EQ(r.body.substr(0, 33), "kind=1&contact=me%40example.com&c");
    EXPECT_EQ(web->request()->url, pageURL);  // the page stays

    // A GET form puts its fields in the query of the resolved action.
    spy->log.clear();
    // The delegate still refuses, so the fixture page remains and clickLink below resolves against
    // the same address.
    ASSERT_TRUE(web->submitForm(1));
    ASSERT_TRUE(web->clickLink(0));
    // The page has two links. An index past the end returns false and adds nothing to the log.
    EXPECT_FALSE(web->clickLink(5));
    RunLoop::main().runUntilIdle();
    std::string folder = pageURL.substr(0, pageURL.rfind('/') + 1);
    // The old=1 in the form's action is replaced by the form's own fields, and the & inside the
    // value becomes %26 so that it does not split the query.
    EXPECT_EQ(spy->log, (std::vector<std::string>{"should 1 GET " + folder + "search?q=a%20b%26c",
                                                  "should 0 GET " + folder + "help.html"}));
}

TEST_F(WebViewTest, ThePageIsDrawnWithTheValuesFilledIn) {
    // Collects the drawn texts afresh on each call. The searches below compare whole strings, so a
    // text drawn in two pieces would not be found.
    auto drawn = [&] {
        std::vector<std::string> out;
        for (const auto& t : ScreenDump::drawnTexts(*web)) out.push_back(t.text);
        return out;
    };
    EXPECT_TRUE(drawn().empty());  // no page yet
    load();
    auto before = drawn();
    // The line of links is one text; then the fields, the disabled one too, and the button.
    for (const char* text : {"帮助 说明 Top", "默认 <内容>", "B & C", "x", "提交", "a b&c"}) {
        EXPECT_NE(std::find(before.begin(), before.end(), text), before.end()) << text;
    }
    for (const char* text : {"no", "1", "意见 & 反馈"}) {  // script, hidden field, title
        EXPECT_EQ(std::find(before.begin(), before.end(), text), before.end()) << text;
    }
    // Remembered before the edit: a filled field must raise the generation, which marks the view
    // as changed.
    unsigned generation = web->displayGeneration();
    ASSERT_TRUE(web->fillField("contact", "me@example.com"));
    EXPECT_GT(web->displayGeneration(), generation);
    auto after = drawn();
    EXPECT_NE(std::find(after.begin(), after.end(), "me@example.com"), after.end());
    EXPECT_EQ(after.size(), before.size() + 1);  // the empty field drew nothing
}

TEST_F(WebViewTest, FailuresReachTheDelegateAndLeaveThePage) {
    load();
    spy->log.clear();
    web->loadRequest(URLRequest::requestWithURL(URLRequest::fileURLWithPath(root / "missing.html")));
    RunLoop::main().runUntilIdle();
    URLRequest put = URLRequest::requestWithURL("http://127.0.0.1:9/api");
    put.method = "PUT";
    web->loadRequest(put);
    RunLoop::main().runUntilIdle();
    // Two failed loads give three entries each, should, start and fail, so the errors sit at
    // indexes 2 and 5.
    ASSERT_EQ(spy->log.size(), 6u);
    // Finding the prefix at position 0 is a starts-with check, which leaves the rest of the
    // message free.
    EXPECT_EQ(spy->log[2].rfind("fail no page at", 0), 0u) << spy->log[2];
    EXPECT_EQ(spy->log[5], "fail cannot send a PUT request");
    EXPECT_EQ(web->document().title(), "意见 & 反馈");
    EXPECT_FALSE(web->isLoading());

    // A newer navigation drops the load still running.
    spy->log.clear();
    // The loop does not run between these two calls, so the first load is still open when the
    // second replaces it.
    web->loadRequest(URLRequest::requestWithURL(URLRequest::fileURLWithPath(root / "missing.html")));
    web->loadRequest(URLRequest::requestWithURL("about:blank"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(spy->log.back(), "finish");
    EXPECT_EQ(std::count(spy->log.begin(), spy->log.end(), "finish"), 1);
    // Two complete loads would log six entries. The dropped one lacks its last, so it reports
    // neither a finish nor a failure.
    EXPECT_EQ(spy->log.size(), 5u);
    EXPECT_TRUE(web->document().forms().empty());
}

TEST_F(WebViewTest, APostedFormReachesTheServerWithItsBodyAndItsAnswerIsShown) {
    test::LoopbackOrigin origin;
    origin.serve("/api/form", "<html><head><title>谢谢</title></head></html>", "text/html");
    load();
    // Builds the request that submitting would send, without sending it.
    auto submission = web->requestForForm(0);
    ASSERT_TRUE(submission);
    // Only the address changes, from the app's own scheme to the loopback server. Method, body and
    // headers stay as the form produced them.
    submission->url = origin.url("/api/form?ver=1");
    spy->log.clear();
    web->loadRequest(*submission);
    // The answer comes over a real socket, so the test waits for the third entry instead of for an
    // idle loop.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return spy->log.size() == 3; }, 5));
    EXPECT_EQ(spy->log.back(), "finish");
    EXPECT_EQ(web->document().title(), "谢谢");
    auto seen = origin.requestsFor("/api/form");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, submission->body);
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(WebViewTest, ResolvesAddressesAsABrowserDoes) {
    struct Case {
        const char* base;
        const char* ref;
        const char* expected;
    };
    // A plain name replaces the last path segment and drops the base's query, a leading slash
    // replaces the whole path, two slashes keep only the scheme, and a lone query keeps the path.
    // A base without a path gains a slash, and an empty reference gives back the base.
    const Case cases[] = {
        {"http://h.com/a/b.html?x=1", "c.html", "http://h.com/a/c.html"},
        {"http://h.com/a/b.html", "/top", "http://h.com/top"},
        {"http://h.com/a/b.html", "//cdn.com/x", "http://cdn.com/x"},
        {"http://h.com/a/b.html?x=1", "?y=2", "http://h.com/a/b.html?y=2"},
        {"http://h.com", "p", "http://h.com/p"},
        {"file:///res/FeedBack.html", "help.html", "file:///res/help.html"},
        {"file:///res/FeedBack.html", "plk://feedback", "plk://feedback"},
        {"file:///res/FeedBack.html", "", "file:///res/FeedBack.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebView::resolveURL(c.base, c.ref), c.expected) << c.base << " + " << c.ref;
}

TEST_F(WebViewTest, ThePageDialogsGoToTheAppsHandlers) {
    EXPECT_FALSE(web->runJavaScriptConfirmPanelWithMessage("sure?"));  // no handler: false
    web->runJavaScriptAlertPanelWithMessage("nobody hears this");
    std::vector<std::string> alerts;
    // Handlers are set on the class and not on one view, so they serve the web view that already
    // exists.
    WebView::setJavaScriptAlertHandler([&](const std::string& m) { alerts.push_back(m); });
    WebView::setJavaScriptConfirmHandler([](const std::string&) { return false; });
    web->runJavaScriptAlertPanelWithMessage("提交成功");
    EXPECT_FALSE(web->runJavaScriptConfirmPanelWithMessage("sure?"));
    // Only the second alert is listed: the one raised before a handler existed was not kept for
    // later delivery.
    EXPECT_EQ(alerts, (std::vector<std::string>{"提交成功"}));
}

}  // namespace
}  // namespace platform
