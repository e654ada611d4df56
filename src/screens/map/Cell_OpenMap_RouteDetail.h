// One step of the drive route on the map: its guide point's bubble at scale 200, and
// "previous" and "next" to walk the route; both are off while the map is zoomed out
// beyond 500. The step last shown is kept for the process. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/map/Cell_OpenMapBase.h"

namespace pellox::ui {
class Button;
}

class Cell_OpenMap_RouteDetail : public Cell_OpenMapBase {
  public:
    // Beyond this scale level the guide points are not stepped through.
    static constexpr int32_t kStepScaleLimit = 500;

    static std::shared_ptr<Cell_OpenMap_RouteDetail> initWithIndex_MapType_ExternType(int index, int mapType,
                                                                                      int externType);
    static int getCurIndex();
    static void clearCurIndex();
    // -1 when n is no step of the route, else 0.
    static int checkRsltDataByIndex(int n);

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void fristInCell() override;
    void notFirstInCell() override;

    void updataButtonState(int state);
    void doBWGuidePaoPaoShowState(int32_t scale);
    void dealLastButton();
    void dealNextButton();
    void lastRslt() { dealLastButton(); }
    void nextRslt() { dealNextButton(); }
    void sdkMapScalChange(int32_t scale) override { doBWGuidePaoPaoShowState(scale); }
    void dealRetrunButter() { returnLastCell(true); }
    void OpenMap_Src_MaxReturnCell() { MaxReturnCell(true); }
    void clearStartAndEndPosition();

    pellox::ui::Button* m_NextButton_() const { return m_next.get(); }
    pellox::ui::Button* m_LastButtoon_() const { return m_last.get(); }
    bool m_isNotShowGiudPaoPao = false;

  private:
    void showRouteDrawing();

    std::shared_ptr<pellox::ui::Button> m_next;
    std::shared_ptr<pellox::ui::Button> m_last;
};
