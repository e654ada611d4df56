#include "platform/share/ShareEditViewController.h"

#include "platform/share/ShareKit.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/text/TextView.h"

namespace pellox::share {

ShareEditViewController::ShareEditViewController(std::string platform, std::string text, bool portraitOnly,
                                                 std::function<void(const std::string&)> send)
    : platform_(std::move(platform)), text_(std::move(text)), portraitOnly_(portraitOnly), send_(std::move(send)) {}

ShareEditViewController::~ShareEditViewController() = default;

std::string ShareEditViewController::text() const { return textView_ ? textView_->text() : text_; }

bool ShareEditViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return !portraitOnly_ || orientation == ui::kOrientationPortrait;
}

int ShareEditViewController::supportedInterfaceOrientations() {
    return portraitOnly_ ? ui::kOrientationMaskPortrait : ui::ViewController::supportedInterfaceOrientations();
}

void ShareEditViewController::loadView() {
    ui::ViewController::loadView();
    ui::View* root = view();
    const double width = root->bounds().size.width, height = root->bounds().size.height;
    root->setBackgroundColor(ui::whiteColor());

    bar_ = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, width, ui::kNavigationBarHeight));
    bar_->setName("shareEditBar");
    bar_->setAutoresizingMask(ui::kFlexibleWidth);
    auto item = std::make_shared<ui::NavigationItem>(ShareController::platformName(platform_));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto act = [weak](void (ShareEditViewController::*what)()) {
        return [weak, what] {
            if (auto self = std::static_pointer_cast<ShareEditViewController>(weak.lock())) ((*self).*what)();
        };
    };
    item->setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>("取消", ui::BarButtonItemStyle::Bordered, act(&ShareEditViewController::cancel)));
    item->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>("发送", ui::BarButtonItemStyle::Done, act(&ShareEditViewController::sendPost)));
    bar_->setItems_animated({item}, false);
    root->addSubview(bar_);

    const double top = ui::kNavigationBarHeight;
    textView_ = std::make_shared<ui::TextView>(ui::Rect(5, top + 5, width - 10, height - top - 10));
    textView_->setName("shareEditText");
    textView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    textView_->setText(text_);
    root->addSubview(textView_);
}

void ShareEditViewController::cancel() {
    if (done_) return;
    done_ = true;
    dismissViewControllerAnimated_completion(true);
}

void ShareEditViewController::sendPost() {
    if (done_) return;  // one post per screen, however often the button is hit
    done_ = true;
    text_ = text();
    auto keep = weak_from_this().lock();
    if (send_) send_(text_);
    dismissViewControllerAnimated_completion(true);
}

}  // namespace pellox::share
