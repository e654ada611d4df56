// A view that shows a page of plain HTML given as text, scrolling when it is longer than
// the view. Scripts are never run and nothing is fetched from outside the page; a page
// address to load is refused with an error to the delegate. Loading is reported as on
// the phone: start, then finish, on later turns of the main queue. A long press offers
// to copy the page's text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pellox::ui {

class HtmlDocument;
class ScrollView;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView& /*view*/, const std::string& /*url*/,
                                                                   WebViewNavigationType /*type*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& /*view*/) {}
    virtual void webViewDidFinishLoad(WebView& /*view*/) {}
    virtual void webView_didFailLoadWithError(WebView& /*view*/, const std::string& /*error*/) {}
};

// The error a page address gets: only pages given as text are shown here.
inline constexpr const char* kWebViewRemoteLoadError = "只能显示本地页面";

class WebView : public View {
public:
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    void loadHTMLString_baseURL(const std::string& html, const std::string& baseURL);
    // Refused: the delegate hears of the failure (after the start), nothing else changes.
    void loadRequest(const std::string& url);
    void stopLoading();
    bool isLoading() const { return loading_; }
    bool scalesPageToFit() const { return scalesToFit_; }
    void setScalesPageToFit(bool scales);
    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }  // not owned
    ScrollView& scrollView() const { return *scroll_; }

    // The shown page's text and title (empty before it finished loading).
    std::string pageText() const;
    std::string pageTitle() const;
    // The link under a point of the view, or empty.
    std::string linkAtPoint(const Point& point) const;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    std::string className() const override { return "WebView"; }
    std::string text() const override { return pageText(); }

private:
    friend class WebPageView;
    void begin(std::function<void()> then);
    // A page address: the delegate may refuse it; otherwise it fails, as pages are not
    // fetched here.
    void requestPage(const std::string& url, WebViewNavigationType type);
    void finishHtml(const std::string& html, uint64_t serial);
    void failRequest(const std::string& error, uint64_t serial);
    void layoutPage();

    WebViewDelegate* delegate_ = nullptr;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<View> page_;
    std::unique_ptr<HtmlDocument> doc_;
    bool loading_ = false;
    bool scalesToFit_ = false;
    uint64_t serial_ = 0;  // a newer load makes the callbacks of older ones stale
    std::string pressedLink_;
};

}  // namespace pellox::ui
