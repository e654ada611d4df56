// The mark editor: adds a kept place as a mark, or changes a stored one; its group is
// chosen in the group picker. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "screens/favorites/Cell_Set_PointForm.h"
#include "screens/search/Actor_ParticularInfo_New.h"
#include "userdata/store/UserDataMarkManger.h"

class Cell_Set_CollectionMarker : public Cell_Set_PointForm, public CollectEditorTargetCell {
  public:
    static constexpr int kGroupRow = 3;
    static constexpr int kAdd = 0, kEdit = 1;
    static constexpr const char* kDefaultGroupName = "家";
    static constexpr int32_t kDefaultGroupType = 512;
    static constexpr const char* kExistsToast = "该条纪录已存在！";

    void initwithData_operate(const UserDataCollectInf& mark, int operation);
    void setCollectInfo_operation(const UserDataCollectInf& mark, int operation) override {
        initwithData_operate(mark, operation);
    }

    void fristInCell() override;
    void notFirstInCell() override;
    void savetext() override;
    // The return key of the phone field: back to the top, then the save.
    void savetextFild();

    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    const UserDataCollectInf& m_info() const { return *m_info_; }
    int m_op() const { return m_op_; }
    const std::string& m_name() const { return m_name_; }

  protected:
    std::string formTitle() const override;
    std::vector<std::string> sectionTitles() const override { return {"名称", "地址", "电话", "分组"}; }
    std::shared_ptr<pellox::ui::TableViewCell> extraRow(pellox::ui::TableView& table, int row) override;
    void phoneReturned() override { savetextFild(); }

  private:
    std::string groupNameShown() const;

    // Shared with the group picker, which writes the chosen group into it.
    std::shared_ptr<UserDataCollectInf> m_info_ = std::make_shared<UserDataCollectInf>();
    int m_op_ = kAdd;
    std::string m_name_ = kDefaultGroupName;
};
