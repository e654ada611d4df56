// The screens' one entry to route calculation: start and destination, their check, and
// the request for a bus, drive or walk route. Results come back as route events, not
// through here. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/geo/GeoLocation.h"

class Cell;
namespace pellox::ui {
class ViewController;
}
class UserDataInfo;
struct RouteCalcInfo;

class UICalcMethod {
  public:
    static constexpr int kModelBus = 0;
    static constexpr int kModelDrive = 1;
    static constexpr int kModelWalk = 2;

    static UICalcMethod& Instance();

    // YES when the request was handed over; NO (with a toast on the screen) when a check failed.
    bool startCalc_calcModel_isUseMyPosition(Cell* screen, int calcModel, bool isUseMyPosition);
    bool checkPosition(int calcModel);
    // Start and destination the same place: both the own position, or one point. A route
    // between them is refused with kSamePlaceText.
    static bool isSamePlace(const std::string& startName, const GeoLocation& start, const std::string& destinationName,
                            const GeoLocation& destination);
    // Whether a point taken as destination is where the route would start; says so when it is.
    bool refuseAsDestination(Cell* screen, const GeoLocation& location, const std::string& name);
    static constexpr const char* kSamePlaceText = "起点和终点相同";
    static bool isVaildPosition(const GeoLocation& location);
    bool routeCalc_isUseMyPosition(int calcModel, bool isUseMyPosition);
    int getRequestID() const { return m_iReqID; }
    void setIsAllRoute(bool all) { m_isAllRoute = all; }
    void setRGCaclType(int32_t type) { m_iRGCaclType = type; }
    int32_t getRGCaclType() const { return m_iRGCaclType; }
    int getCalcModel() const { return m_calcModel; }
    // The mode of the last request handed over, from whichever screen; -1 before the first.
    int getAskedModel() const { return m_askedModel; }
    void forgetAskedModelForTest() { m_askedModel = -1; }
    void rgStopGuide();
    // Guidance is started by the route overview itself.
    void rgStartGuide() {}
    void setDestHistory(const RouteCalcInfo& finished);

    void getPostionInfo();
    UserDataInfo* getStartPointInfo() { return startPostion.get(); }
    UserDataInfo* getEndPointInfo() { return endPostion.get(); }
    bool getHasStartInfo();
    bool getHasEndInfo();
    void setStartOff_strName(const GeoLocation& location, const std::string& name);
    void setDestination_strName(const GeoLocation& location, const std::string& name);
    void setStartOff_cstrName(const GeoLocation& location, const char* name);
    void setDestination_cstrName(const GeoLocation& location, const char* name);
    void setStartOff_poi(const GeoLocation& location, const UserDataInfo& poi);
    void setDestination_poi(const GeoLocation& location, const UserDataInfo& poi);
    void exchangeStartAndDestination();
    void releaseStartPointInfo();
    void releaseEndPointInfo();

    void setTempStart_strName(const GeoLocation& location, const std::optional<std::string>& name);
    void setTempDestination_strName(const GeoLocation& location, const std::optional<std::string>& name);
    void setStartByTempDestination();
    void setDestinationByTempDestination();
    void setSaveLocation_name(const GeoLocation& location, const std::string& name);
    GeoLocation getSaveLocation() const { return saveLocation; }

    // The screen that started the last calculation; null once it is gone.
    Cell* viewController() const;
    void setViewController(Cell* screen);

  private:
    struct TempPoint {
        GeoLocation location;
        std::optional<std::string> name;
    };

    UICalcMethod();
    ~UICalcMethod();
    void showToast(const std::string& text);

    int32_t m_iReqID = 0;
    // Not owned: the toasts go to the screen only while it lives.
    std::weak_ptr<pellox::ui::ViewController> m_viewController_;
    int32_t m_calcModel = 0;
    int32_t m_askedModel = -1;
    bool m_isAllRoute = false;
    std::unique_ptr<UserDataInfo> startPostion;
    std::unique_ptr<UserDataInfo> endPostion;
    int32_t m_iRGCaclType = 0;
    TempPoint m_stStartPostionInfo;
    TempPoint m_stEndPostionInfo;
    GeoLocation saveLocation;
    std::string saveName;
};
