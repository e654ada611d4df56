/*
 * Builds the composer's screen in loadView() and reports through the delegate how it ended.
 * Recipients and body may be set before the view exists: the fields hold them, and loadView()
 * copies them into the label and the text view. From then on the text view holds the live body,
 * which finish() copies back to the field before the delegate hears the result. Nothing here
 * transmits the message; the result only tells which button ended the screen.
 */
#include "platform/ui/compose/MessageComposeViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/text/TextView.h"

namespace pellox::ui {
namespace {

constexpr double kRecipientsHeight = 40;

}  // namespace

MessageComposeViewController::MessageComposeViewController() = default;

MessageComposeViewController::~MessageComposeViewController() = default;

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
    recipients_ = std::move(recipients);
    showRecipients();
}

// Once the user types, body_ is out of date, so the text view answers as soon as there is one.
std::string MessageComposeViewController::body() const { return bodyView_ ? bodyView_->text() : body_; }

void MessageComposeViewController::setBody(const std::string& body) {
    body_ = body;
    if (bodyView_) bodyView_->setText(body);
}

// Does nothing until loadView() has made the label, which then calls this again. Recipients A and
// B give "收件人: A，B"; with none, only the prefix shows.
void MessageComposeViewController::showRecipients() {
    if (!recipientsLabel_) return;
    std::string line = "收件人:";
    for (size_t i = 0; i < recipients_.size(); ++i) line += (i ? "，" : " ") + recipients_[i];
    recipientsLabel_->setText(line);
}

void MessageComposeViewController::loadView() {
    ViewController::loadView();
    View* root = view();
    const double width = root->bounds().size.width, height = root->bounds().size.height;
    root->setBackgroundColor(whiteColor());

    bar_ = std::make_shared<NavigationBar>(Rect(0, 0, width, kNavigationBarHeight));
    bar_->setName("messageComposeBar");
    bar_->setAutoresizingMask(kFlexibleWidth);
    auto item = std::make_shared<NavigationItem>("新信息");
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The controller owns the bar and, through it, these actions. They hold it only weakly, so no
    // ownership cycle forms and a tap after it is gone does nothing.
    auto act = [weak](void (MessageComposeViewController::*what)()) {
        return [weak, what] {
            if (auto self = std::static_pointer_cast<MessageComposeViewController>(weak.lock())) ((*self).*what)();
        };
    };
    item->setLeftBarButtonItem(
        std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Bordered, act(&MessageComposeViewController::cancel)));
    item->setRightBarButtonItem(
        std::make_shared<BarButtonItem>("发送", BarButtonItemStyle::Done, act(&MessageComposeViewController::send)));
    bar_->setItems_animated({item}, false);
    root->addSubview(bar_);

    recipientsLabel_ = std::make_shared<Label>(Rect(10, kNavigationBarHeight, width - 20, kRecipientsHeight));
    recipientsLabel_->setName("messageComposeRecipients");
    recipientsLabel_->setAutoresizingMask(kFlexibleWidth);
    recipientsLabel_->setTextColor(grayColor(0.4f));
    root->addSubview(recipientsLabel_);
    showRecipients();

    const double top = kNavigationBarHeight + kRecipientsHeight;
    auto rule = std::make_shared<View>(Rect(0, top - 1, width, 1));
    rule->setBackgroundColor(grayColor(0.8f));
    rule->setAutoresizingMask(kFlexibleWidth);
    root->addSubview(rule);

    bodyView_ = std::make_shared<TextView>(Rect(5, top + 5, width - 10, height - top - 10));
    bodyView_->setName("messageComposeBody");
    bodyView_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    bodyView_->setText(body_);
    root->addSubview(bodyView_);
}

void MessageComposeViewController::cancel() { finish(MessageComposeResult::Cancelled); }

void MessageComposeViewController::send() { finish(MessageComposeResult::Sent); }

void MessageComposeViewController::finish(MessageComposeResult result) {
    // The delegate may drop the last reference while dismissing the screen; this one keeps the
    // object alive until the call returns.
    auto keep = weak_from_this().lock();
    if (bodyView_) body_ = bodyView_->text();
    if (delegate_) delegate_->messageComposeViewController_didFinishWithResult(*this, result);
}

}  // namespace pellox::ui
