// Ids of the guidance events.
#pragma once

#include <cstdint>

// The kinds an event is sent with (RGDelegate::sendEventMessage_type): the sender's tag,
// carried along and not used.
inline constexpr int kEventKindCalc = 0;
inline constexpr int kEventKindGuide = 3;

// Delivered to the guidance delegates (RGDelegate).
inline constexpr uint16_t kRGEventCalcRouteFinish = 0x4100;   // 16640
inline constexpr uint16_t kRGEventCalcRouteFail = 0x4101;     // 16641
inline constexpr uint16_t kRGEventRerouteSuccess = 0x4102;    // 16642
inline constexpr uint16_t kRGEventReCalcRouteFail = 0x4103;   // 16643
inline constexpr uint16_t kRGEventCalcRouteNetFail = 0x4105;  // 16645
inline constexpr uint16_t kRGEventGuideArrive = 0x410B;       // 16651
inline constexpr uint16_t kRGEventGuideUpdate = 0x410C;       // 16652
inline constexpr uint16_t kRGEventMatchStatus = 0x410D;       // 16653
inline constexpr uint16_t kRGEventDownLoadFinish = 0x410F;    // 16655
inline constexpr uint16_t kRGEventLongGuidFail = 0x4112;      // 16658
inline constexpr uint16_t kRGEventHighRoadICUpdata = 0x4113;  // 16659
inline constexpr uint16_t kRGEventHighRoadSAUpdata = 0x4114;  // 16660
inline constexpr uint16_t kRGEventEyeeChanged = 0x4115;       // 16661
inline constexpr uint16_t kRGEventBroadenShow = 0x4119;       // 16665
inline constexpr uint16_t kRGEventBroadenClose = 0x411A;      // 16666
inline constexpr uint16_t kRGEventBroadenDraw = 0x411B;       // 16667
inline constexpr uint16_t kRGEventChatRecondFail = 0x5007;    // 20487
inline constexpr uint16_t kRGEventShortCutMaxNum = 0x5012;    // 20498

// Travel through the UI event bridge instead (SendEvent).
inline constexpr uint16_t kUIEventGuidePointBubbleOn = 0x410E;   // 16654
inline constexpr uint16_t kUIEventCameraIconOn = 0x4116;         // 16662
inline constexpr uint16_t kUIEventCameraIconOff = 0x4117;        // 16663
inline constexpr uint16_t kUIEventGuidePointBubbleOff = 0x4118;  // 16664
