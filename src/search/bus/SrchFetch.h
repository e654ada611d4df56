// The fetch step the bus, road and intersection searches share: the item's cancel state
// before and after the request, the request itself, and the parse of the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct SearchReqQueue;

// Manager codes of these searches.
inline constexpr int32_t kSrchCodeNew = 0;
inline constexpr int32_t kSrchCodeCached = 1;
inline constexpr int32_t kSrchCodeNothing = 2;
inline constexpr int32_t kSrchCodeNoReply = 3;
inline constexpr int32_t kSrchCodeRefused = 4;
inline constexpr int32_t kSrchCodeNoRequest = 5;
inline constexpr int32_t kSrchCodeBadReply = 6;
inline constexpr int32_t kSrchCodePageAdded = 7;
inline constexpr int32_t kSrchCodeCancelled = 9;
inline constexpr int32_t kSrchCodeServerFailed = 13;

// Returns the parse's code, 7 for a further page parsed with 0, or 2, 3, 9 or 13.
int32_t Srch_FetchAndParse(const char* text, bool isPage, SearchReqQueue& item,
                           const std::function<int32_t(const char* data, size_t length)>& parse);

// The run of a search once its request is compared with what is kept (`compared`: 2 new, 1
// a further page, 0 answered already, else new without a reset): 1 for one answered
// already; `reset` for a new one; 4 when `makeText` cannot build the request text in a
// buffer of the request size; else as Srch_FetchAndParse.
int32_t Srch_FetchCompared(int32_t compared, SearchReqQueue& item, const std::function<void()>& reset,
                           const std::function<bool(char* text, size_t size)>& makeText,
                           const std::function<int32_t(const char* data, size_t length)>& parse);

// Copies the request text and the key part into the buffer; false (and an empty buffer)
// when the whole does not fit below `maximum`.
bool Srch_FinishRequest(char* buffer, size_t maximum, const std::string& text);
