// The areas that have hits for a keyword that found nothing in the chosen area; a tap
// searches the keyword there. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "search/hub/SearchRecords.h"
#include "search/hub/SrchProtocol.h"

namespace pellox::ui {
class Label;
class TableView;
}  // namespace pellox::ui

class Cell_Src_Suggest : public Cell_Src_Base,
                         public SrchProtocol,
                         public pellox::ui::TableViewDataSource,
                         public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kDialogSearching = 1;

    // The area title that had no hit and the keyword as typed.
    static std::shared_ptr<Cell_Src_Suggest> initWithCell_Src_Suggest_rluteName(const std::string& cityName,
                                                                               const std::string& keyword);
    ~Cell_Src_Suggest() override;

    void initMemberVal() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void returnBtn();
    void Src_SearchResult_MaxReturnCell();

    int srchNameSucessProtocol(int32_t state) override;
    int srchNameFailProtocol(int32_t state) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    // "city(province)", or the province alone when the city is empty.
    static std::string rowText(const SuggestSrchRslt& suggestion);
    pellox::ui::Label* m_suggestLabel() const { return m_suggestLabel_.get(); }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  private:
    // Read when the service has finished with its list (its worker replaces it).
    void readSuggestions();

    std::string cityName;
    std::string reulteName;
    std::vector<SuggestSrchRslt> reultArray;
    std::shared_ptr<pellox::ui::Label> m_suggestLabel_;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
};
