// Fuzzes the readers of the content services' replies with one input each.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userdata/content/ContentReplies.h"

using namespace pellox::content;

// Hands the same text to one reader after another. Where a result is dropped, the call itself is
// the test; elsewhere a result that breaks the reader's rules aborts, while a refused input
// passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto messages = readPushMessages(text); messages && messages->whole && messages->items.empty()) std::abort();
    readNotices(text);
    if (auto replies = readFeedbackReplies(text)) {
        for (const auto& r : *replies)
            if (r.context.size() > kFeedbackTextMax) std::abort();
    }
    readFeedbackConfirmation(text);
    if (auto ids = readAdvertisementIds(text); ids && ids->empty()) std::abort();
    readAdvertisements(text);
    const StorePageRead page = readStorePage(text, "http://127.0.0.1/appstore/");
    if (page.ok && !page.data) std::abort();
    // Checked even when page.ok is false; rfind from 0 tests the prefix.
    for (const auto& s : page.entries.items)
        if (s.icon.rfind("http", 0) != 0) std::abort();
    readContact(text);
    isPicture(text);
    // Seven bytes give a limit of 3; a shorter cut also passes.
    if (cutUtf8(text, size / 2).size() > size / 2) std::abort();
    return 0;
}
