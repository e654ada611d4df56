// One recorded track drawn on the map while the screen is shown. Main thread only.
#pragma once

#include <string>

#include "screens/map/Cell_OpenMapBase.h"

class Cell_OpenMap_UserTrack : public Cell_OpenMapBase {
  public:
    static constexpr int kMapTypeTrack = 0x40000000;
    static constexpr int32_t kMapModeTrack = 0x2000000;

    // Call it before the screen is first entered, since fristInCell draws the track whose id is
    // stored here.
    void init_MapType_MapMode(const std::string& trackInfoID, int mapType, int32_t mapMode);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void fristInCell() override;
    void notFirstInCell() override;

    void dealRetrunButter() { returnLastCell(true); }
    void OpenMap_Track_MaxReturnCell() { MaxReturnCell(true); }
    // A single track has no neighbours to step to, so the index is constant and clearing it does
    // nothing.
    static int getCurIndex() { return 0; }
    static void clearCurIndex() {}

    const std::string& m_trackInfoID() const { return m_trackInfoID_; }

  private:
    std::string m_trackInfoID_;
};
