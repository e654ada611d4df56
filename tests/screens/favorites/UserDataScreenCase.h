// The user-data screens over a map screen, on user-data files of the case's own, nobody
// logged in: the records' map, their detail and the editors made by class name as the
// app makes them, and the redraws of the marks layer counted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MapScreenCase.h"
#include "StackScreens.h"
#include "userdata/store/UserDataMarkIF.h"

namespace pellox::test {

class UserDataScreenCase : public MapScreenCase {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A screen pushed over the top one, the push waited out.
    void push(std::shared_ptr<ui::ViewController> screen);
    void wait();
    ui::ViewController* top();
    template <typename T>
    T* topAs() {
        return dynamic_cast<T*>(top());
    }
    // The detail view's keep sheet answered "标记点" (0) or "电子眼" (1).
    void keepFromDetail(int choice);
    // A mark stored in the group, at dx east of the base point.
    static UserDataCollectInf storeMark(const std::string& name, int32_t group, int32_t dx);
    int markRedraws() const;
    void expectNoConflicts();
    // Keeps a picture of the window in the test output folder, when there is one.
    void picture(const std::string& name);

    // 116.39 E, 39.9 N in 1/2560 arc-second.
    static constexpr int32_t kBaseLon = 1072650240;
    static constexpr int32_t kBaseLat = 367718400;

  private:
    RegisteredCells cells_;
};

}  // namespace pellox::test
