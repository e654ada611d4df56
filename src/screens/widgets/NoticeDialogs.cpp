#include "screens/widgets/NoticeDialogs.h"

NoticeDialogs& NoticeDialogs::Instance() {
    static NoticeDialogs* instance = new NoticeDialogs;  // dialogs may close at exit
    return *instance;
}

void NoticeDialogs::show(const std::string& text) {
    if (text.empty()) return;
    waiting_.push_back(text);
    showNext();
}

void NoticeDialogs::showNext() {
    // A dialog that found no window to go on is shown again with the next text; one whose
    // window went no longer counts.
    if (shown_ && shown_->isVisible() && shown_->window()) return;
    shown_.reset();
    if (waiting_.empty()) return;
    auto alert = std::make_shared<pellox::ui::AlertView>("提示", waiting_.front(), this, "我知道了");
    alert->setName("m_noticeDialog");
    alert->show();
    if (!alert->isVisible()) return;
    waiting_.pop_front();
    shown_ = std::move(alert);
}

void NoticeDialogs::alertView_didDismissWithButtonIndex(pellox::ui::AlertView& alert, int /*index*/) {
    if (&alert != shown_.get()) return;
    shown_.reset();
    showNext();
}
