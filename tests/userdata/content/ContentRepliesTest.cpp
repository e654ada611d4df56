// The readers of the content replies on their own: what is taken, what refuses a reply,
// and the helpers for texts, addresses and pictures.
#include <gtest/gtest.h>

#include <string>

#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"

namespace {

using namespace pellox::content;

TEST(ContentRepliesTest, PushMessagesNeedEveryKeyOfEveryItem) {
    // An empty list or object is refused like broken text, unlike the feedback reader below, which
    // accepts "[]".
    for (const char* bad : {"", "not json", "7", "\"text\"", "[]", "{}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readPushMessages(bad));
    }
    // The items may come as the members of an object as well as in an array; the member's key,
    // here "a", is not needed.
    auto whole = readPushMessages(R"({"a":{"title":"t","send_time":5,"context":"c"}})");
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->whole);
    ASSERT_EQ(1u, whole->items.size());
    EXPECT_EQ(5, whole->items[0].sendTime);
    // Each reply has one good item and then a bad one: a time given as text, a title given as a
    // number, an item that is no object. The good one is still returned, and whole turns false so
    // that the caller can tell the reply was cut short.
    for (const char* cut : {R"([{"title":"t","send_time":1,"context":"c"},{"title":"t","send_time":"2","context":"c"}])",
                            R"([{"title":"t","send_time":1,"context":"c"},{"title":3,"send_time":2,"context":"c"}])",
                            R"([{"title":"t","send_time":1,"context":"c"},7])"}) {
        SCOPED_TRACE(cut);
        auto read = readPushMessages(cut);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->whole);
        EXPECT_EQ(1u, read->items.size());
    }
}

TEST(ContentRepliesTest, FeedbackRepliesSkipIncompleteItemsAndCutLongTexts) {
    // 400 characters of 3 bytes make 1200 bytes, over the bound of 1023. As 1023 is 341 times 3,
    // the cut falls exactly between two characters.
    std::string long_text;
    for (int i = 0; i < 400; ++i) long_text += "答";
    const std::string reply = R"([{"context":"a","self":0,"time":1.5},{"self":0,"time":2},)"
                              R"({"context":")" + long_text + R"(","self":0,"time":3}])";
    auto read = readFeedbackReplies(reply);
    ASSERT_TRUE(read);
    ASSERT_EQ(2u, read->size());
    EXPECT_EQ(1023u - 1023u % 3, (*read)[1].context.size());
    ASSERT_TRUE(readFeedbackReplies("[]"));
    EXPECT_FALSE(readFeedbackReplies("nope"));

    EXPECT_EQ(7.25, readFeedbackConfirmation(R"({"success":true,"time":7.25})").value_or(0));
    // Only the boolean true together with a time confirms a message; the text "true" does not.
    for (const char* refused : {R"({"success":false,"time":1})", R"({"success":true})", R"({"success":"true","time":1})",
                                "[true]", ""})
        EXPECT_FALSE(readFeedbackConfirmation(refused)) << refused;
}

TEST(ContentRepliesTest, StorePageHeaderDecidesBeforeTheEntries) {
    const std::string entry =
        R"({"id":1,"size":1.5,"name":"n","slogan":"s","icon":"/i.png","version":"v","developer":"d","download":"https://x/d"})";
    // Number 2 with 3 pages is the last page, as 2 + 1 reaches 3; so is number 1 of 2 further
    // down.
    auto page = readStorePage(R"({"pageinfo":{"per_page":12,"number":2,"num_pages":3},"data":[)" + entry + "]}",
                              "http://h/store/");
    EXPECT_TRUE(page.ok);
    EXPECT_TRUE(page.last);
    ASSERT_EQ(1u, page.entries.items.size());
    // The icon's path is joined to the base address with a single slash, while the absolute
    // download address is kept as given.
    EXPECT_EQ("http://h/store/i.png", page.entries.items[0].icon);
    EXPECT_EQ("https://x/d", page.entries.items[0].download);

    // All header fields are there, so the header is read, but number 3 lies beyond 2 pages and the
    // entries are not looked at.
    auto inverted = readStorePage(R"({"pageinfo":{"per_page":12,"number":3,"num_pages":2},"data":[]})", "");
    EXPECT_TRUE(inverted.header);
    EXPECT_FALSE(inverted.data);
    auto noPerPage = readStorePage(R"({"pageinfo":{"number":1,"num_pages":2},"data":[]})", "");
    EXPECT_FALSE(noPerPage.header);
    auto scalarData = readStorePage(R"({"pageinfo":{"per_page":12,"number":1,"num_pages":2},"data":5})", "");
    EXPECT_TRUE(scalarData.ok);
    EXPECT_TRUE(scalarData.last);
}

TEST(ContentRepliesTest, TextsAddressesAndPictures) {
    EXPECT_EQ("ab", cutUtf8("ab", 5));
    // "路" takes 3 bytes, so "a路" needs 4. A limit of 3 would split the character and leaves only
    // "a".
    EXPECT_EQ("a", cutUtf8("a路", 3));
    EXPECT_EQ("a路", cutUtf8("a路b", 4));
    EXPECT_EQ("", cutUtf8("路", 2));

    EXPECT_TRUE(isWebAddress("https://a/b.png"));
    for (const char* bad : {"file:///etc/passwd", "ftp://a/b", "/local", "HTTP//x"}) EXPECT_FALSE(isWebAddress(bad));

    const std::string jpeg = "\xFF\xD8\x01\x02\xFF\xD9";
    EXPECT_TRUE(isPicture(jpeg));
    // Four bytes keep the JPEG start marker but lose the end marker FF D9, and both are needed.
    EXPECT_FALSE(isPicture(jpeg.substr(0, 4)));
    EXPECT_FALSE(isPicture("<html>"));
    // A PNG signature alone is not enough: what follows must be a picture too.
    EXPECT_FALSE(isPicture(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')));
    EXPECT_FALSE(isPicture(std::string(kMaxPictureBytes + 2, '\xFF')));

    const auto contact = readContact(R"({"qq":"1","email":"","weixin":"w","sina_weibo_id":2})");
    // The empty mail and the numeric id are dropped. The order is the reader's own, not that of
    // the reply, where qq comes first.
    ASSERT_EQ(2u, contact.size());
    EXPECT_EQ("weixin", contact[0].first);
    EXPECT_EQ("qq", contact[1].first);
    EXPECT_TRUE(readContact("[1,2]").empty());
}

}  // namespace
