// The application-wide notifier: results of the background services (searches, route
// calculation and guidance, the track limit, feedback sending, long-press lookups) as
// short toasts over the whole window, whatever screen is shown. Registered once as a
// search and guidance listener, it sits below every screen in the delivery order, so a
// screen that answers 0 keeps its toast from showing. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "guide/events/RGProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "search/hub/SrchProtocol.h"

class UIToast : public SrchProtocol, public RGProtocol {
  public:
    static UIToast& Instance();
    ~UIToast() override;
    UIToast(const UIToast&) = delete;
    UIToast& operator=(const UIToast&) = delete;

    void keyboardWillShow(const pellox::foundation::Notification& note);
    void keyboardWillHide(const pellox::foundation::Notification& note);
    void showToast(const std::string& text);
    float keyboardHeight() const { return m_keyboardHeight; }

    // Search answers: a toast by result code, then the delivery goes on.
    static const char* searchResultText(int32_t code);
    int srchNameFailProtocol(int32_t state) override;
    int srchAroundFailProtocol_srchType(int32_t state, SrchType type) override;
    int srchPickUpFailProtocol(int32_t state) override;
    int srchBusRouteFailProtocol(int32_t state) override;
    int srchBusStationFailProtocol(int32_t state) override;
    int srchBusDetailFailProtocol(int32_t state) override;
    int srchBusAccurateFailProtocol(int32_t state) override;
    int srchRoadFailProtocol(int32_t state) override;
    int srchIntersectionFailProtocol_srchType(int32_t state, SrchType type) override;

    // Guidance answers.
    int dealCalcRouteFinish() override { return 1; }
    int dealCalcRouteFail() override;
    int dealReCalcRouteFail() override;
    int dealCalcRouteNetFail() override;
    int dealGuideArrive() override;
    int dealRerouteSuccess() override;
    int dealLongGuidFail() override;
    int dealShortCutMaxNum() override;
    int dealChatRecondFail() override;
    int dealGuideUpdate() override { return 1; }
    int dealHighRoadICUpdata() override { return 1; }
    int dealHighRoadSAUpdata() override { return 1; }
    int eyeeChanged() override { return 1; }
    int dealRGMatchStatus() override { return 1; }

    void LongPassNetError();
    // A long-press lookup that the server answered with an error status.
    void longPassFailed();
    void longPassNoResult();

  private:
    UIToast();
    int toastAndPassOn(const std::string& text);

    float m_keyboardHeight = 0;
    pellox::ui::Size m_keyboardSize;
};
