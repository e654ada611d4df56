// Guidance's names for its events; the numbers are those of the shared table.
#pragma once

#include <cstdint>

#include "engine/events/EventIds.h"

// The kinds an event is sent with (RGDelegate::sendEventMessage_type): the sender's tag,
// carried along and not used.
inline constexpr int kEventKindCalc = 0;
inline constexpr int kEventKindGuide = 3;

// Delivered to the guidance delegates (RGDelegate).
inline constexpr uint16_t kRGEventCalcRouteFinish = EVENT_ID_ROUTE_CALC_FINISH;
inline constexpr uint16_t kRGEventCalcRouteFail = EVENT_ID_ROUTE_CALC_FAIL;
inline constexpr uint16_t kRGEventRerouteSuccess = EVENT_ID_REROUTE_SUCCESS;
inline constexpr uint16_t kRGEventReCalcRouteFail = EVENT_ID_REROUTE_FAIL;
inline constexpr uint16_t kRGEventCalcRouteNetFail = EVENT_ID_ROUTE_CALC_NET_FAIL;
inline constexpr uint16_t kRGEventGuideArrive = EVENT_ID_GUIDE_ARRIVE;
inline constexpr uint16_t kRGEventGuideUpdate = EVENT_ID_GUIDE_UPDATE;
inline constexpr uint16_t kRGEventMatchStatus = EVENT_ID_RG_MATCH_STATUS;
inline constexpr uint16_t kRGEventDownLoadFinish = EVENT_ID_ROUTE_DOWNLOAD_FINISH;
inline constexpr uint16_t kRGEventLongGuidFail = EVENT_ID_LONG_GUIDE_FAIL;
inline constexpr uint16_t kRGEventHighRoadICUpdata = EVENT_ID_HIGHWAY_IC_UPDATE;
inline constexpr uint16_t kRGEventHighRoadSAUpdata = EVENT_ID_HIGHWAY_SA_UPDATE;
inline constexpr uint16_t kRGEventEyeeChanged = EVENT_ID_EEYE_CHANGED;
inline constexpr uint16_t kRGEventBroadenShow = EVENT_ID_BROADEN_SHOW;
inline constexpr uint16_t kRGEventBroadenClose = EVENT_ID_BROADEN_CLOSE;
inline constexpr uint16_t kRGEventBroadenDraw = EVENT_ID_BROADEN_DRAW;
inline constexpr uint16_t kRGEventChatRecondFail = EVENT_ID_FEEDBACK_SEND_FAIL;
inline constexpr uint16_t kRGEventShortCutMaxNum = EVENT_ID_SHORTCUT_MAX_NUM;

// Travel through the UI event bridge instead (SendEvent).
inline constexpr uint16_t kUIEventGuidePointBubbleOn = EVENT_ID_GUIDE_GRAPH_MAKE;
inline constexpr uint16_t kUIEventCameraIconOn = EVENT_ID_GUIDE_EEYE_SHOW;
inline constexpr uint16_t kUIEventCameraIconOff = EVENT_ID_GUIDE_EEYE_REMOVE;
inline constexpr uint16_t kUIEventGuidePointBubbleOff = EVENT_ID_GUIDE_GRAPH_REMOVE;
