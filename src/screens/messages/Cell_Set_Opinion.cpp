/*
 * Runs the feedback chat: a list of messages above an input bar that grows with its text and rides
 * on the keyboard. updateFeedBackData reads the messages from UIUserFeedBack into
 * m_stFeedBackInfo, two rows per message, and the list then asks
 * getFeedbackInfoCell_cellGroupIndexPath for the views, so a change of data needs the rebuild
 * first and the reload second. Sending, resending and incoming events go through rebuildAndReload.
 * Edit mode collects message ids in m_array_selectedDic, and the left title button then deletes
 * them instead of going back.
 */
#include "screens/messages/Cell_Set_Opinion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/events/EventIds.h"
#include "guide/events/RGDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/messages/Actor_Height_Chang_Lable.h"
#include "userdata/content/ContentService.h"

using namespace pellox::ui;

namespace {

constexpr double kInputBarHeight = 44;
constexpr double kTimeRowHeight = Actor_Height_Chang_Cell::kTimeRowHeight;
constexpr double kBubbleEdge = 10;
constexpr double kResendHeight = 20;
constexpr int kTagBubbleImage = 3;
constexpr int kTagTime = 1;
const Color kSelectedTint = Color::rgb(0xBDCFE8);  // 189, 207, 232

// Counts the UTF-16 units of a UTF-8 text by looking at lead bytes and skipping continuation bytes
// (binary 10xxxxxx). One Latin letter, one Chinese character and one emoji take 1 + 3 + 4 = 8
// bytes but count as 1 + 1 + 2 = 4.
size_t utf16Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;  // four-byte characters take a surrogate pair
    }
    return n;
}

// The text sits in a fixed array; strnlen stops at its end even when no terminating zero is there.
std::string textOf(const FeedBackInfo& info) { return std::string(info.context, strnlen(info.context, sizeof info.context)); }

}  // namespace

// The list, the text view and RGDelegate were given plain pointers to this screen, so they are
// detached here. The null tests cover a screen whose view was not loaded.
Cell_Set_Opinion::~Cell_Set_Opinion() {
    RGDelegate::Instance().deallocRGDelegate(this);
    if (m_feedBack_Opinion) m_feedBack_Opinion->setDelegate(nullptr);
    if (m_textView) m_textView->setDelegate(nullptr);
}

void Cell_Set_Opinion::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    // Both counts start at 1 because viewDidLoad makes the box one line high; fitInputBox resizes
    // by the difference from m_iReallyCurTextLineCnt, the number of lines the box now has room
    // for.
    m_iCurrentTextLineCnt = m_iReallyCurTextLineCnt = 1;
    m_iMaxTextLineCnt = 3;
    m_iKeyBoardHeight = 0;
    // With -1, rowAt finds no row, so copy and resend do nothing until showMenu has picked one.
    m_iCellMenuIndex = -1;
    // While this is true the left title button leaves the screen; in edit mode it is false and the
    // button deletes.
    m_bReturn = true;
    m_bEdit = false;
    m_array_selectedDic.clear();
}

void Cell_Set_Opinion::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xEDEDED));
    m_fCellWidth = static_cast<float>(root.bounds().size.width);
    m_bar = messageui::addTitleBar(root, "意见反馈", "m_button_delete", [this] { dealReturnBtn(); }, "m_button_Edit",
                                   [this] { dealEditBtn(); });

    const double W = m_fCellWidth;
    const double contentHeight = root.bounds().size.height - messageui::kBarHeight;
    m_containsView = std::make_shared<View>(Rect(0, messageui::kBarHeight, W, contentHeight));
    m_containsView->setName("m_containsView");
    m_containsView->setTag(2);
    root.addSubview(m_containsView);

    m_feedBack_Opinion = std::make_shared<Actor_Feedback_Opinion>(Rect(0, 0, W, contentHeight - kInputBarHeight));
    m_feedBack_Opinion->setName("m_feedBack_Opinion");
    m_feedBack_Opinion->setTag(3);
    m_feedBack_Opinion->setDelegate(this);
    // An answer that comes while the user types shows above the input bar.
    m_feedBack_Opinion->tableView().setKeepsClearOfKeyboard(true);
    // Rows are picked in edit mode only; outside it a tap on the chat lowers the keyboard.
    m_feedBack_Opinion->tableView().setAllowsSelection(false);
    m_containsView->addSubview(m_feedBack_Opinion);

    m_msgView = std::make_shared<View>(Rect(0, contentHeight - kInputBarHeight, W, kInputBarHeight));
    m_msgView->setName("m_msgView");
    m_msgView->setTag(4);
    m_msgView->setBackgroundColor(Color::rgb(0xD6DAE0));
    m_containsView->addSubview(m_msgView);

    const Font inputFont = Font::systemFont(15);
    // One line plus the inset above and below, the same measure fitInputBox uses to turn a text
    // height back into lines.
    const double boxHeight = inputFont.lineHeight() + 2 * kTextViewInset;
    m_textView = std::make_shared<TextView>(Rect(8, (kInputBarHeight - boxHeight) / 2, W - 82, boxHeight));
    m_textView->setName("m_textView");
    m_textView->setTag(5);
    m_textView->setFont(inputFont);
    m_textView->setScrollEnabled(false);
    m_textView->setDelegate(this);
    m_msgView->addSubview(m_textView);

    m_sendBtn = std::make_shared<Button>(Rect(W - 66, 7, 58, 30));
    m_sendBtn->setName("m_sendBtn");
    m_sendBtn->setTag(6);
    m_sendBtn->setTitle_forState("发送", kControlStateNormal);
    m_sendBtn->setTitleColor_forState(whiteColor(), kControlStateNormal);
    m_sendBtn->setBackgroundImage_forState(imageNamed("sys_opin_send_normal.png"), kControlStateNormal);
    m_sendBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealSendMsg(); });
    m_msgView->addSubview(m_sendBtn);

    // Fills the rows only; the table is told to load them in viewWillAppear.
    updateFeedBackData();
}

void Cell_Set_Opinion::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // A registration left from an earlier appearance is dropped before the new one is made.
    RGDelegate::Instance().deallocRGDelegate(this);
    RGDelegate::Instance().setRGDelegate(this);
    m_feedBack_Opinion->reloadData();
}

void Cell_Set_Opinion::viewDidAppear(bool animated) {
    Cell_Set_Base::viewDidAppear(animated);
    showToast_duration("将在两个工作日回复", 2000);
}

void Cell_Set_Opinion::viewWillDisappear(bool animated) {
    Cell_Set_Base::viewWillDisappear(animated);
    RGDelegate::Instance().deallocRGDelegate(this);
    // The menu is shared and its items call back into this screen, so it must not stay open after
    // the screen has gone.
    MenuController::shared().setMenuVisible_animated(false, false);
    UIUserFeedBack::Instance().deleteFailFeedBack();
    UILib_UIDef::setNewOpinion(0);
}

void Cell_Set_Opinion::bindME() {
    Cell_Set_Base::bindME();
    SubscribeEvent_usEventID(EVENT_ID_FEEDBACK_CHAT_RECEIVED, [this](const auto&) { chatRecibdSucceed(); });
    // The sent message shows the server's time at once.
    SubscribeEvent_usEventID(EVENT_ID_FEEDBACK_SENT, [this](const auto&) { chatRecibdSucceed(); });
    SubscribeEvent_strEventID(kKeyboardWillShowNotification, [this](const auto& note) { keyboardShown(note); });
    SubscribeEvent_strEventID(kKeyboardWillHideNotification, [this](const auto& note) { keyboardHidden(note); });
}

// With the keyboard up the toast goes to the top, where the keyboard does not cover it.
void Cell_Set_Opinion::showToast(const std::string& text) {
    if (m_iKeyBoardHeight > 0)
        showToast_gravity(text, ToastGravityTop);
    else
        Cell_Set_Base::showToast(text);
}

// Turns each message into a time row followed by a message row: two messages give times at rows 0
// and 2 and messages at 1 and 3, and m_array_time holds 0 and 2. Both lists are cleared first, so
// no messages or a failed read leaves an empty chat.
void Cell_Set_Opinion::updateFeedBackData() {
    m_stFeedBackInfo.clear();
    m_array_time.clear();
    UIUserFeedBack& feedback = UIUserFeedBack::Instance();
    if (feedback.getFeedCnt() <= 0) return;
    std::vector<FeedBackInfo> messages(UIUserFeedBack::kShown);
    int count = 0;
    if (!feedback.getFeedBackData_icnt(messages.data(), &count)) return;
    // The buffer has kShown entries; the clamp keeps the loop inside it whatever count is
    // reported.
    count = std::clamp(count, 0, UIUserFeedBack::kShown);
    for (int k = 0; k < count; ++k) {
        m_array_time.push_back(static_cast<int>(m_stFeedBackInfo.size()));
        m_stFeedBackInfo.push_back({messages[k], 0});
        m_stFeedBackInfo.push_back({messages[k], 1});
    }
}

// The pointer leads into m_stFeedBackInfo and is good only until the next updateFeedBackData. Rows
// out of range give null, which callers test for.
const FeedBackChatRow* Cell_Set_Opinion::rowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_stFeedBackInfo.size())) return nullptr;
    return &m_stFeedBackInfo[row];
}

// Builds a new view on each call, from the row data, m_bEdit and the selected ids. Nothing is
// carried over from an earlier view of the row, so a change to any of these shows after a reload.
std::shared_ptr<Actor_Height_Chang_Cell> Cell_Set_Opinion::getFeedbackInfoCell_cellGroupIndexPath(
    TableView&, const IndexPath& path) {
    const FeedBackChatRow* row = rowAt(path.row);
    if (!row) return nullptr;
    auto cell = std::make_shared<Actor_Height_Chang_Cell>();
    cell->setDelegate(this);
    cell->setFrame(Rect(0, 0, m_fCellWidth, kTimeRowHeight));
    View& content = *cell->content();
    content.setFrame(Rect(0, 0, m_fCellWidth, kTimeRowHeight));

    if (!row->isMessage) {
        auto time = std::make_shared<Label>(Rect(0, 0, m_fCellWidth, kTimeRowHeight));
        time->setName("m_timeLabel");
        time->setTag(kTagTime);
        time->setFont(Font::systemFont(10));
        time->setTextColor(Color::rgb(0x8A8A8A));
        time->setTextAlignment(TextAlignment::Center);
        // A time of 0 or 1 counts as not set, and the present time is shown in its place.
        time->setText(messageui::timeText(row->info.time > 1 ? row->info.time : pellox::content::now()));
        content.addSubview(time);
        // Time rows take no touches, so neither a selection nor a long press starts on them.
        cell->setUserInteractionEnabled(false);
        cell->getRect_heightChange(path.row, false);
        return cell;
    }

    const bool own = row->info.self == 1;
    const std::string text = textOf(row->info);
    auto label = std::make_shared<Actor_Height_Chang_Lable>(Rect(own ? 8 : 14, 10, m_fCellWidth * 3 / 5, 0));
    label->setName("m_textLabel");
    label->setTag(Actor_Height_Chang_Cell::kTagBubble);
    label->setFont(Font::systemFont(15));
    label->setLandscape(m_fCellWidth > 320);
    label->setText(text);
    // setText wrapped at a fixed width of 192 or 288; measuring again at three fifths of the real
    // width gives the size that label and bubble use.
    const Size textSize = label->font().sizeOfText(text, m_fCellWidth * 3 / 5);
    label->setFrame(Rect(label->frame().origin.x, 10, textSize.width, textSize.height));

    // A text of 100 by 18 gets an own bubble of 120 by 38, or 126 by 38 for the other side. The
    // extra 6 lies on the left, where that label starts at 14 instead of 8; both keep 12 on the
    // right.
    const double bubbleW = textSize.width + 20 + (own ? 0 : 6);
    const double bubbleH = textSize.height + 20;
    // In edit mode the content moves right to make room for the check mark: own bubbles
    // keep to the width left so none runs off the screen.
    const double room = m_fCellWidth - (m_bEdit ? Actor_Height_Chang_Cell::kEditShift : 0);
    // On a 320-point screen an own bubble 120 wide starts at 190. In edit mode it starts at 160,
    // and the content's shift of 30 brings it back to 190 on screen.
    const double bubbleX = own ? room - kBubbleEdge - bubbleW : kBubbleEdge;
    auto bubble = std::make_shared<ImageView>(
        imageNamed(own ? "sys_op_send_green_bg.png" : "sys_op_send_grey_bg.png").stretchableImage(21, 14));
    bubble->setName("m_bubble");
    bubble->setTag(kTagBubbleImage);
    bubble->setFrame(Rect(bubbleX, 0, bubbleW, bubbleH));
    bubble->addSubview(label);
    content.addSubview(bubble);

    if (own && row->info.ret == 2) {
        constexpr double kResendWidth = 140;
        // Centred under the bubble, then held on the screen: a bubble at 190, 120 wide, would put
        // the button at 180, and the upper limit of 320 - 140 - 4 makes it 176.
        const double x = std::clamp(bubbleX + bubbleW / 2 - kResendWidth / 2, 0.0, room - kResendWidth - 4);
        auto resend = std::make_shared<Button>(Rect(x, bubbleH, kResendWidth, kResendHeight));
        resend->setName("m_resendBtn");
        // The tag carries the row: row 3 gets 24, and reSendMsg subtracts kTagResend to find it
        // again.
        resend->setTag(Actor_Height_Chang_Cell::kTagResend + path.row);
        resend->setTitle_forState(kResendText, kControlStateNormal);
        resend->setTitleFont(Font::systemFont(12));
        resend->setTitleColor_forState(Color::rgb(0x002D93), kControlStateNormal);
        resend->setTitleColor_forState(Color::rgb(0xBB0000), kControlStateHighlighted);
        const int tag = resend->tag();
        resend->addTarget(ControlEvent::TouchUpInside, [this, tag] { reSendMsg(tag); });
        content.addSubview(resend);
    }
    // The height is measured from the content's subviews, so bubble and resend button must be in
    // place by now.
    cell->getRect_heightChange(path.row, true);
    // Selection is kept by message id, not by view, so a row built anew gets its mark and tint
    // back.
    if (m_array_selectedDic.count(row->info.id)) {
        cell->setSelectedStateImage(true);
        cell->setBackgroundColor(kSelectedTint);
    }
    cell->setEditState_animated(m_bEdit, false);
    return cell;
}

// The result tells the caller whether to clear the input: true after sending or for a blank text,
// false for one over the limit, which stays for the user to shorten.
bool Cell_Set_Opinion::sendMessage(const std::string& text) {
    // A blank text is an empty one: nothing to send, the input cleared. Else sent as typed.
    if (isBlankText(text)) {
        showToast("请填写发送内容");
        return true;
    }
    if (utf16Length(text) > kMaxTextLength) {
        showToast("您发送的信息过长,请分条发送");
        return false;
    }
    UIUserFeedBack::Instance().sendMessage(text);
    // The rows are rebuilt before the scroll because scrollToLastRow takes its target from their
    // number.
    rebuildAndReload();
    scrollToLastRow(true);
    return true;
}

void Cell_Set_Opinion::dealSendMsg() {
    if (sendMessage(m_textView->textValue())) m_textView->setText("");
    // Runs after the clearing too, so a box that had grown shrinks back to one line.
    fitInputBox();
}

void Cell_Set_Opinion::textViewDidChange(TextView&) { fitInputBox(); }

void Cell_Set_Opinion::fitInputBox() {
    const double lineHeight = m_textView->font().lineHeight();
    if (lineHeight <= 0) return;
    const double textHeight = m_textView->contentHeightForText() - 2 * kTextViewInset;
    // An empty text still counts as one line. Rounding to the nearest whole number absorbs small
    // differences between the measured height and a multiple of the line height.
    m_iCurrentTextLineCnt =
        m_textView->textValue().empty() ? 1 : std::max(1, static_cast<int>(std::lround(textHeight / lineHeight)));
    // Set before the early return: going from 3 to 4 lines leaves the box at 3, yet scrolling has
    // to come on.
    m_textView->setScrollEnabled(m_iCurrentTextLineCnt > m_iMaxTextLineCnt);
    const int shown = std::min(m_iCurrentTextLineCnt, m_iMaxTextLineCnt);
    if (shown == m_iReallyCurTextLineCnt) return;
    // With a line height of 18, going from 1 to 3 lines gives 36: the bar moves up 36 and grows
    // from 44 to 80, so its bottom stays put, and the 30-point send button is centred at y = 25.
    // Fewer lines give a negative value and undo this.
    const double grow = (shown - m_iReallyCurTextLineCnt) * lineHeight;
    m_iReallyCurTextLineCnt = shown;
    Rect bar = m_msgView->frame();
    bar.origin.y -= grow;
    bar.size.height += grow;
    m_msgView->setFrame(bar);
    Rect box = m_textView->frame();
    box.size.height += grow;
    m_textView->setFrame(box);
    Rect send = m_sendBtn->frame();
    send.origin.y = (bar.size.height - send.size.height) / 2;
    m_sendBtn->setFrame(send);
    m_feedBack_Opinion->setFrame(Rect(0, 0, m_fCellWidth, bar.origin.y));
}

// The return key sends the message, and false keeps its line break out of the box. A longer
// replacement that merely contains line breaks goes in as text.
bool Cell_Set_Opinion::textView_shouldChangeTextInRange_replacementText(TextView&, TextRange, const std::string& text) {
    if (text != "\n" && text != "\r\n") return true;
    dealSendMsg();
    return false;
}

void Cell_Set_Opinion::reSendMsg(int buttonTag) {
    const FeedBackChatRow* row = rowAt(buttonTag - Actor_Height_Chang_Cell::kTagResend);
    if (!row) return;
    // textOf makes a copy, which matters because sendMessage rebuilds the rows and leaves the row
    // pointer invalid.
    sendMessage(textOf(row->info));
}

// Turns the menu's row into the tag its resend button would have, so both ways share reSendMsg.
void Cell_Set_Opinion::reSendMessage() { reSendMsg(Actor_Height_Chang_Cell::kTagResend + m_iCellMenuIndex); }

void Cell_Set_Opinion::customCopy() {
    const FeedBackChatRow* row = rowAt(m_iCellMenuIndex);
    if (!row) return;
    Pasteboard::generalPasteboard().setString(
        textOf(row->info));
}

void Cell_Set_Opinion::showMenu(Actor_Height_Chang_Cell& cell) {
    const FeedBackChatRow* row = rowAt(cell.tag());
    // Nothing to offer on a time row, in edit mode, or while the user is typing.
    if (!row || !row->isMessage || m_bEdit || m_textView->isEditing()) return;
    // The menu items run after this call has returned, so they find their message through this
    // index and not through the cell.
    m_iCellMenuIndex = cell.tag();
    MenuController& menu = MenuController::shared();
    menu.setMenuItems({{"拷贝", [this] { customCopy(); }}, {"重新发送", [this] { reSendMessage(); }}});
    // The menu points at the bubble; the whole cell serves when no bubble is found.
    View* bubble = cell.content()->viewWithTag(kTagBubbleImage);
    menu.setTargetRect_inView(bubble ? bubble->bounds() : cell.bounds(), bubble ? bubble : &cell);
    menu.setMenuVisible_animated(true, true);
}

// The edit button's title decides the mode here, while m_bEdit steers how rows are laid out;
// dealEditBtn and leaveEditMode have to change both together.
bool Cell_Set_Opinion::inEditMode() const { return m_bar.edit && m_bar.edit->title() == messageui::kDoneTitle; }

void Cell_Set_Opinion::dealEditBtn() {
    if (inEditMode()) {
        leaveEditMode();
        return;
    }
    // Must be set before the reload below, as the rows built then read it for their shift and
    // check mark.
    m_bEdit = true;
    m_feedBack_Opinion->tableView().setAllowsSelection(true);
    m_textView->resignFirstResponder();
    messageui::setEdit(m_bar, messageui::kDoneTitle);
    m_bReturn = false;
    messageui::showDeleteLook(*m_bar.left);
    m_feedBack_Opinion->setEditing_animated(true, true);
    m_feedBack_Opinion->reloadData();
}

void Cell_Set_Opinion::leaveEditMode() {
    m_bEdit = false;
    m_feedBack_Opinion->tableView().setAllowsSelection(false);
    m_feedBack_Opinion->setEditing_animated(false, true);
    messageui::setEdit(m_bar, messageui::kEditTitle);
    messageui::showReturnLook(*m_bar.left);
    m_bReturn = true;
    // Emptied before the reload; otherwise the rows would come back ticked and tinted.
    m_array_selectedDic.clear();
    m_feedBack_Opinion->reloadData();
}

void Cell_Set_Opinion::dealReturnBtn() {
    if (m_bReturn) {
        returnLastCell(true);
        return;
    }
    deleteOpinionDataFromEDB();
    leaveEditMode();
}

// Rebuilds the row data without reloading the table, so the caller must do that next;
// dealReturnBtn does it through leaveEditMode. Deleting one id takes away both its time row and
// its message row, since they come from the same message.
void Cell_Set_Opinion::deleteOpinionDataFromEDB() {
    UIUserFeedBack& feedback = UIUserFeedBack::Instance();
    for (int id : m_array_selectedDic) feedback.deleteFailFeedBackOne(id);
    m_array_selectedDic.clear();
    updateFeedBackData();
}

void Cell_Set_Opinion::chatRecibdSucceed() {
    // Events can arrive before viewDidLoad has made the list. Unlike dealChatRecondFail, this path
    // does not scroll to the last row.
    if (!isViewLoaded()) return;
    rebuildAndReload();
}

int Cell_Set_Opinion::dealChatRecondFail() {
    if (isViewLoaded()) {
        rebuildAndReload();
        scrollToLastRow(true);
    }
    return 1;
}

void Cell_Set_Opinion::FeedbackInfoResponse_didGroupSelectRowAtIndexPath(const IndexPath& path) {
    const FeedBackChatRow* row = rowAt(path.row);
    if (!inEditMode() || !row || !row->isMessage) return;
    m_array_selectedDic.insert(row->info.id);
    // The visible row is tinted directly, without a reload; a later rebuild tints it again from
    // the stored id.
    if (Actor_Height_Chang_Cell* cell = m_feedBack_Opinion->rowView(path.row)) cell->setBackgroundColor(kSelectedTint);
}

void Cell_Set_Opinion::Feedback_didDeselectRowAtIndexPath(const IndexPath& path) {
    const FeedBackChatRow* row = rowAt(path.row);
    if (!inEditMode() || !row) return;
    m_array_selectedDic.erase(row->info.id);
    if (Actor_Height_Chang_Cell* cell = m_feedBack_Opinion->rowView(path.row)) cell->setBackgroundColor(clearColor());
}

// The list asks this before it flips a check mark, so time rows and rows out of range stay
// unmarked.
bool Cell_Set_Opinion::Feedback_canEditRowAtIndexPath(const IndexPath& path) {
    const FeedBackChatRow* row = rowAt(path.row);
    return row && row->isMessage;
}

void Cell_Set_Opinion::FeedbackWillBeginDraging() { m_textView->resignFirstResponder(); }

void Cell_Set_Opinion::rebuildAndReload() {
    updateFeedBackData();
    m_feedBack_Opinion->reloadData();
}

void Cell_Set_Opinion::scrollToLastRow(bool animated) {
    // An empty chat would give a row index of -1.
    if (m_stFeedBackInfo.empty()) return;
    m_feedBack_Opinion->scrollToRowAtIndexPath_atScrollPosition_animated(
        IndexPath{0, static_cast<int>(m_stFeedBackInfo.size()) - 1}, animated);
}

// The input bar sits on the keyboard while one shows, else at the bottom; the list ends on it.
void Cell_Set_Opinion::placeInputBar() {
    const double contentHeight = m_containsView->bounds().size.height;
    // For a content height of 416 and a bar of 44, the bar starts at 372, or at 156 above a
    // keyboard of 216. The list takes the same value as its height, so the two meet without
    // overlap, also when the bar has grown.
    const double top = contentHeight - m_iKeyBoardHeight - m_msgView->frame().size.height;
    Rect bar = m_msgView->frame();
    bar.origin.y = top;
    m_msgView->setFrame(bar);
    m_feedBack_Opinion->setFrame(Rect(0, 0, m_fCellWidth, top));
}

void Cell_Set_Opinion::keyboardShown(const pellox::foundation::Notification& note) {
    keyboardWillShow(note);
    // The frame is given in portrait coordinates: a landscape keyboard's height is its width.
    const bool landscape = isLandscape(Application::shared().statusBarOrientation());
    m_iKeyBoardHeight = static_cast<int>(landscape ? keyboardSize().width : keyboardHeight());
    placeInputBar();
    // The list has just become shorter, so the newest row is brought back into view above the bar.
    scrollToLastRow(true);
}

void Cell_Set_Opinion::keyboardHidden(const pellox::foundation::Notification& note) {
    keyboardWillHide(note);
    // Set to zero before the bar is placed, since placeInputBar reads it; showToast also goes back
    // to its usual position.
    m_iKeyBoardHeight = 0;
    placeInputBar();
}
