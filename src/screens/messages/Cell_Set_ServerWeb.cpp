/*
 * Shows one pushed message as a web page. The factory method copies the message into a new screen;
 * once the view loads, the HTML body is read from the message store, wrapped in a fixed head and
 * tail and loaded into a web view below the title bar. The web view reports back to this screen as
 * its delegate, which turns the spinner on and off and decides which addresses may load.
 */
#include "screens/messages/Cell_Set_ServerWeb.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "screens/messages/MessageParts.h"

using namespace pellox::ui;

namespace {
// The "\n" pairs stay text: they are part of the page as it was always written.
constexpr const char* kPageHead =
    "<html><head><meta content=\"text/html; charset=utf-8\"\\nhttp-equiv=\"Content-Type\" /><meta "
    "content=\"width=device-width;\\ninitial-scale=1.2; minimum-scale=1.0; maximum-scale=2.0\" "
    "name=\"viewport\"\\n/></head><body>";
constexpr const char* kPageTail = "</body></html>";
}  // namespace

std::shared_ptr<Cell_Set_ServerWeb> Cell_Set_ServerWeb::initWithCell_Set_ServerWeb(const PushServerMessageInfo& info) {
    auto screen = CellBase::create<Cell_Set_ServerWeb>();
    screen->m_pushInfo = info;
    return screen;
}

Cell_Set_ServerWeb::~Cell_Set_ServerWeb() {
    // The web view is given this screen as a plain pointer, so it is detached before the screen
    // goes; if the view was not loaded there is none to detach.
    if (m_web) m_web->setDelegate(nullptr);
}

std::string Cell_Set_ServerWeb::pageFor(const std::string& body) { return kPageHead + body + kPageTail; }

void Cell_Set_ServerWeb::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    messageui::TitleBar bar = messageui::addTitleBar(root, m_pushInfo.titleInfo, "m_button_return",
                                                     [this] { returnCell(); }, "m_button_map",
                                                     [this] { returnMaxCell(); });
    messageui::setEdit(bar, "地图");
    const Rect below(0, messageui::kBarHeight, root.bounds().size.width,
                     root.bounds().size.height - messageui::kBarHeight);
    m_web = std::make_shared<WebView>(below);
    m_web->setName("m_web");
    m_web->setTag(1);
    m_web->setScalesPageToFit(true);
    m_web->setDelegate(this);
    root.addSubview(m_web);
    m_startActivity = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    m_startActivity->setName("m_startActivity");
    m_startActivity->setTag(2);
    // Centred on the web view, not on the whole screen: for a 320 by 480 root the web area is 436
    // high from y 44, so the spinner sits at (150, 252).
    m_startActivity->setFrame(Rect(below.size.width / 2 - 10, below.origin.y + below.size.height / 2 - 10, 20, 20));
    m_startActivity->setHidesWhenStopped(true);
    root.addSubview(m_startActivity);
    auto body = PushServerMessageEDB::Instance().db_get_thml(m_pushInfo);
    // Loading comes last because the callbacks it sets off use m_startActivity. A message with no
    // stored body gives an empty page.
    m_web->loadHTMLString_baseURL(pageFor(body ? *body : std::string()), "");
}

void Cell_Set_ServerWeb::returnCell() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void Cell_Set_ServerWeb::returnMaxCell() { MaxReturnCell(true); }

void Cell_Set_ServerWeb::webViewDidStartLoad(WebView&) { m_startActivity->startAnimating(); }

void Cell_Set_ServerWeb::webViewDidFinishLoad(WebView&) { m_startActivity->stopAnimating(); }

// A pushed page stays as it came: its links lead nowhere, so nothing is fetched from elsewhere.
bool Cell_Set_ServerWeb::webView_shouldStartLoadWithRequest_navigationType(WebView&, const std::string& url,
                                                                          WebViewNavigationType) {
    return url == "about:blank";
}
