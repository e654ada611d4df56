// The tour's feedback and message steps: a message sent from the main map's feedback item
// with the staff's reply read, then the pushed messages' list and one message opened.
#include <algorithm>
#include <string>

#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/web/WebView.h"
#include "screens/framework/Cell.h"
#include "screens/messages/Cell_Set_Opinion.h"
#include "screens/messages/Cell_Set_ServerWeb.h"
#include "screens/messages/Cell_Set_Server_Message.h"

namespace {
// The step plays one user's exchange with the server through the screens: it types and sends a
// text, polls the chat's rows until the server's side is visible in them, then opens the unread
// bar and the first pushed message. Anything that depends on the network is awaited with until()
// under this one limit, while screen changes go through transitionDone(). It starts and ends on
// the main map.
constexpr int64_t kSendUiMs = 20000;
constexpr int64_t kWelcomeToastMs = 2100;
// The confirmation compares a row's text with this exactly, so the text typed and the text looked
// for must stay one constant.
constexpr const char* kFeedbackText = "东四路口的限速牌被树挡住了";
}  // namespace

bool AppTour::feedbackAndMessages() {
    step_ = 8;
    demo::say("Step 8: feedback sent and the staff's reply read; the pushed messages opened");
    if (!onTop("Cell_Map_FU_Normal", "feedback")) return false;
    pellox::ui::View* feedbackItem = ui_->findByText("反馈");
    if (!feedbackItem) return fail("main map: no 反馈 on the toolbar");
    if (!tapView(*feedbackItem, "main map (反馈)") || !transitionDone("Cell_Set_Opinion", "feedback")) return false;
    auto* chat = dynamic_cast<Cell_Set_Opinion*>(top());
    if (!chat || !tapNamed("m_textView", "feedback")) return fail("feedback: no chat");
    // compose() gets the keys typed and the text they are to yield, and sending follows only when
    // that worked.
    if (!ok(ui_->compose("xiansupai", kFeedbackText), "Feedback typed", kFeedbackText) ||
        !tapNamed("m_sendBtn", "feedback"))
        return false;
    // Looks for the user's own message (self 1) with this exact text and ret 3. The rows are
    // fetched anew at each call, so polling sees changes made meanwhile.
    const auto confirmed = [chat] {
        const auto& rows = chat->rows();
        return std::any_of(rows.begin(), rows.end(), [](const FeedBackChatRow& r) {
            return r.isMessage && r.info.self == 1 && r.info.ret == 3 && std::string(r.info.context) == kFeedbackText;
        });
    };
    // Any message row not marked as the user's own counts as the reply, whatever its text.
    const auto replied = [chat] {
        const auto& rows = chat->rows();
        return std::any_of(rows.begin(), rows.end(),
                           [](const FeedBackChatRow& r) { return r.isMessage && r.info.self != 1; });
    };
    // Both conditions must hold at the same poll, in whichever order they came true.
    if (!until([&] { return confirmed() && replied(); }, kSendUiMs, "the feedback confirmed with the staff's reply"))
        return false;
    chat->textView()->resignFirstResponder();
    ui_->advance(kWelcomeToastMs);  // the keyboard leaves, the welcome toast ends
    // The check was made above, so this only reports. The figure is half the number of rows: 8
    // rows are told as 4 messages.
    if (!ok(true, "Feedback sent and confirmed, the staff's reply shown", std::to_string(chat->rows().size() / 2) +
                                                                             " messages") ||
        !picture("feedback-chat"))
        return false;
    if (!tapNamed("m_button_delete", "feedback") || !transitionDone("Cell_Map_FU_Normal", "feedback left"))
        return false;

    // The messages fetched at start-up wait behind the map's unread bar.
    const auto barShown = [&] {
        // The bar can exist while hidden, so finding it by name is not enough.
        pellox::ui::View* bar = ui_->findByName("m_sysMessageView");
        return bar && !bar->isHidden();
    };
    if (!until(barShown, kSendUiMs, "the unread messages' bar"))
        return false;
    if (!tapNamed("m_sysMessageView", "main map") || !transitionDone("Cell_Set_Server_Message", "messages"))
        return false;
    auto* list = dynamic_cast<Cell_Set_Server_Message*>(top());
    // The null test comes first and guards the calls on list; an empty list fails here, before its
    // first row is tapped.
    if (!ok(list && !list->messages().empty(), "Pushed messages listed",
            list ? std::to_string(list->messages().size()) + " messages" : ""))
        return false;
    if (!ui_->tapRow(*list->table(), pellox::ui::IndexPath{0, 0})) return fail("messages: the first is not on screen");
    if (!transitionDone("Cell_Set_ServerWeb", "message opened")) return false;
    auto* page = dynamic_cast<Cell_Set_ServerWeb*>(top());
    // The page's text is judged only once loading has ended, since an earlier look could find it
    // still empty.
    if (!until([&] { return !page->web()->isLoading(); }, kSendUiMs, "the message's page")) return false;
    if (!ok(!page->web()->pageText().empty(), "Pushed message opened", page->message().titleInfo) ||
        !picture("message-page"))
        return false;
    // The two screens are left one after the other, and their return buttons have different names.
    return tapNamed("m_button_return", "message page") && transitionDone("Cell_Set_Server_Message", "message left") &&
           tapNamed("m_button_delete", "messages") && transitionDone("Cell_Map_FU_Normal", "back to the main map");
}
