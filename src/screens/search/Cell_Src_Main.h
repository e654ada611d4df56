// The search menu: name, bus, around, road and area search. It knows nothing of its
// caller. Main thread only.
#pragma once

#include "screens/framework/CellFamilies.h"

class Cell_Src_Main : public Cell_Src_Base {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void returnBtn();
    void dealNameSrch();
    void dealBusSrch();
    void dealAroundSrch();
    void dealXRouteSrch();
    void dealAreaSrch();
};
