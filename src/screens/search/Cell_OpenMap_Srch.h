// The results of a search on the map, one bubble open at a time with previous and next:
// name, around and intersection results, and the bus stations of a station search or
// the stops of one line. The result overlays exist only while the screen is shown.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/geo/GeoLocation.h"
#include "screens/map/Cell_OpenMapBase.h"
#include "search/hub/SrchProtocol.h"

namespace pellox::ui {
class Button;
}

// Where an opened result stands among the results.
inline constexpr int kResultInner = 0;
inline constexpr int kResultFirst = 1;
inline constexpr int kResultLast = 2;
inline constexpr int kResultOnly = 3;
inline constexpr int kResultNotLoaded = 4;

class Cell_OpenMap_SrchBase : public Cell_OpenMapBase, public SrchProtocol {
  public:
    static constexpr int kDialogPage = 1;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void fristInCell() override;
    void notFirstInCell() override;

    void updataButtonState(int place);
    void lastRslt();
    void nextRslt();
    virtual void doUpdataPage() {}
    // Left button, body or right button of the open bubble.
    virtual void srchClickPaoPao_type_position(BMKOverlayBase* bubble, int type, int place);
    void dealRetrunButter() { returnLastCell(true); }
    void OpenMap_Src_MaxReturnCell() { MaxReturnCell(true); }

    int SrchType = 0;
    bool m_isNotShowGiudPaoPao = false;
    pellox::ui::Button* LastButtoon() const { return m_last.get(); }
    pellox::ui::Button* NextButton() const { return m_next.get(); }

  protected:
    bool isOnTop() const;
    // A page arrived (state 7): the dialog closes and the step goes on into it.
    void pageArrived(int32_t state);
    void pageFailed();
    void showPageWait();
    void aroundSearch();
    void takeAsDestination(const BMKOverlayBase& bubble);
    // The result's own page of the search stands at index + 1.
    int nextPage() const { return (m_iCurIndex + 1) / 32 + 1; }

  private:
    std::shared_ptr<pellox::ui::Button> m_last;
    std::shared_ptr<pellox::ui::Button> m_next;
};

class Cell_OpenMap_Srch : public Cell_OpenMap_SrchBase {
  public:
    static std::shared_ptr<Cell_OpenMap_Srch> init_MapType_ExternType(int index, int mapType, int externType);

    void fristInCell() override;
    void viewWillDisappear(bool animated) override;
    void doUpdataPage() override;
    void srchClickPaoPao_type_position(BMKOverlayBase* bubble, int type, int place) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    int srchNameSucessProtocol(int32_t state) override;
    int srchNameFailProtocol(int32_t state) override;
    int srchAroundSucessProtocol_srchType(int32_t state, ::SrchType type) override;
    int srchAroundFailProtocol_srchType(int32_t state, ::SrchType type) override;
    int srchIntersectionSucessProtocol_srchType(int32_t state, ::SrchType type) override;
    int srchIntersectionFailProtocol_srchType(int32_t state, ::SrchType type) override;
    int srchNameClickPaoPao_position(BMKOverlayBase* bubble, int place) override;
    int srchAroundClickPaoPao_position_srchType(BMKOverlayBase* bubble, int place, ::SrchType type) override;
    int srchIntersectionClickBubble_dataInfo(int place, BMKOverlayBase* bubble) override;
};

class Cell_OpenMap_BusSrh : public Cell_OpenMap_SrchBase {
  public:
    static constexpr int32_t kStepScaleLimit = 500;

    static std::shared_ptr<Cell_OpenMap_BusSrh> init_Geom_cicyCode_maptype_ExternType_stationName(
        int index, const GeoLocation& geom, uint32_t cityCode, int mapType, int externType, const std::string& name);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void doUpdataPage() override;
    void srchClickPaoPao_type_position(BMKOverlayBase* bubble, int type, int place) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    void doBWGuidePaoPaoShowState();
    void sdkMapScalChange(int32_t) override { doBWGuidePaoPaoShowState(); }

    int srchBusStationSucessProtocol(int32_t state) override;
    int srchBusStationFailProtocol(int32_t state) override;
    int srchBusStationClickPaoPao_position(BMKOverlayBase* bubble, int place) override;
    int srchBusRelatingStationClickPaoPao_position(BMKOverlayBase* bubble, int place) override;

    GeoLocation m_geom;
    uint32_t m_iCityCode = 0;
    std::string m_Name;
};
