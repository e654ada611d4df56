// What the engine must tell the user unasked (a damaged store set aside, a data folder
// that cannot be written): each text in a dialog that stays until the user closes it,
// one at a time in the order said. A dialog goes above any dialog already shown; one
// shown after it covers it until that one closes. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"

class NoticeDialogs : public pellox::ui::AlertViewDelegate {
  public:
    static NoticeDialogs& Instance();
    NoticeDialogs() = default;
    NoticeDialogs(const NoticeDialogs&) = delete;
    NoticeDialogs& operator=(const NoticeDialogs&) = delete;

    // Shown now, or after the dialogs of the texts before it were closed; an empty text is
    // nothing to say.
    void show(const std::string& text);
    // The dialog on screen (null when none).
    pellox::ui::AlertView* shown() const { return shown_.get(); }
    size_t waiting() const { return waiting_.size(); }

    void alertView_didDismissWithButtonIndex(pellox::ui::AlertView& alert, int index) override;

  private:
    void showNext();

    std::deque<std::string> waiting_;
    std::shared_ptr<pellox::ui::AlertView> shown_;
};
