// The message screens against the reference server: a plain bottom screen stands for the
// main map; the feedback and push-message stores start empty, the job pool runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "screens/framework/StackScreens.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

struct PushServerMessageInfo;

namespace pellox::test {

class MessagesCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh screen stack on the 480- or the 568-point screen; the short one again after the case.
    void onHeight(bool tall);
    // A message in the feedback store: the user's own (self 1) or a reply.
    static void store(int self, double time, const std::string& text);
    // The bottom screen with the named screen pushed above it.
    void open(const std::string& className);
    void wait();
    std::string top() const;
    template <typename T>
    T* topAs() const {
        return dynamic_cast<T*>(navi_->viewControllers().back().get());
    }
    std::string toastText();
    // Settles the main queue until the condition holds (bounded).
    bool waitMain(const std::function<bool()>& condition);
    // A screenshot into $PELLOX_UI_OUTPUT, when set.
    void shot(const std::string& name);
    static PushServerMessageInfo pushed(double time, const std::string& title, const std::string& body, int read);

    std::optional<UiHarness> h;
    std::shared_ptr<UINavi> navi_;
    RegisteredCells cells_;
};

}  // namespace pellox::test
