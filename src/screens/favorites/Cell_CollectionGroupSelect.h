// The group picker of the mark editor: lists the mark groups and writes the chosen one
// into the mark it was handed, then returns. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/favorites/StoreChangeListener.h"
#include "screens/framework/CellFamilies.h"
#include "userdata/store/UserDataMarkManger.h"

class Cell_CollectionGroupSelect : public Cell_Set_Base,
                                   private pellox::ui::TableViewDataSource,
                                   private pellox::ui::TableViewDelegate {
  public:
    Cell_CollectionGroupSelect() = default;
    ~Cell_CollectionGroupSelect() override;
    // The mark is shared with the editor that reads the choice when it appears again.
    void initwithData(std::shared_ptr<UserDataCollectInf> mark) { m_userGroupInfo = std::move(mark); }

    void viewDidLoad() override;
    void dealRetrunButter();
    pellox::ui::TableView* table() const { return m_table.get(); }

  private:
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                              const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    bool tableView_canEditRowAtIndexPath(pellox::ui::TableView&, const pellox::ui::IndexPath&) override {
        return false;
    }

    std::shared_ptr<UserDataCollectInf> m_userGroupInfo;
    std::vector<UserDataGroup> m_array;
    int32_t m_iGroupCnts = 0;
    std::shared_ptr<pellox::ui::TableView> m_table;
    std::unique_ptr<StoreChangeListener> m_storeChanges;
};
