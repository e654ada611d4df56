// The detail of one stored record (a destination of the history, an own camera or a
// mark), read again from its store every time the screen is shown, so that an edit made
// in an editor shows on return. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "screens/favorites/StoreChangeListener.h"
#include "screens/search/PointDetailScreens.h"

class Cell_Src_UserData_ParticularInfo : public Cell_Src_ParticularInfoBase {
  public:
    static constexpr int kHistoryDest = 1, kEeye = 2, kMark = 3;

    void initCellWithUserDataInfoID_dataType(const std::string& infoID, int dataType);
    void setUserDataInfo(const std::string& infoID, int dataType) override {
        initCellWithUserDataInfoID_dataType(infoID, dataType);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getUserDataFromEDB();
    void setParticularInfo(tagParticularInfo_t* info) override;

    Actor_ParticularInfo_New* actorParicular() const { return m_actorParticular(); }
    const tagParticularInfo_t& m_stUserDataInfo() const { return m_info; }
    int m_iUserDataType() const { return m_type; }

  private:
    void reloadRecord();

    tagParticularInfo_t m_info;
    int m_type = 0;
    std::unique_ptr<StoreChangeListener> m_storeChanges;
};
