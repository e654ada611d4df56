// The fetch step the bus, road and intersection searches share: the item's cancel state
// before and after the request, the request itself, and the parse of the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <atomic>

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

// Runs `search` unless a run of the same manager is under way (4); the status is 1 only
// during the run.
int32_t Srch_RunOnce(std::atomic<int32_t>& status, const std::function<int32_t()>& search);

// Copies the request text and the key part into the buffer; false (and an empty buffer)
// when the whole does not fit below `maximum`.
bool Srch_FinishRequest(char* buffer, size_t maximum, const std::string& text);
