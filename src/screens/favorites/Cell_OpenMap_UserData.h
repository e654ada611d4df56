// The user's records of one kind on the map (the destination history, the own cameras
// of one code, or the marks of one group): one bubble open at a time, previous and next,
// and the bubble's middle opening the record's detail. The records' overlays exist only
// while the screen is shown. Main thread only.
#pragma once

#include <memory>

#include "engine/geo/GeoLocation.h"
#include "screens/favorites/StoreChangeListener.h"
#include "screens/map/Cell_OpenMapBase.h"

namespace pellox::ui {
class Button;
}

class Cell_OpenMap_UserData : public Cell_OpenMapBase {
  public:
    static constexpr int kKindHistoryDest = 1, kKindEeye = 2, kKindMark = 3;
    static constexpr int kMapTypeUserData = 2;
    static constexpr int32_t kShowScale = 200;
    // kind x 65536 + sub-code
    static constexpr int externType(int kind, int subCode) { return kind * 65536 + subCode; }

    void init_MapType_ExternType_Geo(int index, int mapType, int externType, const GeoLocation& geo);

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void fristInCell() override;
    void notFirstInCell() override;

    void nextRslt();
    void lastRslt();
    void showCurPoi(bool animated);
    void updateBtnStateByReturnType(int answer);
    void clearUserDataOverlay();
    void userDataClickPaoPao_position(BMKOverlayBase* data, int place) override;
    void dealRetrunButter() { returnLastCell(true); }
    void OpenMap_UserData_MaxReturnCell() { MaxReturnCell(true); }

    // The index shown when a user-data map last disappeared; read once (then 0).
    static int getCurIndex();
    static void clearCurIndex();

    const GeoLocation& m_geo() const { return m_geo_; }
    pellox::ui::Button* NextButton() const { return m_next.get(); }
    pellox::ui::Button* LastButtoon() const { return m_last.get(); }

  private:
    // The bubble service's kind of the screen's records; -1 for none.
    int serviceKind() const;

    GeoLocation m_geo_;
    bool m_openOnAppear = false;
    bool m_shown = false;
    std::unique_ptr<StoreChangeListener> m_storeChanges;
    std::shared_ptr<pellox::ui::Button> m_last;
    std::shared_ptr<pellox::ui::Button> m_next;
};
