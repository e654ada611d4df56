// The phone's text-message composer as a screen of its own, presented modally: a bar
// with "取消" and "发送", the recipients and the body, which the user may still edit.
// It never dismisses itself: its delegate hears the result and dismisses it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace pellox::ui {

class Label;
class MessageComposeViewController;
class NavigationBar;
class TextView;

// As the phone numbers them.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController_didFinishWithResult(MessageComposeViewController& controller,
                                                                 MessageComposeResult result) = 0;
};

class MessageComposeViewController : public ViewController {
public:
    MessageComposeViewController();
    ~MessageComposeViewController() override;

    MessageComposeViewControllerDelegate* messageComposeDelegate() const { return delegate_; }
    void setMessageComposeDelegate(MessageComposeViewControllerDelegate* delegate) { delegate_ = delegate; }  // not owned
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients);
    // The text as the user leaves it.
    std::string body() const;
    void setBody(const std::string& body);

    // What the bar's buttons do (tests may call them).
    void cancel();
    void send();

    void loadView() override;

private:
    void finish(MessageComposeResult result);
    void showRecipients();

    MessageComposeViewControllerDelegate* delegate_ = nullptr;
    std::vector<std::string> recipients_;
    std::string body_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Label> recipientsLabel_;
    std::shared_ptr<TextView> bodyView_;
};

}  // namespace pellox::ui
