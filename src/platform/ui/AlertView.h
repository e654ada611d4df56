// An alert: title, message, optional content and buttons, centred on the key window.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ModalPanel.h"

namespace pellox::ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(AlertView& /*alert*/, int /*index*/) {}
    virtual void alertView_didDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
};

class AlertView : public ModalPanel {
public:
    // The cancel button, when given, has index 0; the others follow in order.
    AlertView(const std::string& title, const std::string& message, AlertViewDelegate* delegate,
              const std::string& cancelButtonTitle = {}, const std::vector<std::string>& otherButtonTitles = {});

    void show() { present(); }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }  // not owned

    std::string className() const override { return "AlertView"; }
    void layoutSubviews() override;

protected:
    void layoutPanel(const Rect& windowBounds) override;
    void notifyClicked(int index) override;
    void notifyDismissed(int index) override;

private:
    std::string message_;
    AlertViewDelegate* delegate_;
    std::shared_ptr<Label> messageLabel_;
};

}  // namespace pellox::ui
