// Readers of the content services' replies: plain records out of JSON texts, nothing
// stored. Each checks every key's type; a reply that is not what it should be is an
// empty result, never an exception. With them, the checks of texts, addresses and
// pictures that come from outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One pushed message of the server.
struct PushMessageItem {
    double sendTime = 0;
    std::string title;
    std::string context;  // HTML
};

// One notice (recommendation); keys missing in the reply leave their field empty.
struct QJCommendInf {
    std::string title;
    std::string URL;
    std::string package;
    std::string description;
    int iCode = 0;
    int iLevel = 0;
    int iFrequency = 0;
};

// One staff reply of the feedback chat.
struct FeedbackReplyItem {
    int self = 0;
    double time = 0;
    std::string context;  // cut to 1023 bytes on a whole character
};

struct AdvertisementItem {
    std::string id;
    std::string name;
    double showTime = 0;
    std::string icon;  // address of the picture
};

// One entry of the recommended-apps list.
struct Store_Info {
    int iId = 0;
    float size = 0;
    std::string name;
    std::string slogan;
    std::string developer;
    std::string download;  // resolved against the store's base address
    std::string icon;      // resolved likewise
    std::string version;
};

namespace pellox::content {

// Items read in order up to the first that lacks a key; `whole` when none did.
template <typename T>
struct ItemsRead {
    std::vector<T> items;
    bool whole = false;
};

inline constexpr size_t kFeedbackTextMax = 1023;

// At most maxBytes of the UTF-8 text, ending on a whole character.
std::string cutUtf8(std::string_view text, size_t maxBytes);

// A downloaded picture that may be stored: a whole PNG (signature, header of a sane size,
// end chunk) or JPEG (start and end markers), at most kMaxPictureBytes.
inline constexpr size_t kMaxPictureBytes = 2u * 1024 * 1024;
bool isPicture(std::string_view bytes);
// http:// and https:// addresses only.
bool isWebAddress(std::string_view address);


// None when the text does not parse, its root is no array or object, or has no children.
std::optional<ItemsRead<PushMessageItem>> readPushMessages(std::string_view text);
std::optional<std::vector<QJCommendInf>> readNotices(std::string_view text);
// Replies lacking "context", "self" or "time" are skipped.
std::optional<std::vector<FeedbackReplyItem>> readFeedbackReplies(std::string_view text);
// {"success": bool, "time": number}: the time when success is true; none otherwise.
std::optional<double> readFeedbackConfirmation(std::string_view text);
std::optional<std::vector<std::string>> readAdvertisementIds(std::string_view text);
std::optional<ItemsRead<AdvertisementItem>> readAdvertisements(std::string_view text);

struct StorePageRead {
    bool header = false;  // "number" and "num_pages" were read
    bool data = false;    // the header is consistent and "data" is there
    bool ok = false;      // every entry was read
    int number = 0;       // "number"
    int numPages = 0;     // "num_pages"
    bool last = false;    // the page ends the list
    ItemsRead<Store_Info> entries;
};
StorePageRead readStorePage(std::string_view text, std::string_view base);
// A relative address put after the base; an absolute one kept.
std::string resolveAddress(std::string_view base, std::string_view address);

// (JSON key, value) of the contact keys whose value is a non-empty string, in the order
// "weixin", "qq", "sina_weibo", "tencent_weibo", "commercial_qq", "email",
// "sina_weibo_id", "tencent_weibo_id".
std::vector<std::pair<std::string, std::string>> readContact(std::string_view text);

}  // namespace pellox::content
