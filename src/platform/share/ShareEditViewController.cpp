/*
 * Builds a modal editor for one post and follows that post from the button to the service's
 * answer. loadView makes the bar and text box and starts listening for the keyboard, whose top
 * edge layOutTextBox uses to size the box. sendPost hands the edited text to the send callback,
 * and the code that comes back passes through answered before the finished callback hears it. Two
 * flags steer this: one marks a send in progress, the other a screen already closing.
 */
#include "platform/share/ShareEditViewController.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::share {

ShareEditViewController::ShareEditViewController(std::string platform, std::string text, bool portraitOnly, Send send,
                                                 Answered finished)
    : platform_(std::move(platform)),
      text_(std::move(text)),
      portraitOnly_(portraitOnly),
      send_(std::move(send)),
      finished_(std::move(finished)) {}

// The keyboard observers capture a bare this, so they have to be gone before the object is.
ShareEditViewController::~ShareEditViewController() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

// Until loadView has made the text box, the text given to the constructor stands in for it.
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
    // The screen owns the bar and the bar's buttons own these actions, so a strong pointer here
    // would be a cycle that keeps the screen alive. The pointer locked inside holds the screen
    // only while the method runs.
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
    if (ui::View* cancel = item->leftBarButtonItem()->view()) cancel->setName("shareEditCancel");
    if (ui::View* send = item->rightBarButtonItem()->view()) send->setName("shareEditSend");
    root->addSubview(bar_);

    const double top = ui::kNavigationBarHeight;
    textView_ = std::make_shared<ui::TextView>(ui::Rect(5, top + 5, width - 10, height - top - 10));
    textView_->setName("shareEditText");
    textView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    textView_->setText(text_);
    root->addSubview(textView_);

    auto& centre = foundation::NotificationCenter::defaultCenter();
    centre.addObserver(this, ui::kKeyboardWillShowNotification, [this](const foundation::Notification& note) {
        const ui::Rect keyboard = note.value<ui::Rect>(ui::kKeyboardFrameEndUserInfoKey, ui::Rect());
        // A keyboard may show while this screen is not in a window; there is then nothing to
        // convert the frame against.
        if (!isViewLoaded() || !view()->window()) return;
        // The frame is upright: turned, the keyboard is as high as the frame is wide. It
        // rests on the window's bottom edge.
        const ui::Window& w = *view()->window();
        const double height = ui::isLandscape(w.interfaceOrientation()) ? keyboard.size.width : keyboard.size.height;
        // With window bounds of 480 by 320 and a keyboard 162 high, the strip starts at y = 158.
        // It is then converted to the root view's coordinates, the ones layOutTextBox works in.
        const ui::Rect resting(0, w.bounds().maxY() - height, w.bounds().size.width, height);
        keyboardTop_ = view()->convertRect_fromView(resting, nullptr).minY();
        layOutTextBox();
    });
    centre.addObserver(this, ui::kKeyboardWillHideNotification, [this](const foundation::Notification&) {
        keyboardTop_ = -1;
        if (isViewLoaded()) layOutTextBox();
    });
}

void ShareEditViewController::layOutTextBox() {
    const ui::Rect b = view()->bounds();
    const double top = ui::kNavigationBarHeight + 5;
    // With a view ending at 460 and a keyboard top at 244 the box ends at 239; without a keyboard
    // it ends at 455. The smaller value wins, so a keyboard lying below the view does not stretch
    // the box past it.
    const double bottom = keyboardTop_ >= 0 ? std::min(b.maxY(), keyboardTop_) - 5 : b.maxY() - 5;
    textView_->setFrame(ui::Rect(5, top, b.size.width - 10, std::max(0.0, bottom - top)));
}

void ShareEditViewController::cancel() {
    // The flag is never cleared, so a second tap during the closing animation does not dismiss
    // again.
    if (done_) return;
    done_ = true;
    dismissViewControllerAnimated_completion(true);
}

void ShareEditViewController::sendPost() {
    if (done_ || sending_) return;  // one post at a time, however often the button is hit
    text_ = text();
    // Blank text is reported without setting sending_, so the button works again at once.
    if (ui::isBlankText(text_)) {
        if (finished_) finished_(kShareResponseEmptyText);
        return;
    }
    sending_ = true;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Answered finished = finished_;
    // The answer may come after the screen has gone: the weak pointer then skips it, while the
    // copied callback still hears the code. A living screen is updated first.
    if (send_) send_(text_, [weak, finished](int code) {
        if (auto self = std::static_pointer_cast<ShareEditViewController>(weak.lock())) self->answered(code);
        if (finished) finished(code);
    });
}

void ShareEditViewController::answered(int responseCode) {
    sending_ = false;
    // Any code but 200 leaves the screen open for another try. If the user cancelled during the
    // send, done_ is already set and a late 200 must not dismiss twice.
    if (responseCode != kShareResponseSent || done_) return;
    done_ = true;
    dismissViewControllerAnimated_completion(true);
}

}  // namespace pellox::share
