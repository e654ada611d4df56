// One pushed message's page: its HTML body in the web view, shown as formatted text.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/web/WebView.h"
#include "screens/framework/CellFamilies.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::ui {
class ActivityIndicatorView;
}

class Cell_Set_ServerWeb : public Cell_Set_Base, public pellox::ui::WebViewDelegate {
  public:
    static std::shared_ptr<Cell_Set_ServerWeb> initWithCell_Set_ServerWeb(const PushServerMessageInfo& info);
    ~Cell_Set_ServerWeb() override;

    // The body in its page, exactly as the page text is written (the "\n" pairs are text).
    static std::string pageFor(const std::string& body);

    void viewDidLoad() override;
    void returnCell();
    void returnMaxCell();
    void webViewDidStartLoad(pellox::ui::WebView& view) override;
    void webViewDidFinishLoad(pellox::ui::WebView& view) override;
    bool webView_shouldStartLoadWithRequest_navigationType(pellox::ui::WebView& view, const std::string& url,
                                                           pellox::ui::WebViewNavigationType type) override;

    const PushServerMessageInfo& message() const { return m_pushInfo; }
    pellox::ui::WebView* web() const { return m_web.get(); }

  private:
    PushServerMessageInfo m_pushInfo;
    std::shared_ptr<pellox::ui::WebView> m_web;
    std::shared_ptr<pellox::ui::ActivityIndicatorView> m_startActivity;
};
