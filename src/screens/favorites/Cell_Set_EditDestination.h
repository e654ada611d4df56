// The destination editor: changes the name, address, phone and description of one
// stored destination of the history. Main thread only.
#pragma once

#include "screens/favorites/Cell_Set_PointForm.h"
#include "userdata/store/UserDataHistoryDestManger.h"

class Cell_Set_EditDestination : public Cell_Set_PointForm {
  public:
    void initwithData(const UserDataHistoryDestInfo& record) { m_info_ = record; }

    void fristInCell() override;
    void savetext() override;

    const UserDataHistoryDestInfo& m_info() const { return m_info_; }

  protected:
    std::string formTitle() const override { return "编辑目的地"; }
    void phoneReturned() override { savetext(); }

  private:
    UserDataHistoryDestInfo m_info_;
};
