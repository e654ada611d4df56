// The pushed messages: read marks and the badge, the page of a message, and deleting
// selected messages after the confirmation.
#include <gtest/gtest.h>

#include <string>

#include "MessagesCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/web/WebView.h"
#include "screens/messages/Cell_Set_ServerWeb.h"
#include "screens/messages/Cell_Set_Server_Message.h"
#include "screens/messages/MessageParts.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::test {
namespace {

// Runs the list of pushed messages through reading, selecting and deleting, and checks each result
// in three places: the rows on screen, the message store and the badge number. storeThree() writes
// straight to the store and must run before open() for the rows to be there. list() finds the
// screen anew on each call, so it is valid only while the list is on top, not while a message page
// covers it.
class PushMessagesTest : public MessagesCase {
  protected:
    // Three messages, newest first: an unread notice with a script, a read one, an unread one.
    void storeThree() {
        PushServerMessageEDB& store = PushServerMessageEDB::Instance();
        ASSERT_EQ(1, store.db_insert_data(pushed(1765030000, "限行提醒",
                                                 "<p>明日尾号3和8限行</p><script>document.title='坏'</script>", 0)));
        ASSERT_EQ(1, store.db_insert_data(pushed(1765020000, "新版上线", "<p>新版已经上线</p>", 1)));
        ASSERT_EQ(1, store.db_insert_data(pushed(1765010000, "欢迎使用", "<p>欢迎</p>", 0)));
        // The rows went into the store directly, so the badge is counted afresh here. Read marks
        // 0, 1, 0 make two unread messages.
        PushServerMessageManger::Instance().initIconBarNum();
        ASSERT_EQ(2, IconBarNumManger::Instance().num());
    }
    Cell_Set_Server_Message& list() { return *topAs<Cell_Set_Server_Message>(); }
    std::string rowLabel(int row, int tag) {
        // A row without a cell, or a cell without that label, gives "(none)", so the comparison
        // fails with a readable text instead of crashing. The tests read tag 1 as the title, 2 as
        // the read mark and 3 as the time.
        auto* cell = list().table()->cellForRowAtIndexPath(ui::IndexPath{0, row});
        auto* label = cell ? dynamic_cast<ui::Label*>(cell->contentView()->viewWithTag(tag)) : nullptr;
        return label ? label->textValue() : std::string("(none)");
    }
    void tapEdit() {
        // The assertions in this helper leave only the helper; the calling test goes on.
        ui::View* edit = h->findByName("m_button_EDitDelete");
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(messageui::kEditTitle, edit->text());
        ASSERT_TRUE(h->tap(*edit));
        wait();
    }
};

TEST_F(PushMessagesTest, OpeningAnUnreadMessageMarksItReadAndShowsItsBodyAsText) {
    storeThree();
    open("Cell_Set_Server_Message");
    ASSERT_EQ(3u, list().messages().size());
    EXPECT_EQ("限行提醒", rowLabel(0, 1));
    EXPECT_EQ(Cell_Set_Server_Message::kUnreadText, rowLabel(0, 2));
    EXPECT_EQ(Cell_Set_Server_Message::kReadText, rowLabel(1, 2));
    EXPECT_EQ(messageui::timeText(1765030000), rowLabel(0, 3));
    EXPECT_TRUE(controlsClear(*h));
    shot("messages-push-list");

    ASSERT_TRUE(h->tapRow(*list().table(), ui::IndexPath{0, 0}));
    wait();
    auto* page = topAs<Cell_Set_ServerWeb>();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(h->advanceUntil([&] { return !page->web()->isLoading(); }));
    const std::string text = page->web()->pageText();
    EXPECT_NE(std::string::npos, text.find("明日尾号3和8限行")) << text;
    // The word "document" stands only in the script of the stored body, so its absence shows that
    // the script's source is not printed as text. The title check after it shows that the script
    // did not run either.
    EXPECT_EQ(std::string::npos, text.find("document")) << text;
    EXPECT_NE("坏", page->web()->pageTitle());
    // Opening the first of the two unread messages takes the badge from 2 to 1.
    EXPECT_EQ(1, IconBarNumManger::Instance().num());
    EXPECT_TRUE(controlsClear(*h));
    shot("messages-push-page");

    ASSERT_TRUE(h->tap(*h->findByName("m_button_return")));
    wait();
    ASSERT_NE(nullptr, topAs<Cell_Set_Server_Message>());
    EXPECT_EQ(Cell_Set_Server_Message::kReadText, rowLabel(0, 2));
    // Asks the store too, so the read mark is known to be saved and not just drawn. The one left
    // is 欢迎使用.
    EXPECT_EQ(1, PushServerMessageEDB::Instance().db_getCnt_noReadInfo());

    // A read message opens without changing the badge.
    ASSERT_TRUE(h->tapRow(*list().table(), ui::IndexPath{0, 1}));
    wait();
    EXPECT_NE(nullptr, topAs<Cell_Set_ServerWeb>());
    EXPECT_EQ(1, IconBarNumManger::Instance().num());
}

TEST_F(PushMessagesTest, PageTextKeepsItsBackslashPairs) {
    const std::string page = Cell_Set_ServerWeb::pageFor("%@");
    EXPECT_EQ(223u, page.size());
    size_t pairs = 0;
    // Looks for a backslash followed by the letter n, two characters, not a line break. Going on
    // from at + 1 lands on the n, so no pair is counted twice. The last check makes sure that no
    // pair became a real line break.
    for (size_t at = page.find("\\n"); at != std::string::npos; at = page.find("\\n", at + 1)) ++pairs;
    EXPECT_EQ(3u, pairs);
    EXPECT_EQ(std::string::npos, page.find('\n'));
}

TEST_F(PushMessagesTest, DeletingSelectedMessagesLowersTheBadgeByTheUnreadOnes) {
    storeThree();
    open("Cell_Set_Server_Message");
    tapEdit();
    EXPECT_EQ(messageui::kDeleteTitle, list().leftButton()->currentTitle());
    // One unread and one read message are picked, so the badge must drop by one and not by the two
    // rows deleted.
    ASSERT_TRUE(h->tapRow(*list().table(), ui::IndexPath{0, 0}));  // unread
    ASSERT_TRUE(h->tapRow(*list().table(), ui::IndexPath{0, 1}));  // read
    EXPECT_EQ("Cell_Set_Server_Message", top()) << "a tap selects in edit mode";
    EXPECT_TRUE(controlsClear(*h));
    shot("messages-push-edit");

    // "否" changes nothing and stays in edit mode.
    ASSERT_TRUE(h->tap(*h->findByName("m_button_delete")));
    ASSERT_NE(nullptr, list().confirmation());
    EXPECT_EQ("是否删除？", list().confirmation()->message());
    // Button 1 is "否" and button 0 confirms. The selection has to survive the refusal, since the
    // second delete below goes ahead without picking the rows again.
    ASSERT_TRUE(h->answer(1));
    EXPECT_EQ(3u, list().messages().size());
    EXPECT_EQ(messageui::kDoneTitle, list().editButton()->title());

    ASSERT_TRUE(h->tap(*h->findByName("m_button_delete")));
    ASSERT_TRUE(h->answer(0));
    wait();
    // Rows 0 and 1 are gone and the unread 欢迎使用 stays, which leaves the badge at 2 - 1 = 1.
    ASSERT_EQ(1u, list().messages().size());
    EXPECT_EQ("欢迎使用", list().messages()[0].titleInfo);
    EXPECT_EQ(1u, PushServerMessageEDB::Instance().db_get_allInfo().size());
    EXPECT_EQ(1, IconBarNumManger::Instance().num());
    EXPECT_EQ(messageui::kEditTitle, list().editButton()->title());
    EXPECT_EQ("", list().leftButton()->currentTitle());
}

TEST_F(PushMessagesTest, EmptyListDisablesEditAndDeleteWithoutSelectionLeavesEditMode) {
    // SetUp() emptied the store, so this first opening shows no rows. The second opening below
    // builds a new screen that reads the three messages.
    open("Cell_Set_Server_Message");
    EXPECT_EQ(0, list().table()->numberOfRowsInSection(0));
    EXPECT_FALSE(list().editButton()->isEnabled());

    storeThree();
    open("Cell_Set_Server_Message");
    tapEdit();
    ASSERT_TRUE(h->tap(*h->findByName("m_button_delete")));
    wait();
    // With nothing selected there is nothing to confirm: no question appears, edit mode ends and
    // all three messages stay.
    EXPECT_EQ(nullptr, list().confirmation());
    EXPECT_EQ(messageui::kEditTitle, list().editButton()->title());
    EXPECT_EQ(3u, list().messages().size());
}

}  // namespace
}  // namespace pellox::test
