// The slot numbers of the settings store, one number space per value kind, with what
// each slot means for the whole application. A new store holds every slot of the
// ranges below with its kind's default (0, 0.0, "1").
#pragma once

namespace EDBSettingSlot {

// Integer slots (0 to 22, default 0).
namespace Int {
inline constexpr int Count = 23;

// 1 = stop GPS and prompts in the background; the switch "开启后台导航" shows on for 0.
inline constexpr int BackgroundNaviOff = 0;
// Clock screen: 1 = the map screens keep their current orientation.
inline constexpr int ClockScreen = 1;
// Day number (days since 1970) of the last server version check; 0 at every launch.
inline constexpr int VersionCheckDay = 2;
// "开启自动关屏": 1 = the screen may sleep, 0 = it stays lit.
inline constexpr int AutoScreenOff = 3;
// Route types chosen in the route planner (lasting choice): drive 1 and bus 2 when unset.
inline constexpr int SavedDriveRouteType = 4;
inline constexpr int SavedBusRouteType = 5;
// Speed board shown: 1.
inline constexpr int SpeedBoard = 6;
inline constexpr int Unused7 = 7;
// App-store list: 1 = unlocked (the server answered anything but "true"), 0 = locked.
inline constexpr int AppStoreUnlocked = 8;
inline constexpr int Unused9 = 9;
// Hour number (hours since 1970) of the last update prompt; 0 when the prompt is due.
inline constexpr int UpdatePromptHour = 10;
// 1 after the run's use time was stored and until it was reported.
inline constexpr int UseRecordWaiting = 11;
// FirstLaunchDoneValue after the first launch (the tutorial list was set up).
inline constexpr int FirstLaunchDone = 12;
// 1 = do not show the low-volume hint again.
inline constexpr int LowVolumeHintOff = 13;
// 1 = do not show the network hint again.
inline constexpr int NetworkHintOff = 14;
// Code of the last recommended application or notice shown.
inline constexpr int LastRecommendCode = 15;
// Hour number of the last showing of a level-2 recommendation or notice.
inline constexpr int LastRecommendHour = 16;
// Route types of the current calculation (1, 2 or 3): drive (also the route overview) and bus.
inline constexpr int CurrentDriveRouteType = 17;
inline constexpr int CurrentBusRouteType = 18;
// User-data layers the map draws: a mask of the Layer* bits below.
inline constexpr int MapLayerMask = 19;
// Map colours ("地图使用暗色"): 0 day, 1 dark; 2 is drawn with day colours.
inline constexpr int MapColorMode = 20;
// Count of reported launches (runs); 0 at the first launch.
inline constexpr int LaunchCount = 21;
// RatingDoneValue once the rating prompt was asked: never ask again.
inline constexpr int RatingPromptDone = 22;

inline constexpr int FirstLaunchDoneValue = 98;
inline constexpr int RatingDoneValue = 98;
inline constexpr int DefaultDriveRouteType = 1;
inline constexpr int DefaultBusRouteType = 2;
inline constexpr int MapColorDay = 0;
inline constexpr int MapColorDark = 1;
inline constexpr int LayerMarks = 2;
inline constexpr int LayerCameras = 4;
inline constexpr int LayerTracks = 8;
inline constexpr int LayerDestHistory = 16;
}  // namespace Int

// Double slots (0 to 5, default 0.0).
namespace Float {
inline constexpr int Count = 6;

// Newest server time seen in a feedback reply or confirmation.
inline constexpr int FeedbackReplyTime = 0;
// Start of the current run, seconds since 1970.
inline constexpr int RunStartTime = 1;
// Use time of the last run in milliseconds.
inline constexpr int LastRunUseTimeMs = 2;
// Bytes received and sent by the socket channel during the last run.
inline constexpr int LastRunBytesReceived = 3;
inline constexpr int LastRunBytesSent = 4;
// Newest send time of the server push messages fetched.
inline constexpr int PushMessageTime = 5;
}  // namespace Float

// Text slots (0 to 2, default "1").
namespace Str {
inline constexpr int Count = 3;

// Id of the start-up advertisement to show next; NoAdvertisement = none.
inline constexpr int StartupAdId = 0;
// Last matched position: "%10d%10d" (longitude, latitude); ignored when shorter than 20
// characters.
inline constexpr int LastMatchedPosition = 1;
// The user-register record: the 32-hex-digit device uuid.
inline constexpr int UserRegisterRecord = 2;

inline constexpr const char* NoAdvertisement = "1";
}  // namespace Str

}  // namespace EDBSettingSlot
