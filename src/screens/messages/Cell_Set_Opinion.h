// The feedback chat: the user's messages and the staff's replies as bubbles under their
// times, the input bar to send more, resend and copy through a row's menu, and hiding of
// selected messages in edit mode. Storage and traffic are the feedback client's.
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "guide/events/RGProtocol.h"
#include "platform/ui/text/TextView.h"
#include "screens/framework/CellFamilies.h"
#include "screens/messages/Actor_Feedback_Opinion.h"
#include "screens/messages/Actor_Height_Chang_Cell.h"
#include "screens/messages/MessageParts.h"
#include "userdata/content/UIUserFeedBack.h"

struct FeedBackChatRow {
    FeedBackInfo info;
    int isMessage = 0;
};

class Cell_Set_Opinion : public Cell_Set_Base,
                         public Feedback_TableView,
                         public Actor_Height_Chang_Cell_Delegate,
                         public pellox::ui::TextViewDelegate,
                         public RGProtocol {
  public:
    static constexpr int kMaxTextLength = 500;  // UTF-16 units
    static constexpr const char* kResendText = "发送失败,点击重新发送";

    ~Cell_Set_Opinion() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void bindME() override;
    void showToast(const std::string& text) override;

    void updateFeedBackData();
    bool sendMessage(const std::string& text);
    void dealSendMsg();
    void reSendMsg(int buttonTag);
    void reSendMessage();
    void customCopy();
    void showMenu(Actor_Height_Chang_Cell& cell) override;
    void dealEditBtn();
    void dealReturnBtn();
    void deleteOpinionDataFromEDB();
    void chatRecibdSucceed();
    // A send failed: the message shows its resend link at once; the notice goes on to the toast.
    int dealChatRecondFail() override;

    int getFeedbackInfoCnt() override { return static_cast<int>(m_stFeedBackInfo.size()); }
    std::shared_ptr<Actor_Height_Chang_Cell> getFeedbackInfoCell_cellGroupIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void FeedbackInfoResponse_didGroupSelectRowAtIndexPath(const pellox::ui::IndexPath& path) override;
    void Feedback_didDeselectRowAtIndexPath(const pellox::ui::IndexPath& path) override;
    bool Feedback_canEditRowAtIndexPath(const pellox::ui::IndexPath& path) override;
    void FeedbackWillBeginDraging() override;

    bool textView_shouldChangeTextInRange_replacementText(pellox::ui::TextView& view, pellox::ui::TextRange range,
                                                         const std::string& text) override;
    void textViewDidChange(pellox::ui::TextView& view) override;

    // State read by tests.
    const std::vector<FeedBackChatRow>& rows() const { return m_stFeedBackInfo; }
    const std::vector<int>& timeRows() const { return m_array_time; }
    bool isEditing() const { return m_bEdit; }
    int inputLines() const { return m_iReallyCurTextLineCnt; }
    Actor_Feedback_Opinion* list() const { return m_feedBack_Opinion.get(); }
    pellox::ui::TextView* textView() const { return m_textView.get(); }
    pellox::ui::Button* leftButton() const { return m_bar.left.get(); }
    pellox::ui::BarButtonItem* editButton() const { return m_bar.edit.get(); }

  private:
    bool inEditMode() const;
    void leaveEditMode();
    void rebuildAndReload();
    void scrollToLastRow(bool animated);
    void placeInputBar();
    // The input box grows with its text up to m_iMaxTextLineCnt lines, the bar moving up.
    void fitInputBox();
    void keyboardShown(const pellox::foundation::Notification& note);
    void keyboardHidden(const pellox::foundation::Notification& note);
    const FeedBackChatRow* rowAt(int row) const;

    messageui::TitleBar m_bar;
    std::shared_ptr<pellox::ui::View> m_containsView;
    std::shared_ptr<Actor_Feedback_Opinion> m_feedBack_Opinion;
    std::shared_ptr<pellox::ui::View> m_msgView;
    std::shared_ptr<pellox::ui::TextView> m_textView;
    std::shared_ptr<pellox::ui::Button> m_sendBtn;
    std::vector<FeedBackChatRow> m_stFeedBackInfo;
    std::vector<int> m_array_time;
    // Kept by message id, so a rebuild under the selection never moves it to other messages.
    std::set<int> m_array_selectedDic;
    int m_iCurrentTextLineCnt = 1;
    int m_iReallyCurTextLineCnt = 1;
    int m_iMaxTextLineCnt = 3;
    int m_iKeyBoardHeight = 0;
    int m_iCellMenuIndex = -1;
    float m_fCellWidth = 320;
    bool m_bReturn = true;
    bool m_bEdit = false;
};
