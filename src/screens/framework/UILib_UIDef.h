// The UI state that the screens share for the life of the process. Main thread only:
// every operation checks it in debug builds.
#pragma once

#include <cstdint>
#include <string>

class UserDataInfo;

// The point kept while a bus or walk route is followed.
struct BusWalkInfo {
    int32_t longitude = 0;
    int32_t latitude = 0;
    int32_t values[3] = {};
    char name[128] = {};
};

// A chosen city: administrative code and zero-terminated UTF-8 name.
struct UICityInfo {
    int32_t code = 0;
    char name[256] = {};
};

// The chosen search area; the map screens fit the map to it while the flag is set.
struct SrchAreaRect {
    uint8_t isSet = 0;
    int32_t minLongitude = 0;
    int32_t minLatitude = 0;
    int32_t maxLongitude = 0;
    int32_t maxLatitude = 0;
};

// The main map's last view, restored when a map screen comes back.
struct MainMapInfo {
    int32_t viewState = 0;
    int32_t scaleLevel = 0;
    int32_t centerLongitude = 0;
    int32_t centerLatitude = 0;
    uint8_t scrolled = 0;
    uint8_t scrolled2 = 0;
};

class UILib_UIDef {
  public:
    static constexpr int kLayoutTableEntries = 29;
    // The layout table, read and written in place: entries 0 and 1 are the base width
    // and height (480 and 272 as the process starts); start-up derives the others.
    static int32_t* getLayoutTable();

    // Guide flags: setting one to 1 clears the other three; setting one to 0 clears it only.
    static void setIsStartGuideState(uint8_t on);
    static uint8_t getIsStartGuideState();
    static void setISDSState(uint8_t on);
    static uint8_t getISDSState();
    static void setIsBusState(uint8_t on);
    static uint8_t getIsBusState();
    static void setIsWalkState(uint8_t on);
    static uint8_t getIsWalkState();
    // Clears the four guide flags and the start-changed flag.
    static void setAllStateNone();
    // 0 none, 1 drive, 2 demo, 3 bus, 4 walk (demo wins over drive, drive over bus, bus over walk).
    static int getGuideState();
    // The same, from any thread (listeners on the matching thread).
    static int getGuideStateAnyThread();
    // YES when the saved start is not the user's own position; also kept as the start-changed flag.
    static bool getIsChangeStart();

    // The working route points: made empty on first use and kept for the process.
    static UserDataInfo* changeStartPostion();
    static UserDataInfo* changeEndPostion();
    // Copies taken when a route request starts; null until the first save.
    static void saveStartPostion(const UserDataInfo& point);
    static UserDataInfo* getStartPostion();
    static void saveEndPostion(const UserDataInfo& point);
    static UserDataInfo* getEndPostion();

    static void setChangeBusWalkInfo(const BusWalkInfo& info);
    static BusWalkInfo* changeBusWalkInfo();
    static void clearBusWalkInfo();

    // Background bits: 0x10 in the background, 0x01 a phone call is active.
    static void setIsBackGroundState(int bits);
    static int getIsBackGroundState();
    // 1 after the application went to the background, 0 once it is back.
    static void setIsInProsceniumState(int state);
    static int getIsInProsceniumState();
    // Location bits: 4 the receiver was stopped by the location timer, 2 the last fix was
    // coarser than 50 m.
    static void setIsCellLoaction(int bits);
    static int getIsCellLoaction();
    // Hands the location words above to the location provider, which keeps its own until then.
    static void attachLocationProvider();

    // The chosen cities, read and written in place.
    static UICityInfo* changeCity();
    static UICityInfo* changePublicCarCity();
    static UICityInfo* changeIntersectionCity();
    static UICityInfo* changeUserEditCity();
    static void saveSrchAreaRect(const SrchAreaRect& area);
    static SrchAreaRect* getSrchAreaRect();
    static void setMainMapInfo(const MainMapInfo& info);
    static MainMapInfo* getMainMapInfo();

    // Small values.
    static void setMaxSpeed(uint8_t speed);
    static uint8_t getMaxSpeed();
    static void setDriveFooterRemember(uint8_t on);
    static uint8_t getDriveFooterRemember();
    static void setAnimationOpenState(uint8_t open);
    static uint8_t getAnimationViewOpenState();
    static void setNewOpinion(uint8_t on);
    static uint8_t getNewOpinion();
    static void setReturnFUState(int value);
    // The stored value once; 0 afterwards until it is set again.
    static int getReturnFUState();

    // Kept in the settings store (clock screen slot and speed board slot).
    static void setClockScreenState(int value);
    static int getClockScreenState();
    static void setShowSpeedBoardState(bool on);
    // YES only when the slot holds exactly 1.
    static bool getIsShowSpeedBoard();

    // The service key of requests, from the configuration ("" when it gives none).
    static std::string getProductKey();
};
