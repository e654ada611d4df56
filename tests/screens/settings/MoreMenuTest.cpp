// The more menu and help: rows by the store's lock, sharing with its answers and the
// text message, and the help rows with the contact details.
#include "MoreScreensCase.h"

#include <filesystem>

#include "app/PhoneIF.h"
#include "engine/config/Config.h"
#include "engine/geo/SysFlags.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/phone/Recorders.h"
#include "platform/share/ShareEditViewController.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/Window.h"
#include "platform/ui/text/TextView.h"
#include "screens/account/FormAboveKeyboard.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIWebPage.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/settings/Cell_Set_Help.h"
#include "search/version/VersionUpdata.h"
#include "screens/settings/Cell_Set_MoreSett.h"
#include "screens/settings/SetLinks.h"
#include "userdata/content/QJCompanyInf.h"

namespace pellox::test {
namespace {

using Strings = std::vector<std::string>;

// Drives the more menu and help screens against a local share service. A share runs from the menu
// row through the action sheet to the edit screen, from there to the service, and comes back as a
// toast. Tests therefore check both ends: what the user is shown, and what sharesReceived() says
// arrived. The share controller, toast, cell factory and platform services are shared objects, so
// many tests clear or drain them between steps.
class MoreMenuTest : public MoreScreensCase {
  protected:
    std::shared_ptr<Cell_Set_MoreSett> openMenu(bool locked) {
        // The slot holds the opposite of the argument, 0 for locked and 1 for unlocked, and is
        // written before the menu opens because the lock decides its rows.
        setIntSlot(EDBSettingSlot::Int::AppStoreUnlocked, locked ? 0 : 1);
        return open<Cell_Set_MoreSett>("Cell_Set_MoreSett");
    }
    // The posts the share service received, oldest first.
    std::vector<nlohmann::json> sharesReceived() {
        std::vector<nlohmann::json> posts;
        // Each message is itself a string of JSON and needs a parse of its own. A service with no
        // messages yet gives an empty list.
        for (const auto& m : server_.received("shares").value("messages", nlohmann::json::array()))
            posts.push_back(nlohmann::json::parse(m.get<std::string>()));
        return posts;
    }
    // Opens the share choice and picks the button.
    bool share(Cell_Set_MoreSett& menu, int choice) {
        if (!tapRow(*menu.tableView(), 1, 0)) return false;
        // Stops unless the tap really brought up the action sheet, so that the choice is never
        // given to some other panel.
        if (!dynamic_cast<ui::ActionSheet*>(h->topPanel())) return false;
        return h->answer(choice);
    }
    // The microblog's edit screen as the menu opens it, on the tall screen from then on if
    // asked; turned, the menu is opened over the guidance turned so. Null when it did not
    // open.
    share::ShareEditViewController* openShareEditor(bool tall, int orientation = ui::kOrientationPortrait) {
        if (tall) {
            useTallScreen();
            startMapScreen();
        } else if (Sys_IsIPhone5()) {
            // The order matters: the stack goes first, then the harness, and the phone flag is
            // changed while no harness exists, so the next one is built for the short screen. This
            // is needed when a tall round came before.
            navi_.reset();
            h.reset();
            Sys_SetIPhone5(false);
            h.emplace();
            startMapScreen();
        }
        if (orientation != ui::kOrientationPortrait) {
            // The map is replaced by a root that can turn, and the device is rotated before the
            // menu opens, so the menu and the editor both start in the turned state.
            navi_ = std::make_shared<UINavi>(CellBase::create<TurningPlainCell>());
            h->start(navi_);
            if (!h->rotateDevice(orientation)) return nullptr;
        }
        auto menu = openMenu(true);
        // The lock does not matter here: the share row is row 0 of its section either way.
        if (!share(*menu, Cell_Set_MoreSett::kShareSina)) return nullptr;
        h->advance(ui::kModalTransitionMs + 50);
        return dynamic_cast<share::ShareEditViewController*>(h->presentedController());
    }
};

// A type of its own, so a successful cast proves that the screen came from the factory entry the
// test registered.
class MarkedCell : public Cell {};

// Bounds the wait for the share service's answer on the loopback.
constexpr int kAnswerBoundMs = 10000;

// A post typed past the top of the keyboard: the editor's text box ends above the
// keyboard, keeps the caret in sight as the text grows and scrolls under a drag, and
// takes the whole screen again once the keyboard goes, on both heights.
TEST_F(MoreMenuTest, TheShareTextBoxKeepsItsCaretAboveTheKeyboardAndScrolls) {
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        auto* edit = openShareEditor(tall);
        ASSERT_NE(edit, nullptr);
        auto* box = dynamic_cast<ui::TextView*>(h->findByName("shareEditText"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(h->tap(*box));
        h->advance(500);
        ASSERT_TRUE(box->isEditing());
        // The keyboard's top edge in window coordinates. The box and the caret are converted to
        // the same coordinates before they are compared with it.
        const double keyboardTop = h->window().bounds().maxY() - ui::kKeyboardHeightPortrait;
        EXPECT_LE(box->convertRect_toView(box->bounds(), nullptr).maxY(), keyboardTop) << "above the keyboard";
        // Twelve lines are more than the shortened box can show. The caret is checked after each
        // one, because the box has to follow it all along and not just at the end.
        for (int line = 0; line < 12; ++line) {
            ASSERT_TRUE(h->type("第" + std::to_string(line) + "行分享的文字"));
            ASSERT_TRUE(h->pressReturn());
            h->settle();
            const ui::Rect caret = box->convertRect_toView(box->caretRect(), nullptr);
            EXPECT_LE(caret.maxY(), keyboardTop) << "line " << line;
            EXPECT_GE(caret.minY(), box->convertRect_toView(box->bounds(), nullptr).minY()) << "line " << line;
        }
        // The drag below proves something only if the text has already scrolled away from its top.
        ASSERT_GT(box->contentOffset().y, 0) << "scrolled to the caret";
        const double atCaret = box->contentOffset().y;
        const ui::Point middle = h->centerOf(*box);
        // Dragging the finger down by 80 points brings back earlier text, so the offset has to
        // become smaller.
        h->drag(middle, {middle.x, middle.y + 80});
        h->advance(2000);  // the caret blinks meanwhile: the box stays where the drag left it
        h->settle();
        EXPECT_LT(box->contentOffset().y, atCaret) << "a drag scrolls back up";
        if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
            std::filesystem::create_directories(dir);
            h->saveScreenshot(std::string(dir) + "/share-edit-typing" + (tall ? "-tall" : "") + ".png");
        }
        ASSERT_TRUE(box->resignFirstResponder());
        h->advance(500);
        // With the keyboard gone the box ends 5 points above the window's bottom, give or take
        // one.
        EXPECT_NEAR(box->convertRect_toView(box->bounds(), nullptr).maxY(), h->window().bounds().maxY() - 5, 1)
            << "the whole screen again";
        // Closes the editor before the next round sets up its own screen.
        edit->cancel();
        h->advance(ui::kModalTransitionMs + 50);
    }
}

// The editor's text box tapped, as a form's field: the box above the keyboard, 取消 and
// 发送 in the bar that stays, the box whole again when the keyboard goes; on both heights
// and in landscape.
TEST_F(MoreMenuTest, TheShareTextBoxAndItsBarsButtonsStayAboveTheKeyboard) {
    for (const FormScreen& on : kFormScreens) {
        SCOPED_TRACE(on.screen);
        auto* edit = openShareEditor(on.tall, on.orientation);
        ASSERT_NE(edit, nullptr);
        // A fatal failure inside the helper ends only the helper, so this wrapper is what stops
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, {"shareEditBar", "shareEditCancel", "shareEditSend"},
                                                        {"shareEditText", {}},
                                                        std::string("share-edit-keyboard") + on.picture));
        edit->cancel();
        h->advance(ui::kModalTransitionMs + 50);
    }
}

TEST_F(MoreMenuTest, StoreLockDecidesTheBoutiqueRowsAndWhereTheSecondRowLeads) {
    struct Case {
        bool locked;
        Strings rows;
    };
    // Unlocking puts two rows between sharing and rating. Row 1 is therefore the rating when
    // locked and the boutique site when unlocked, which is why one tap on row 1 below tells the
    // two cases apart.
    for (const Case& c : {Case{true, {"分享软件", "亲，给峦汐评个分吧"}},
                          Case{false, {"分享软件", "峦汐精品站", "精品应用", "亲，给峦汐评个分吧"}}}) {
        SCOPED_TRACE(c.locked ? "locked" : "unlocked");
        // Both records are emptied for each case, otherwise the second would also count what the
        // first one did.
        opened_.clear();
        appraised_ = 0;
        auto menu = openMenu(c.locked);
        ASSERT_TRUE(menu);
        EXPECT_EQ((Strings{"设置", "工具箱"}), rowTitles(*menu->tableView(), 0));
        EXPECT_EQ(c.rows, rowTitles(*menu->tableView(), 1));
        EXPECT_EQ((Strings{"系统消息", "帮助"}), rowTitles(*menu->tableView(), 2));
        EXPECT_TRUE(controlsClear(*h));
        ASSERT_TRUE(tapRow(*menu->tableView(), 1, 1));
        if (c.locked) {
            EXPECT_EQ(1, appraised_);
            EXPECT_TRUE(opened_.empty());
        } else {
            EXPECT_EQ(0, appraised_);
            EXPECT_EQ((Strings{"http://app.pellox.example/"}), opened_);
        }
        // Neither the rating nor the site pushes a screen of the app: the menu is still on top,
        // and is popped before the next case opens its own.
        EXPECT_EQ(menu.get(), top());
        popScreen();
    }
}

TEST_F(MoreMenuTest, BoutiqueRowPushesTheInAppBoutique) {
    // The menu finds this screen by its name in the factory, so registering a marker class under
    // that name shows which entry the row asks for. The factory is shared, and the entry is
    // removed again at the end.
    CellFactory::Instance().registerCell<MarkedCell>("Cell_QJNice");
    auto menu = openMenu(false);
    ASSERT_TRUE(tapRow(*menu->tableView(), 1, 2));
    EXPECT_TRUE(dynamic_cast<MarkedCell*>(top()));
    CellFactory::Instance().remove("Cell_QJNice");
}

TEST_F(MoreMenuTest, ToolbarMoreOpensTheMenuAndItsReturnRevealsTheMap) {
    auto* map = dynamic_cast<Cell_MapBase*>(top());
    ASSERT_TRUE(map);
    // Calls the toolbar's action directly instead of tapping its button.
    map->dealToolBar5();
    h->advance(ui::kNavigationTransitionMs + 250);
    ASSERT_TRUE(dynamic_cast<Cell_Set_MoreSett*>(top()));
    ui::View* back = h->findByName("returnBtn");
    ASSERT_TRUE(back);
    EXPECT_TRUE(h->tap(*back));
    h->advance(ui::kNavigationTransitionMs + 250);
    // The same map object has to come back, not a new one.
    EXPECT_EQ(map, top());
}

TEST_F(MoreMenuTest, AShareOpensTheEditScreenWhoseSendPostsTheEditedTextAndToastsTheAnswer) {
    const std::string address = "http://www.pellox.example/download?type=navi";
    const std::string body = "我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向大家推荐一下，下载地址  " + address;
    auto menu = openMenu(true);
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSina));
    // Presented modally and animated: it slides up over the menu.
    auto* edit = dynamic_cast<share::ShareEditViewController*>(h->presentedController());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isViewLoaded());
    // Read before the clock moves on, while the slide is still running: the presentation frame
    // must already have left 480, the bottom of the short screen, but not yet have come near its
    // place at the top.
    EXPECT_LT(edit->view()->presentationFrame().origin.y, 480) << "sliding up";
    EXPECT_GT(edit->view()->presentationFrame().origin.y, 20) << "not yet in place";
    h->advance(ui::kModalTransitionMs + 50);
    EXPECT_EQ("sina", edit->platform());
    EXPECT_EQ(body, edit->text());
    EXPECT_NE(h->findByText("新浪微博"), nullptr) << "the platform's name on its bar";
    EXPECT_EQ((Strings{"sina", "tencent", "renren"}), share::ShareController::shared().platforms());
    EXPECT_TRUE(share::ShareController::shared().portraitOnly());
    EXPECT_FALSE(edit->shouldAutorotateToInterfaceOrientation(ui::kOrientationLandscapeLeft));
    EXPECT_TRUE(controlsClear(*h));
    // An earlier toast would also end the wait for the answer below at once.
    EXPECT_EQ("", toastText()) << "nothing is said before a send";

    // The user adds a word at the end of the text and sends.
    ui::View* text = h->findByName("shareEditText");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(h->tap(*text));
    // The expected text is the body plus "!", so the tap has to leave the caret at the end of the
    // text.
    ASSERT_TRUE(h->type("!"));
    ui::View* send = h->findByText("发送");
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(h->tap(*send));
    // The answer comes from a service on the loopback and not after a fixed time, so this waits
    // for any toast, up to the bound, and the next line checks its words.
    ASSERT_TRUE(h->waitUntil([&] { return !toastText().empty(); }, kAnswerBoundMs));
    EXPECT_EQ("微博发送成功", toastText());
    // Comparing the whole list also proves that one tap on 发送 made exactly one post.
    EXPECT_EQ(sharesReceived(), (std::vector<nlohmann::json>{{{"platform", "sina"}, {"text", body + "!"}, {"code", 200}}}));
    h->advance(ui::kModalTransitionMs + 50);
    EXPECT_EQ(h->presentedController(), nullptr) << "the edit screen closed";
    EXPECT_EQ(menu.get(), top());
}

TEST_F(MoreMenuTest, EachShareAnswerShowsItsToast) {
    struct Case {
        const char* what;
        nlohmann::json command;  // what the server is told before the post
        const char* toast;
    };
    // Tells the service which code to answer the next share with. It holds for one post: the sends
    // after a failure in these tests succeed without the code being set back.
    const auto status = [](int code) { return nlohmann::json{{"cmd", "status"}, {"code", "share"}, {"status", code}}; };
    const Case cases[] = {
        {"sent", nullptr, "微博发送成功"},
        {"505", status(505), "微博发送失败"},
        {"5016", status(5016), "微博发送失败"},
        {"5020", status(5020), "微博发送失败"},
        {"5050", status(5050), "微博发送失败"},
        {"5027", status(5027), "授权过期"},
        {"a code of no meaning", status(404), ""},
        // The post was not made, and the user is told so.
        {"no reply", {{"cmd", "service"}, {"code", "share"}, {"fault", "drop"}}, "微博发送失败"},
    };
    auto menu = openMenu(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.command.is_null()) ASSERT_TRUE(server_.command(c.command).value("ok", false));
        ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSina));
        h->advance(ui::kModalTransitionMs + 50);
        auto* edit = dynamic_cast<share::ShareEditViewController*>(h->presentedController());
        ASSERT_NE(edit, nullptr);
        edit->sendPost();
        // The toast is read only after the controller has finished its send and the screen has
        // taken in the outcome. Reading it straight after sendPost() could come before the answer.
        share::ShareController::shared().drain();
        h->settle();
        EXPECT_EQ(c.toast, toastText());
        // Without this, the previous toast could still be up in a case that expects none.
        h->advance(5000);  // the toast goes
        // Only a post made closes the edit screen; else it stays with the user's text.
        const bool sent = std::string(c.what) == "sent";
        EXPECT_EQ(h->presentedController() == nullptr, sent);
        if (!sent) {
            EXPECT_FALSE(edit->sending());
            // The text was not edited here, so what must be kept is the platform's prepared text.
            EXPECT_EQ(Cell_Set_MoreSett::shareText(Cell_Set_MoreSett::kShareSina), edit->text());
            // A failed send leaves the editor over the menu, and it has to go before the next case
            // can tap the share row.
            edit->cancel();
            h->advance(ui::kModalTransitionMs + 50);
        }
    }
    // The service records a post even when it answers with an error or drops the reply, so all
    // eight cases are counted.
    EXPECT_EQ(sharesReceived().size(), std::size(cases));

    // The other microblogs: their own texts on their own platforms.
    for (const int choice : {Cell_Set_MoreSett::kShareTencent, Cell_Set_MoreSett::kShareRenren}) {
        ASSERT_TRUE(share(*menu, choice));
        h->advance(ui::kModalTransitionMs + 50);
        auto* edit = dynamic_cast<share::ShareEditViewController*>(h->presentedController());
        ASSERT_NE(edit, nullptr);
        EXPECT_NE(h->findByText(choice == Cell_Set_MoreSett::kShareTencent ? "腾讯微博" : "人人网"), nullptr);
        edit->sendPost();
        share::ShareController::shared().drain();
        h->settle();
        EXPECT_EQ("微博发送成功", toastText());
        h->advance(5000);
    }
    const auto shares = sharesReceived();
    ASSERT_EQ(shares.size(), std::size(cases) + 2);
    // The eight cases fill indices 0 to 7, which puts the Tencent post at 8 and the Renren post
    // last, at 9.
    EXPECT_EQ(shares[std::size(cases)]["platform"], "tencent");
    EXPECT_EQ(shares[std::size(cases)]["text"], Cell_Set_MoreSett::shareText(Cell_Set_MoreSett::kShareTencent));
    // The comparison above takes both sides from the app's own text. This one pins the wording
    // itself, with the mention that only this platform is shown to put in front.
    EXPECT_EQ(Cell_Set_MoreSett::shareText(Cell_Set_MoreSett::kShareTencent),
              "@峦汐位置服务   我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向大家推荐一下，下载地址  "
              "http://www.pellox.example/download?type=navi");
    EXPECT_EQ(shares.back()["platform"], "renren");
    EXPECT_EQ(shares.back()["text"], Cell_Set_MoreSett::shareText(Cell_Set_MoreSett::kShareRenren));
}

// The way out while the service holds a post: the send ends unanswered and untold, not
// when its time runs out, and a share made after it goes out again.
TEST_F(MoreMenuTest, TheWayOutEndsASendTheServiceHoldsAndLaterSendsGoOut) {
    auto menu = openMenu(true);
    ASSERT_TRUE(server_.hold(true, "http"));
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSina));
    h->advance(ui::kModalTransitionMs + 50);
    auto* edit = dynamic_cast<share::ShareEditViewController*>(h->presentedController());
    ASSERT_NE(edit, nullptr);
    edit->sendPost();
    // Waits until the service really holds the request, so the cancel meets a send under way and
    // not one that has yet to start.
    ASSERT_TRUE(server_.waitFor("http", "held", 1, kAnswerBoundMs));
    share::ShareController::cancelSends();
    // The service is let go only after the cancel. An answer that still got through would then
    // show as a toast, which the next check rules out.
    ASSERT_TRUE(server_.hold(false, "http"));
    h->settle();
    EXPECT_EQ("", toastText()) << "a send the way out ended is not told";
    h->advance(5000);
    edit->cancel();
    h->advance(ui::kModalTransitionMs + 50);

    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSina));
    h->advance(ui::kModalTransitionMs + 50);
    // Fetched again, because the earlier editor was closed and this share presented a new one.
    edit = dynamic_cast<share::ShareEditViewController*>(h->presentedController());
    ASSERT_NE(edit, nullptr);
    edit->sendPost();
    share::ShareController::shared().drain();
    h->settle();
    EXPECT_EQ("微博发送成功", toastText());
}

// For each choice: an emptied text is refused with a toast and posts nothing; a failed
// post (授权过期) keeps the edit screen with the user's text, whose next 发送 posts it.
TEST_F(MoreMenuTest, AnEmptyTextIsNotPostedAndAFailureKeepsTheEditScreenWithItsText) {
    auto menu = openMenu(true);
    const std::string edited = "今天的路线很顺";
    for (const int choice : {Cell_Set_MoreSett::kShareSina, Cell_Set_MoreSett::kShareTencent,
                             Cell_Set_MoreSett::kShareRenren}) {
        SCOPED_TRACE(choice);
        // The service keeps its record over all three choices, so each round counts from where the
        // last one ended.
        const size_t before = sharesReceived().size();
        ASSERT_TRUE(share(*menu, choice));
        h->advance(ui::kModalTransitionMs + 50);
        auto* edit = dynamic_cast<share::ShareEditViewController*>(h->presentedController());
        ASSERT_NE(edit, nullptr);
        auto* text = dynamic_cast<ui::TextView*>(h->findByName("shareEditText"));
        ASSERT_NE(text, nullptr);
        // The second text is a space, a newline and an ideographic space (U+3000), so being blank
        // has to be judged beyond the ASCII characters.
        for (const char* empty : {"", " \n\u3000"}) {
            text->setText(empty);
            ui::View* send = h->findByText("发送");
            ASSERT_NE(send, nullptr);
            ASSERT_TRUE(h->tap(*send));
            share::ShareController::shared().drain();
            h->settle();
            EXPECT_EQ("请填写发送内容", toastText());
            EXPECT_EQ(edit, h->presentedController());
            // A refused text must not leave the editor marked as sending.
            EXPECT_FALSE(edit->sending());
            h->advance(5000);
        }
        EXPECT_EQ(before, sharesReceived().size()) << "nothing posted";
        // With the keyboard up the toast shows above it, clear of the title bar with its
        // title and its 取消 and 发送.
        ASSERT_TRUE(h->tap(*text));
        h->advance(500);
        ASSERT_TRUE(ui::Keyboard::isVisible(*text->window()));
        // The text is still blank from the loop above, so this send brings up the same refusal,
        // now with the keyboard showing.
        edit->sendPost();
        h->settle();
        ASSERT_NE(Toast::getToastObject(), nullptr);
        ASSERT_NE(Toast::getToastObject()->view(), nullptr);
        const ui::Rect box = Toast::getToastObject()->view()->convertRect_toView(Toast::getToastObject()->view()->bounds(), nullptr);
        // Together with the check on the bar below, this keeps the toast in the band between the
        // title bar's lower edge and the keyboard's top.
        EXPECT_LE(box.origin.y + box.size.height, ui::Keyboard::frameForOrientation(ui::kOrientationPortrait).origin.y);
        ui::View* bar = h->findByName("shareEditBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_GE(box.origin.y, bar->convertRect_toView(bar->bounds(), nullptr).maxY()) << "below the title bar";
        h->advance(5000);
        // The keyboard is put away before the part about the failed post, which does not depend on
        // it.
        text->resignFirstResponder();
        h->advance(500);

        text->setText(edited);
        // Makes just the next post fail. The second sendPost() below sets no code and goes through
        // from the same editor with the same text.
        ASSERT_TRUE(server_.command({{"cmd", "status"}, {"code", "share"}, {"status", 5027}}).value("ok", false));
        edit->sendPost();
        share::ShareController::shared().drain();
        h->settle();
        EXPECT_EQ("授权过期", toastText());
        h->advance(5000);
        EXPECT_EQ(edit, h->presentedController()) << "the edit screen stays";
        EXPECT_EQ(edited, edit->text());

        edit->sendPost();
        share::ShareController::shared().drain();
        h->settle();
        EXPECT_EQ("微博发送成功", toastText());
        h->advance(5000);
        EXPECT_EQ(h->presentedController(), nullptr);
        const auto shares = sharesReceived();
        // Two posts arrive in each round, the one answered with 5027 and the one that succeeds,
        // while the blank ones add none: the count goes from 0 to 2, then 4, then 6.
        ASSERT_EQ(before + 2, shares.size());
        EXPECT_EQ(edited, shares.back()["text"]);
    }
}

TEST_F(MoreMenuTest, CancelInTheEditScreenPostsNothingAndSaysNothing) {
    auto menu = openMenu(true);
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSina));
    h->advance(ui::kModalTransitionMs + 50);
    ASSERT_NE(dynamic_cast<share::ShareEditViewController*>(h->presentedController()), nullptr);
    ui::View* cancel = h->findByText("取消");
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(h->tap(*cancel));
    h->advance(ui::kModalTransitionMs + 50);
    // Nothing should be under way, but a send that cancelling had let through would finish here
    // and be caught by the checks below.
    share::ShareController::shared().drain();
    h->settle();
    EXPECT_EQ(h->presentedController(), nullptr);
    EXPECT_EQ("", toastText());
    EXPECT_TRUE(sharesReceived().empty());
    EXPECT_EQ(menu.get(), top());
}

TEST_F(MoreMenuTest, MessageChoiceHandsThePhoneTheBodyAndCancelDoesNothing) {
    // Text messages are made available first, so that the message choice can reach the composer.
    phone::MessageComposer::setCanSendText(true);
    auto menu = openMenu(true);
    // Cancel is answered as a choice like the others. It must leave no composer, no editor and the
    // menu on top.
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareCancel));
    h->settle();
    EXPECT_TRUE(phone::MessageComposer::presentedBodies().empty());
    EXPECT_EQ(h->presentedController(), nullptr);
    EXPECT_EQ(menu.get(), top());

    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSMS));
    const auto bodies = phone::MessageComposer::presentedBodies();
    ASSERT_FALSE(bodies.empty());
    // The message has wording of its own: it recommends to one person (向你) where the microblogs
    // address everyone (向大家), and has a single space before the address.
    EXPECT_EQ("我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向你推荐一下，下载地址 "
              "http://www.pellox.example/download?type=navi",
              bodies.back());
    // Checks only that no microblog editor is up, and leaves open whether the phone's composer is
    // presented.
    EXPECT_EQ(dynamic_cast<share::ShareEditViewController*>(h->presentedController()), nullptr);
    share::ShareController::shared().drain();
    EXPECT_TRUE(sharesReceived().empty()) << "nothing posted to a microblog";
}

TEST_F(MoreMenuTest, HelpShowsTheContactDetailsAndOnlyLinkRowsReact) {
    auto help = open<Cell_Set_Help>("Cell_Set_Help");
    ASSERT_TRUE(help);
    ui::TableView& table = *help->tableView();
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_EQ((Strings{"峦汐官网", "新浪微博", "腾讯微博", "QQ讨论群", "官方微信"}), rowTitles(table, 1));
    const QJCompanyInf& company = QJCompanyInf::Instance();
    // The site is written out, while the other four come from the company record the screen is
    // compared with. Since both sides could then be empty alike, the loop also demands a text in
    // each row.
    const Strings details = {"www.pellox.example", company.SinaWeibo(), company.TencWeibo(), company.QQ(),
                             company.WeiXin()};
    // The microblogs go by the product's one name, the one the rest of the app gives.
    for (const std::string& microblog : {company.SinaWeibo(), company.TencWeibo()})
        EXPECT_EQ(microblog.rfind("峦汐导航", 0), 0u) << microblog;
    for (int row = 0; row < 5; ++row) {
        ui::TableViewCell* cell = table.cellForRowAtIndexPath(ui::IndexPath{1, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(details[static_cast<size_t>(row)], cell->detailTextLabel()->text()) << row;
        EXPECT_FALSE(cell->detailTextLabel()->text().empty()) << row;
        // Rows 0 to 2 are links and carry the arrow. Rows 3 and 4 only show a group and an
        // account.
        EXPECT_EQ(row < 3, cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator) << row;
    }
    // Results are dropped because the last two rows lead nowhere. The record afterwards holds the
    // three link addresses in row order and then the common questions, so those two rows are shown
    // to have opened nothing.
    for (int row = 0; row < 5; ++row) tapRow(table, 1, row);
    tapRow(table, 0, 0);
    EXPECT_EQ((Strings{"http://www.pellox.example/", "http://weibo.example/pellox", "http://t.qq.example/pellox",
                       "http://app.pellox.example/faq_iosnavi"}),
              opened_);
    EXPECT_EQ(help.get(), top());
    ASSERT_TRUE(tapRow(table, 2, 1));
    EXPECT_EQ("Cell_SysSetting_Abount", CellFactory::classNameOf(*top()));
    // Asked of the help screen although another one is on top: the call takes the top screen off
    // the stack, which leaves help showing.
    help->returnLastCell(false);
    EXPECT_EQ(help.get(), top());
    // The update check the user asks for says so at once (its outcome is the framework's).
    ASSERT_TRUE(tapRow(table, 2, 0));
    // Read before the check is waited for, since its outcome may bring a message of its own.
    EXPECT_EQ("正在检测中", toastText());
    VersionUpdata::Instance()->waitForChecks();
    h->settle();
    EXPECT_EQ((Strings{"常见问题", "功能介绍", "使用指南"}), rowTitles(table, 0));
    ASSERT_TRUE(tapRow(table, 0, 1));
    EXPECT_EQ("Cell_Spectaular_Recipe", CellFactory::classNameOf(*top()));
    dynamic_cast<Cell&>(*top()).returnLastCell(false);
    h->settle();
    ASSERT_EQ(help.get(), top());
    ASSERT_TRUE(tapRow(table, 0, 2));
    EXPECT_EQ("Cell_Set_UseGuide", CellFactory::classNameOf(*top()));
}

// The link rows as the app wires them: the page opens in the browser where one shows it,
// else a toast says it cannot be opened, with its address; never nothing at all. The
// rating row too: its review page is the store service's page of the application.
TEST_F(MoreMenuTest, LinkRowsOpenTheBrowserOrSayTheyCannot) {
    // Uses the phone interface itself for the web and rating services, so the whole way to the
    // platform is tested and not just the call. The third service stays empty.
    SetLinks::setPhoneServices({[](const std::string& address) { PhoneIF::GetInstance()->openWebSiteURL(address); },
                                [] { PhoneIF::GetInstance()->openAppstoreAppraise(); },
                                {}});
    const std::string store = UPF_Config_GetAppStoreURL();
    // The review address has to lead to the local service before any row is tapped, and the
    // expected address below is built from it.
    ASSERT_EQ(store.rfind("http://127.0.0.1:", 0), 0u) << store;
    // With the store unlocked the site is row 1 and the rating row 3, which the table below relies
    // on.
    setIntSlot(EDBSettingSlot::Int::AppStoreUnlocked, 1);
    struct Row {
        bool help;  // else the more menu
        int section, row;
        std::string address;
    };
    const Row rows[] = {
        {true, 0, 0, "http://app.pellox.example/faq_iosnavi"},
        {true, 1, 0, "http://www.pellox.example/"},
        {true, 1, 1, "http://weibo.example/pellox"},
        {true, 1, 2, "http://t.qq.example/pellox"},
        {false, 1, 1, "http://app.pellox.example/"},
        {false, 1, 3, store + "apps/980000001?action=write-review"},
    };
    ui::PlatformServices& services = ui::PlatformServices::shared();
    for (const bool browser : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.address + (browser ? " with a browser" : " offscreen"));
            // Each round expects exactly one opened address, so the platform's record starts
            // afresh every time.
            services.reset();
            Strings shown;
            // Returning true reports that the page is showing, and then no toast may appear. The
            // handler refers to `shown`, which lives for this round only.
            if (browser) services.setBrowser([&](const std::string& address) {
                shown.push_back(address);
                return true;
            });
            // A toast left from the round before would be read as this round's answer.
            if (Toast* toast = Toast::getToastObject()) toast->removeToast();
            // Holds either kind of screen, so the check that a link leaves its own screen on top
            // can be written once for both.
            std::shared_ptr<Cell> screen;
            ui::TableView* table = nullptr;
            if (r.help) {
                auto help = open<Cell_Set_Help>("Cell_Set_Help");
                table = help->tableView();
                screen = help;
            } else {
                auto menu = open<Cell_Set_MoreSett>("Cell_Set_MoreSett");
                table = menu->tableView();
                screen = menu;
            }
            ASSERT_TRUE(table);
            ASSERT_TRUE(tapRow(*table, r.section, r.row));
            // The address is recorded with or without a browser. What differs is whether a page is
            // shown or the toast names the address.
            EXPECT_EQ(services.openedURLs(), Strings{r.address});
            EXPECT_EQ(shown, browser ? Strings{r.address} : Strings{});
            EXPECT_EQ(toastText(), browser ? "" : std::string(UIWebPage::kCannotOpenText) + "\n" + r.address);
            EXPECT_EQ(screen.get(), top());
            popScreen();
        }
    }
    services.reset();
}

TEST_F(MoreMenuTest, HelpTakesNoOtherTouchWhileATapIsHandled) {
    auto help = open<Cell_Set_Help>("Cell_Set_Help");
    ASSERT_TRUE(help);
    ui::TableView& table = *help->tableView();
    // The page opener, run while the row's tap is handled, is sent a tap on the next row.
    std::vector<bool> ignoring;
    SetLinks::PhoneServices services;
    services.openWebSite = [&](const std::string& address) {
        opened_.push_back(address);
        ignoring.push_back(h->window().isIgnoringInteraction());
        // Only the first call sends the second tap. Without that condition, a tap that was wrongly
        // taken would come back here and send another, and so on.
        if (opened_.size() == 1) h->tapRow(table, ui::IndexPath{1, 1});
    };
    SetLinks::setPhoneServices(services);
    ASSERT_TRUE(tapRow(table, 1, 0));
    // A single entry shows that the opener ran once, and its value that touches were being ignored
    // at that moment.
    EXPECT_EQ((std::vector<bool>{true}), ignoring);
    EXPECT_EQ((Strings{"http://www.pellox.example/"}), opened_) << "the tap sent meanwhile is not taken";
    EXPECT_FALSE(h->window().isIgnoringInteraction());
    // Touches are taken again once the tap is handled.
    ASSERT_TRUE(tapRow(table, 1, 1));
    // The same row that was silent during the first tap now opens its page, so it was the handling
    // that held it back and not the row.
    EXPECT_EQ((Strings{"http://www.pellox.example/", "http://weibo.example/pellox"}), opened_);
}

}  // namespace
}  // namespace pellox::test
