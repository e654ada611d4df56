// Service codes of the request channel and the rules of a service-request text: the
// 8-digit code, then directly the service's remainder, most often a query that ends
// with "&key=" (the service key) and "&vercode=98".
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/events/EventIds.h"

namespace pellox::net {

inline constexpr const char* kServiceRoadNetBlocks = "10010001";  // no key, no vercode
inline constexpr const char* kServiceMapBlocks = "10010002";      // no key, no vercode
inline constexpr const char* kServiceAroundSearch = "10030001";
inline constexpr const char* kServiceArea = "10030002";
inline constexpr const char* kServicePointSearch = "10030003";  // long press and pick-up
inline constexpr const char* kServiceIntersectionSearch = "10030004";
inline constexpr const char* kServiceRoadSearch = "10030005";
inline constexpr const char* kServiceNameSearch = "10030006";
inline constexpr const char* kServiceDriveRoute = "10040001";
inline constexpr const char* kServiceWalkBusRoute = "10040002";
inline constexpr const char* kServiceCameraBlocks = "10050001";
inline constexpr const char* kServiceBusSearch = "10060001";      // bus lines and a line's detail
inline constexpr const char* kServiceBusStopSearch = "10060002";  // bus stops
inline constexpr const char* kServiceFeedbackSend = "10070001";    // key-first
inline constexpr const char* kServiceFeedbackFetch = "10070002";   // key-first; also pushed
inline constexpr const char* kServiceStartPicture = "10070101";    // path form
inline constexpr const char* kServiceAdvertisements = "10070102";  // path form
inline constexpr const char* kServiceStoreSwitch = "10070201";
inline constexpr const char* kServiceRegionCodes = "10080001";    // bare code
inline constexpr const char* kServiceCategoryCodes = "10090001";  // bare code
inline constexpr const char* kServicePushMessages = "10100001";   // path form; also pushed
inline constexpr const char* kServiceNotices = "10100002";        // path form
inline constexpr const char* kServiceContactInfo = "10100003";    // key-first, then vercode
inline constexpr const char* kServiceAdCounts = "10100004";       // no key
inline constexpr const char* kServiceVersionCheck = "80010001";   // path form

// The protocol version that requests carry as "vercode" (or as a path element).
inline constexpr const char* kServiceVercode = "98";
// Size of the text buffer in which every requester builds its request.
inline constexpr size_t kServiceRequestSize = 512;

// Events raised by pushed codes (ids of the engine's event table).
inline constexpr uint16_t kPushEventMessage = EVENT_ID_SERVER_PUSH_MSG;
inline constexpr uint16_t kPushEventFeedback = EVENT_ID_SERVER_FEEDBACK_MSG;
// The event that a pushed code raises, or 0 for codes that raise none.
uint16_t pushEventForCode(long code);

}  // namespace pellox::net

// Appends "&key=" with the service key, and after it "&vercode=98", to the text in a
// buffer of `size` bytes, each only when the result still fits; nothing is added when
// the text already fills the buffer, and the version only after the key.
void joinServerMonitiorFieldToUrl(char* url, size_t size = pellox::net::kServiceRequestSize);
// Appends only "&vercode=98" (for texts that already hold the key), when it fits.
void joinServerVercodeToUrl(char* url, size_t size = pellox::net::kServiceRequestSize);
