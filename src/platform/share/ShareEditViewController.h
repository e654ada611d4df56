// The sharing package's edit screen of one platform: a bar with the platform's name,
// "取消" and "发送", and the text of the post, which the user may still edit. Presented
// modally; it closes itself when the user leaves it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace pellox::ui {
class NavigationBar;
class TextView;
}  // namespace pellox::ui

namespace pellox::share {

class ShareEditViewController : public ui::ViewController {
  public:
    // `send` gets the text as the user left it.
    ShareEditViewController(std::string platform, std::string text, bool portraitOnly,
                            std::function<void(const std::string& text)> send);
    ~ShareEditViewController() override;

    const std::string& platform() const { return platform_; }
    // The text as it stands in the editor.
    std::string text() const;

    // What the bar's buttons do (tests may call them).
    void cancel();
    void sendPost();

    void loadView() override;
    bool shouldAutorotate() override { return !portraitOnly_; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    int supportedInterfaceOrientations() override;

  private:
    std::string platform_;
    std::string text_;
    bool portraitOnly_;
    std::function<void(const std::string&)> send_;
    bool done_ = false;
    std::shared_ptr<ui::NavigationBar> bar_;
    std::shared_ptr<ui::TextView> textView_;
};

}  // namespace pellox::share
