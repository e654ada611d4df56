#include "userdata/content/ContentReplies.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace pellox::content {

namespace {

using Json = nlohmann::json;

std::optional<Json> readRoot(std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !(root.is_array() || root.is_object()) || root.empty()) return std::nullopt;
    return root;
}

const Json* member(const Json& item, const char* key) {
    if (!item.is_object()) return nullptr;
    auto it = item.find(key);
    return it == item.end() ? nullptr : &*it;
}

bool takeString(const Json& item, const char* key, std::string* out) {
    const Json* v = member(item, key);
    if (!v || !v->is_string()) return false;
    *out = v->get<std::string>();
    return true;
}

bool takeNumber(const Json& item, const char* key, double* out) {
    const Json* v = member(item, key);
    if (!v || !v->is_number()) return false;
    const double d = v->get<double>();
    if (!std::isfinite(d)) return false;
    *out = d;
    return true;
}

bool takeInt(const Json& item, const char* key, int* out) {
    double d = 0;
    if (!takeNumber(item, key, &d)) return false;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    *out = static_cast<int>(d < lo ? lo : d > hi ? hi : d);
    return true;
}

// The root's children read in order up to the first that take() finds incomplete.
template <typename T, typename Take>
std::optional<ItemsRead<T>> readUntilIncomplete(std::string_view text, Take take) {
    auto root = readRoot(text);
    if (!root) return std::nullopt;
    ItemsRead<T> out;
    for (const Json& child : *root) {
        T item;
        if (!take(child, &item)) return out;
        out.items.push_back(std::move(item));
    }
    out.whole = true;
    return out;
}

}  // namespace

std::optional<ItemsRead<PushMessageItem>> readPushMessages(std::string_view text) {
    return readUntilIncomplete<PushMessageItem>(text, [](const Json& child, PushMessageItem* item) {
        return takeString(child, "title", &item->title) && takeNumber(child, "send_time", &item->sendTime) &&
               takeString(child, "context", &item->context);
    });
}

std::optional<std::vector<QJCommendInf>> readNotices(std::string_view text) {
    auto root = readRoot(text);
    if (!root) return std::nullopt;
    std::vector<QJCommendInf> out;
    for (const Json& child : *root) {
        QJCommendInf n;
        takeString(child, "title", &n.title);
        takeString(child, "url", &n.URL);
        takeString(child, "package", &n.package);
        takeString(child, "description", &n.description);
        takeInt(child, "code", &n.iCode);
        takeInt(child, "level", &n.iLevel);
        takeInt(child, "tip_frequency", &n.iFrequency);
        out.push_back(std::move(n));
    }
    return out;
}

std::optional<std::vector<FeedbackReplyItem>> readFeedbackReplies(std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !(root.is_array() || root.is_object())) return std::nullopt;
    std::vector<FeedbackReplyItem> out;
    for (const Json& child : root) {
        FeedbackReplyItem item;
        std::string context;
        if (!takeString(child, "context", &context) || !takeInt(child, "self", &item.self) ||
            !takeNumber(child, "time", &item.time))
            continue;
        item.context = cutUtf8(context, kFeedbackTextMax);
        out.push_back(std::move(item));
    }
    return out;
}

std::optional<double> readFeedbackConfirmation(std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    const Json* success = root.is_discarded() ? nullptr : member(root, "success");
    double time = 0;
    if (!success || !success->is_boolean() || !success->get<bool>() || !takeNumber(root, "time", &time))
        return std::nullopt;
    return time;
}

std::optional<std::vector<std::string>> readAdvertisementIds(std::string_view text) {
    auto root = readRoot(text);
    if (!root) return std::nullopt;
    std::vector<std::string> ids;
    for (const Json& child : *root) {
        std::string id;
        if (takeString(child, "id", &id)) ids.push_back(std::move(id));
    }
    if (ids.empty()) return std::nullopt;
    return ids;
}

std::optional<ItemsRead<AdvertisementItem>> readAdvertisements(std::string_view text) {
    return readUntilIncomplete<AdvertisementItem>(text, [](const Json& child, AdvertisementItem* item) {
        return takeString(child, "id", &item->id) && takeString(child, "name", &item->name) &&
               takeNumber(child, "show_time", &item->showTime) && takeString(child, "icon", &item->icon);
    });
}

std::string resolveAddress(std::string_view base, std::string_view address) {
    if (isWebAddress(address)) return std::string(address);
    while (address.starts_with('/')) address.remove_prefix(1);
    std::string out(base);
    if (!out.empty() && out.back() != '/') out += '/';
    return out + std::string(address);
}

StorePageRead readStorePage(std::string_view text, std::string_view base) {
    constexpr size_t kPageSize = 12;
    StorePageRead page;
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    const Json* info = root.is_discarded() ? nullptr : member(root, "pageinfo");
    if (!info || !member(*info, "per_page") || !takeInt(*info, "number", &page.number) ||
        !takeInt(*info, "num_pages", &page.numPages))
        return page;
    page.header = true;
    const Json* data = member(root, "data");
    if (page.numPages < page.number || !data) return page;
    page.data = true;
    if (!(data->is_array() || data->is_object())) {
        page.last = page.ok = page.entries.whole = true;
        return page;
    }
    page.last = data->size() < kPageSize || page.number == page.numPages;
    for (const Json& e : *data) {
        Store_Info s;
        double size = 0;
        std::string icon, download;
        if (!takeInt(e, "id", &s.iId) || !takeNumber(e, "size", &size) || !takeString(e, "name", &s.name) ||
            !takeString(e, "slogan", &s.slogan) || !takeString(e, "icon", &icon) ||
            !takeString(e, "version", &s.version) || !takeString(e, "developer", &s.developer) ||
            !takeString(e, "download", &download))
            return page;
        s.size = static_cast<float>(size);
        s.icon = resolveAddress(base, icon);
        s.download = resolveAddress(base, download);
        page.entries.items.push_back(std::move(s));
    }
    page.ok = page.entries.whole = true;
    return page;
}

std::vector<std::pair<std::string, std::string>> readContact(std::string_view text) {
    static const char* const kKeys[] = {"weixin", "qq", "sina_weibo", "tencent_weibo", "commercial_qq",
                                        "email", "sina_weibo_id", "tencent_weibo_id"};
    std::vector<std::pair<std::string, std::string>> out;
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return out;
    for (const char* key : kKeys) {
        std::string value;
        if (takeString(root, key, &value) && !value.empty()) out.emplace_back(key, std::move(value));
    }
    return out;
}


std::string cutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = maxBytes;
    // Back off continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

namespace {

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool isPng(std::string_view b) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 + 25 + 12 || std::memcmp(b.data(), kSig, 8) != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    if (bigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = bigEndian32(p + 16);
    const uint32_t h = bigEndian32(p + 20);
    if (w == 0 || h == 0 || w > 4096 || h > 4096) return false;
    // Walk the chunks to the end chunk: a cut file has none.
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint32_t len = bigEndian32(p + at);
        if (len > b.size() - at - 12) return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) return true;
        at += 12 + len;
    }
    return false;
}

bool isJpeg(std::string_view b) {
    return b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[b.size() - 2]) == 0xFF && static_cast<unsigned char>(b[b.size() - 1]) == 0xD9;
}

}  // namespace

bool isPicture(std::string_view bytes) {
    return bytes.size() <= kMaxPictureBytes && (isPng(bytes) || isJpeg(bytes));
}

bool isWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace pellox::content
