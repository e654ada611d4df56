/*
 * Shows HTML given as text: a page view inside a scroll view paints the parsed document, and
 * layoutPage fits both to it. A load asks the delegate first, then takes two turns of the main
 * queue, reporting the start in one and the finish or failure in the next. Starting a load, or
 * stopping a running one, raises a serial number, and steps carrying an older number do nothing. A
 * tapped link goes the way of an address given in code and ends in the failure call.
 */
#include "platform/ui/web/WebView.h"

#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/web/HtmlDocument.h"

namespace pellox::ui {

// The page inside the web view's scroll view.
class WebPageView : public View {
public:
    explicit WebPageView(WebView& owner) : owner_(owner) {}
    std::string className() const override { return "WebPage"; }

protected:
    void drawContent(Canvas& c) override {
        if (owner_.doc_) owner_.doc_->draw(c);
    }

private:
    // A plain reference: the web view must outlive every paint of this view.
    WebView& owner_;
};

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(whiteColor());
    scroll_ = std::make_shared<ScrollView>(bounds());
    scroll_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    scroll_->setAlwaysBounceVertical(true);
    addSubview(scroll_);
    page_ = std::make_shared<WebPageView>(*this);
    scroll_->addSubview(page_);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->addTarget([](GestureRecognizer& g) {
        auto* web = static_cast<WebView*>(g.view());
        // A page without text gets no menu, as there would be nothing to copy.
        if (!web || g.state() != GestureState::Began || web->pageText().empty()) return;
        // The shared menu can keep its item after the view is gone, so the item holds the view
        // weakly. The text is read when the item is chosen, not when the press begins.
        std::weak_ptr<View> weak = web->weak_from_this();
        auto& menu = MenuController::shared();
        menu.setMenuItems({{"拷贝", [weak] {
                                if (auto self = weak.lock()) {
                                    Pasteboard::generalPasteboard().setString(static_cast<WebView*>(self.get())->pageText());
                                }
                            }}});
        const Point at = g.locationInView(web);
        // A box of 2 by 2 around the finger: a press at (100, 50) gives 99 to 101 across and 49 to
        // 51 down.
        menu.setTargetRect_inView(Rect(at.x - 1, at.y - 1, 2, 2), web);
        menu.setMenuVisible_animated(true, true);
    });
    addGestureRecognizer(press);
}

WebView::~WebView() = default;

void WebView::setScalesPageToFit(bool scales) {
    scalesToFit_ = scales;
    layoutPage();
}

void WebView::begin(std::function<void()> then) {
    const uint64_t serial = ++serial_;
    loading_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    foundation::performOnMainThread([weak, serial, then = std::move(then)] {
        auto self = weak.lock();
        auto* web = static_cast<WebView*>(self.get());
        // Stale if the load was stopped or followed by another before this turn; the start is then
        // not reported either.
        if (!web || web->serial_ != serial) return;
        if (web->delegate_) web->delegate_->webViewDidStartLoad(*web);
        // Queued only after the start was reported, so the outcome cannot come first. The delegate
        // may stop or replace the load in that call; the step then finds its serial outdated.
        foundation::performOnMainThread(then);
    });
}

void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
    // A refusal returns before begin, so the shown page and a load already running go on
    // untouched.
    if (delegate_ && !delegate_->webView_shouldStartLoadWithRequest_navigationType(
                         *this, baseURL.empty() ? "about:blank" : baseURL, WebViewNavigationType::Other)) {
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // The number begin is about to assign: with serial_ at 4, both arrive at 5. It is read after
    // the delegate's answer, because the delegate may start a load of its own while being asked.
    const uint64_t serial = serial_ + 1;
    begin([weak, html, serial] {
        if (auto self = weak.lock()) static_cast<WebView*>(self.get())->finishHtml(html, serial);
    });
}

void WebView::loadRequest(const std::string& url) { requestPage(url, WebViewNavigationType::Other); }

void WebView::requestPage(const std::string& url, WebViewNavigationType type) {
    if (delegate_ && !delegate_->webView_shouldStartLoadWithRequest_navigationType(*this, url, type)) return;
    std::weak_ptr<View> weak = weak_from_this();
    const uint64_t serial = serial_ + 1;
    begin([weak, serial] {
        if (auto self = weak.lock()) static_cast<WebView*>(self.get())->failRequest(kWebViewRemoteLoadError, serial);
    });
}

// The delegate is not told, and the page shown before stays.
void WebView::stopLoading() {
    if (!loading_) return;
    ++serial_;  // the pending steps of the load go stale
    loading_ = false;
}

void WebView::finishHtml(const std::string& html, uint64_t serial) {
    if (serial != serial_) return;
    doc_ = std::make_unique<HtmlDocument>(html);
    scroll_->setContentOffset({0, 0});
    layoutPage();
    // Cleared before the delegate call; done afterwards, it would wipe the flag of a load the
    // delegate starts there.
    loading_ = false;
    if (delegate_) delegate_->webViewDidFinishLoad(*this);
}

void WebView::failRequest(const std::string& error, uint64_t serial) {
    if (serial != serial_) return;
    loading_ = false;
    if (delegate_) delegate_->webView_didFailLoadWithError(*this, error);
}

void WebView::layoutSubviews() { layoutPage(); }

void WebView::layoutPage() {
    const Size s = bounds().size;
    double height = s.height;
    if (doc_) {
        doc_->layout(s.width, scalesToFit_);
        // Read after the layout, which sets the document's height and scale. The page is at least
        // as tall as the view: in a view 480 high, a document of 300 gives 480 and one of 900
        // gives 900.
        height = std::max(height, doc_->size().height);
    }
    page_->setFrame(Rect(0, 0, s.width, height));
    scroll_->setContentSize({s.width, height});
    page_->setNeedsDisplay();
}

std::string WebView::pageText() const { return doc_ ? doc_->plainText() : std::string(); }
std::string WebView::pageTitle() const { return doc_ ? doc_->title() : std::string(); }

std::string WebView::linkAtPoint(const Point& p) const {
    if (!doc_) return {};
    // The point goes through the coordinates that a null view stands for and from there into the
    // page, so the scrolled distance is accounted for.
    return doc_->linkAt(page_->convertPoint_fromView(convertPoint_toView(p, nullptr), nullptr));
}

void WebView::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    pressedLink_.clear();
    // A touch that halts a scroll presses no link.
    if (touches.empty() || scroll_->touchStoppedScrolling()) return;
    pressedLink_ = linkAtPoint(touches.front().locationInView(this));
}

void WebView::touchesCancelled(const TouchSet&, const TouchEvent&) { pressedLink_.clear(); }

void WebView::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    const std::string link = std::exchange(pressedLink_, {});
    // The finger must lift over the same address it went down on; sliding off the link cancels the
    // tap.
    if (link.empty() || touches.empty() || linkAtPoint(touches.front().locationInView(this)) != link) return;
    // Holds the view while the delegate is asked, as it may let go of the view in that call.
    auto keep = weak_from_this().lock();
    requestPage(link, WebViewNavigationType::LinkClicked);
}

}  // namespace pellox::ui
