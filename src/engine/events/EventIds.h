// The one table of 16-bit event ids shared by the engine, guidance, overlays and screens,
// and the rule that names an id's notification. It sits below every sender and receiver
// so that nobody includes upwards; no id is given a number anywhere else.
//
// High byte: 0x40 server push, 0x41 route calculation and guidance, 0x43 map,
// 0x44 search, 0x50 application and screens.
#pragma once

#include <cstdint>
#include <string>

// Server pushes (raised through the engine callback, always queued to the main thread).
inline constexpr uint16_t EVENT_ID_SERVER_FEEDBACK_MSG = 0x400F;  // 16399
inline constexpr uint16_t EVENT_ID_SERVER_PUSH_MSG = 0x4010;      // 16400

// Route calculation and guidance. Most travel only to the guidance delegates
// (RGDelegate); those marked "bridge" are posted as notifications.
inline constexpr uint16_t EVENT_ID_ROUTE_CALC_FINISH = 0x4100;      // 16640
inline constexpr uint16_t EVENT_ID_ROUTE_CALC_FAIL = 0x4101;        // 16641
inline constexpr uint16_t EVENT_ID_REROUTE_SUCCESS = 0x4102;        // 16642
inline constexpr uint16_t EVENT_ID_REROUTE_FAIL = 0x4103;           // 16643
inline constexpr uint16_t EVENT_ID_ROUTE_CALC_NET_FAIL = 0x4105;    // 16645
inline constexpr uint16_t EVENT_ID_GUIDE_ARRIVE = 0x410B;           // 16651
inline constexpr uint16_t EVENT_ID_GUIDE_UPDATE = 0x410C;           // 16652
inline constexpr uint16_t EVENT_ID_RG_MATCH_STATUS = 0x410D;        // 16653
inline constexpr uint16_t EVENT_ID_GUIDE_GRAPH_MAKE = 0x410E;       // 16654 bridge
inline constexpr uint16_t EVENT_ID_ROUTE_DOWNLOAD_FINISH = 0x410F;  // 16655
inline constexpr uint16_t EVENT_ID_LONG_GUIDE_FAIL = 0x4112;        // 16658
inline constexpr uint16_t EVENT_ID_HIGHWAY_IC_UPDATE = 0x4113;      // 16659
inline constexpr uint16_t EVENT_ID_HIGHWAY_SA_UPDATE = 0x4114;      // 16660
inline constexpr uint16_t EVENT_ID_EEYE_CHANGED = 0x4115;           // 16661
inline constexpr uint16_t EVENT_ID_GUIDE_EEYE_SHOW = 0x4116;        // 16662 bridge
inline constexpr uint16_t EVENT_ID_GUIDE_EEYE_REMOVE = 0x4117;      // 16663 bridge
inline constexpr uint16_t EVENT_ID_GUIDE_GRAPH_REMOVE = 0x4118;     // 16664 bridge
inline constexpr uint16_t EVENT_ID_BROADEN_SHOW = 0x4119;           // 16665
inline constexpr uint16_t EVENT_ID_BROADEN_CLOSE = 0x411A;          // 16666
inline constexpr uint16_t EVENT_ID_BROADEN_DRAW = 0x411B;           // 16667

// Map and search.
inline constexpr uint16_t EVENT_ID_MAP_RENDER = 0x430B;     // 17163
inline constexpr uint16_t EVENT_ID_SEARCH_FINISH = 0x4401;  // 17409

// Application and screens.
inline constexpr uint16_t EVENT_ID_TRANSPARENT_BUTTON_TOUCHED = 0x5005;  // 20485
inline constexpr uint16_t EVENT_ID_FEEDBACK_SENT = 0x5006;               // 20486
inline constexpr uint16_t EVENT_ID_FEEDBACK_SEND_FAIL = 0x5007;          // 20487 delegates
inline constexpr uint16_t EVENT_ID_UPDATE_FORCE = 0x5008;                // 20488
inline constexpr uint16_t EVENT_ID_UPDATE_FORCE_NO = 0x5009;             // 20489
inline constexpr uint16_t EVENT_ID_UPDATE_FORCE_ERROR = 0x500A;          // 20490
inline constexpr uint16_t EVENT_ID_LOCATION_STATE_CHANGED = 0x500B;      // 20491
inline constexpr uint16_t EVENT_ID_HEADING_CHANGED = 0x500C;             // 20492
inline constexpr uint16_t EVENT_ID_ORIENTATION_WILL_CHANGE = 0x500D;     // 20493
inline constexpr uint16_t EVENT_ID_PHONE_CALL_ENDED = 0x500E;            // 20494
inline constexpr uint16_t EVENT_ID_PHONE_CALL_ACTIVE = 0x500F;           // 20495
inline constexpr uint16_t EVENT_ID_SHORTCUT_MAX_NUM = 0x5012;            // 20498 delegates
inline constexpr uint16_t EVENT_ID_FEEDBACK_CHAT_RECEIVED = 0x5013;      // 20499
inline constexpr uint16_t EVENT_ID_TYPE_CODE_UPDATED = 0x5014;           // 20500
inline constexpr uint16_t EVENT_ID_CITY_CODE_UPDATED = 0x5015;           // 20501
inline constexpr uint16_t EVENT_ID_GPS_CHANGED = 0x5016;                 // 20502
inline constexpr uint16_t EVENT_ID_RECOMMEND_LIST_LOADED = 0x5017;       // 20503
inline constexpr uint16_t EVENT_ID_RECOMMEND_LIST_FAILED = 0x5018;       // 20504
inline constexpr uint16_t EVENT_ID_RECOMMEND_PICTURE_LOADED = 0x5019;    // 20505 with object
inline constexpr uint16_t EVENT_ID_ANIMATION_VIEW_CLOSE = 0x501A;        // 20506
inline constexpr uint16_t EVENT_ID_RECOMMEND_APP = 0x501C;               // 20508
inline constexpr uint16_t EVENT_ID_LONG_PRESS_FAILED = 0x5020;           // 20512 the server failed
inline constexpr uint16_t EVENT_ID_LONG_PRESS_NET_ERROR = 0x5021;        // 20513
inline constexpr uint16_t EVENT_ID_LONG_PRESS_NO_RESULT = 0x5022;        // 20514
inline constexpr uint16_t EVENT_ID_APPRAISE_PROMPT = 0x5023;             // 20515

// Key of the id in a posted notification's user info (the value is a uint16_t).
inline constexpr const char* kEventUserInfoKey = "Event";

// The name under which an id's notification is posted and observed. Names never leave
// the process; fire and subscribe sides both derive them here, so they always agree.
inline std::string EventNotificationName(uint16_t eventId) {
    return "PelloxEvent." + std::to_string(eventId);
}
