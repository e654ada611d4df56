// The sharing package's edit screen of one platform: a bar with the platform's name,
// "取消" and "发送", and the text of the post, which the user may still edit. Presented
// modally; it closes itself when the user cancels or the post is made, and stays with the
// user's text when the post fails or the text is empty.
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
    using Answered = std::function<void(int responseCode)>;
    // `send` posts the text as the user left it and calls back with the response code on
    // the main thread; `finished` hears every code, an empty text's too.
    using Send = std::function<void(const std::string& text, Answered answered)>;
    ShareEditViewController(std::string platform, std::string text, bool portraitOnly, Send send,
                            Answered finished);
    ~ShareEditViewController() override;

    const std::string& platform() const { return platform_; }
    // The text as it stands in the editor.
    std::string text() const;

    // What the bar's buttons do (tests may call them).
    void cancel();
    void sendPost();
    // A post is on its way: 发送 waits for its answer.
    bool sending() const { return sending_; }

    void loadView() override;
    bool shouldAutorotate() override { return !portraitOnly_; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    int supportedInterfaceOrientations() override;

  private:
    // The text box fills the screen below the bar and above the keyboard while it shows,
    // its caret kept in sight.
    void layOutTextBox();

    std::string platform_;
    std::string text_;
    bool portraitOnly_;
    void answered(int responseCode);

    Send send_;
    Answered finished_;
    bool done_ = false;  // closing
    bool sending_ = false;
    std::shared_ptr<ui::NavigationBar> bar_;
    std::shared_ptr<ui::TextView> textView_;
    double keyboardTop_ = -1;  // in the root view, -1 while no keyboard shows
};

}  // namespace pellox::share
