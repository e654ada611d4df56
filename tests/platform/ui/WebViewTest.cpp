/*
 * Loads small pages from strings into a web view and checks what it shows, what its delegate is
 * told and which markup is taken out. A load asks the delegate at once and does its remaining
 * steps on later turns, so the tests settle the harness before they read the page. The link is
 * found by probing the view for an address, and is then tapped at that point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/web/HtmlDocument.h"
#include "platform/ui/web/WebView.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

struct Page : WebViewDelegate {
    Log log;
    bool allowLinks = true;
    // Link requests get the suffix " link" in the log. allowLinks refuses only those; loads from a
    // string are let through whatever it says.
    bool webView_shouldStartLoadWithRequest_navigationType(WebView&, const std::string& url,
                                                           WebViewNavigationType type) override {
        log.push_back("should " + url + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        return type != WebViewNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { log.push_back("finish"); }
    void webView_didFailLoadWithError(WebView&, const std::string& e) override { log.push_back("fail " + e); }
    Log take() { return std::exchange(log, {}); }
};

// The second script has its tag in capitals and an unquoted attribute. Each script holds a word
// that must not turn up in the page's text.
const char* kMessage =
    "<html><head><title>系统消息</title><script>alert('x')</script></head><body>"
    "<h3 onclick=\"steal()\">新版本上线</h3><p>请更新到最新版本。</p>"
    "<img src=\"file:///etc/passwd\"><p><a href=\"http://127.0.0.1/help.html\">查看详情</a></p>"
    "<SCRIPT type=text/javascript>document.write('injected')</SCRIPT></body></html>";

TEST(WebViewTest, APageOfPlainHtmlLoadsInTurnsWithoutItsScripts) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 200));
    Page page;
    web->setDelegate(&page);
    screen.addSubview(web);
    web->loadHTMLString_baseURL(kMessage, "");
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(page.take(), (Log{"should about:blank"})) << "the rest comes on later turns";
    h.settle();
    EXPECT_EQ(page.take(), (Log{"start", "finish"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->pageTitle(), "系统消息");
    const std::string text = web->pageText();
    EXPECT_NE(text.find("新版本上线"), std::string::npos);
    EXPECT_NE(text.find("查看详情"), std::string::npos);
    EXPECT_EQ(text.find("alert"), std::string::npos);
    EXPECT_EQ(text.find("injected"), std::string::npos);

    // The link asks the delegate; a page address is not fetched here.
    View* link = nullptr;
    Point at;
    // Where the link lands depends on the layout, so the view is scanned, 2 points down and 8
    // across. link serves as the found mark: break leaves the inner loop and !link stops the outer
    // one.
    for (double y = 0; y < 200 && !link; y += 2) {
        for (double x = 0; x < 320; x += 8) {
            if (!web->linkAtPoint({x, y}).empty()) {
                // tap takes window coordinates while linkAtPoint takes the view's own, so the
                // point is converted.
                at = web->convertPoint_toView({x, y}, nullptr);
                link = web.get();
                break;
            }
        }
    }
    ASSERT_NE(link, nullptr) << "the link is laid out in the view";
    EXPECT_EQ(web->linkAtPoint(web->convertPoint_fromView(at, nullptr)), "http://127.0.0.1/help.html");
    page.allowLinks = false;
    h.tap(at);
    EXPECT_EQ(page.take(), (Log{"should http://127.0.0.1/help.html link"}));
    page.allowLinks = true;
    h.tap(at);
    h.settle();
    EXPECT_EQ(page.take(), (Log{"should http://127.0.0.1/help.html link", "start", std::string("fail ") + kWebViewRemoteLoadError}));
    EXPECT_EQ(web->pageTitle(), "系统消息") << "the page shown stays";

    // A newer load makes the older one's steps stale.
    web->loadHTMLString_baseURL("<p>一</p>", "");
    web->loadHTMLString_baseURL("<p>二</p>", "");
    h.settle();
    // Both loads ask at once, but only the newer one starts and finishes.
    EXPECT_EQ(page.take(), (Log{"should about:blank", "should about:blank", "start", "finish"}));
    EXPECT_EQ(web->pageText(), "二");
}

TEST(WebViewTest, ALongPageScrollsAndItsTextCanBeCopied) {
    test::UiHarness h;
    View& screen = h.startPlainScreen();
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 200));
    screen.addSubview(web);
    std::string html = "<body>";
    for (int i = 0; i < 40; ++i) html += "<p>第" + std::to_string(i) + "段</p>";
    web->loadHTMLString_baseURL(html + "</body>", "");
    h.settle();
    EXPECT_GT(web->scrollView().contentSize().height, 600);
    const Image shot = h.screenshot();
    int ink = 0;
    for (int y = 40; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) ink += colorAt(shot, x, y).r < 0.4f ? 1 : 0;
    }
    EXPECT_GT(ink, 100) << "the paragraphs are drawn";
    h.drag({160, 180}, {160, 80});
    // The finger moves up by 180 - 80 = 100 points and the content follows by the same amount.
    EXPECT_EQ(web->scrollView().contentOffset().y, 100);

    h.longPress({160, 120});
    ASSERT_EQ(h.menuItems(), (std::vector<std::string>{"拷贝"}));
    ASSERT_TRUE(h.chooseMenuItem("拷贝"));
    // In UTF-8 that is 3 + 1 + 3 = 7 bytes. The copy starts at the first paragraph although the
    // page is scrolled and the press was further down.
    EXPECT_EQ(Pasteboard::generalPasteboard().string().substr(0, 7), "第0段");
}

TEST(WebViewTest, ScriptsAndActiveContentAreTakenOut) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>a</p><script>x()</script><p>b</p>", "<p>a</p><p>b</p>"},
        {"<ScRiPt src=\"x.js\"></sCrIpT>c", "c"},
        {"<script>never closed", ""},
        {"<iframe src=\"http://x\">inside</iframe>d", "d"},
        {"<a href=\"javascript:go()\">e</a>", "<a href=\"#\">e</a>"},
        {"<img src=x onerror=\"steal()\" onload=run()>", "<img src=x>"},
        {"<p>on the road: onward</p>", "<p>on the road: onward</p>"},
    };
    // Tag names match in mixed case, an unclosed script takes the rest with it, and a javascript
    // address becomes #. The handlers starting with on are dropped inside a tag, while such words
    // in running text stay.
    for (const auto& c : cases) EXPECT_EQ(HtmlDocument::withoutScripts(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pellox::ui
