/*
 * Takes a search from its request text to one manager code. Srch_FetchCompared turns the
 * comparison with the kept result into an early answer, a reset or a further page, has the caller
 * build the text and passes it to Srch_FetchAndParse, which fetches and parses. Srch_FinishRequest
 * fills a text buffer and adds the key part.
 */
#include "search/bus/SrchFetch.h"

#include <cstring>

#include "engine/net/ChunkStruct.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchListManager.h"

namespace {

bool cancelled(const SearchReqQueue& item) {
    return SearchInside::Instance()->stateOf(item) == kSrchQueueCancelled;
}

}  // namespace

int32_t Srch_FetchAndParse(const char* text, bool isPage, SearchReqQueue& item,
                           const std::function<int32_t(const char* data, size_t length)>& parse) {
    if (cancelled(item)) return kSrchCodeCancelled;
    ChunkStruct reply;
    if (const int32_t fetched = pellox::search::fetchReply(text, &reply); fetched != kSrchNewList) return fetched;
    if (reply.length <= 0 || !reply.data) return kSrchCodeNothing;
    // The item may be cancelled while the request runs; without this second check the reply of a
    // dropped search would still be parsed.
    if (cancelled(item)) return kSrchCodeCancelled;
    const int32_t code = parse(reply.data, static_cast<size_t>(reply.length));
    return code == kSrchCodeNew && isPage ? kSrchCodePageAdded : code;
}

int32_t Srch_FetchCompared(int32_t compared, SearchReqQueue& item, const std::function<void()>& reset,
                           const std::function<bool(char* text, size_t size)>& makeText,
                           const std::function<int32_t(const char* data, size_t length)>& parse) {
    bool isPage = false;
    switch (compared) {
        case 2:
            reset();
            break;
        case 1:
            isPage = true;
            break;
        case 0:
            return kSrchCodeCached;
        default:
            break;
    }
    char text[kSrchRequestSize] = {};
    if (!makeText(text, sizeof text)) return kSrchCodeRefused;
    return Srch_FetchAndParse(text, isPage, item, parse);
}

bool Srch_FinishRequest(char* buffer, size_t maximum, const std::string& text) {
    if (!buffer || maximum == 0) return false;
    buffer[0] = '\0';
    // The key part is appended within a buffer of the request size.
    if (maximum < kSrchRequestSize || text.size() + 1 > maximum) return false;
    memcpy(buffer, text.c_str(), text.size() + 1);
    size_t length = text.size();
    Srch_AppendKeyVercode(buffer, &length);
    // An unchanged length means that no key part was added, and a length of maximum or more leaves
    // no room for the terminator. Both fail, and the buffer is emptied so that no half-built
    // request stays in it.
    if (length > text.size() && length < maximum) return true;
    buffer[0] = '\0';
    return false;
}
