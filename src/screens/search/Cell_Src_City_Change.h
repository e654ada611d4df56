// The area screen: the located area, the recently chosen ones and all areas as a tree
// of provinces, cities and districts. The caller kind decides what is offered and where
// the choice goes (AreaChoice.h). While it exists the region table is marked as being
// written, so that no server update rewrites it underneath. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text/SearchBar.h"
#include "screens/framework/CellFamilies.h"
#include "screens/search/Actor_Three_Leve_TableView.h"
#include "search/codetables/CityCodeRecord.h"
#include "search/hub/SearchRecords.h"

namespace pellox::ui {
class NavigationItem;
}

// Is the delegate of the tree it owns and of the search bar; the tree pulls its content through
// the ThreeLeve_TableView overrides instead of being handed the lists.
class Cell_Src_City_Change : public Cell_Src_Base,
                             public ThreeLeve_TableView,
                             public pellox::ui::SearchBarDelegate {
  public:
    static std::shared_ptr<Cell_Src_City_Change> initWithCell_City_Change_cityCode(int comeFrom, int32_t cityCode);
    ~Cell_Src_City_Change() override;

    void initMemberVal() override;
    void bindME() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Runs on the location event; does nothing if the state is the same as the stored one.
    void getGPSChange();
    void dealReturnBtn();
    void Src_CityChang_MaxReturnCell();
    bool searchBarShouldBeginEditing(pellox::ui::SearchBar& bar) override;

    // Has side effects: it sets m_sectionNum_ and m_recent, which the other section questions
    // depend on.
    int getNumberOfSections(TableView& table) override;
    std::string getTableView_titleForHeaderInSection(TableView& table, int section) override;
    int getFristLeveCnt(int section) override;
    // Like the other level counts, this fills the vector behind its rows, so it is no mere getter.
    int getSecondLeveCnt(const IndexPath& first) override;
    int getThridLeveCnt_secondPosiontion(const IndexPath& first, const IndexPath& second) override;
    CellPtr getFristCell_cellFristIndexPath(TableView& table, const IndexPath& first) override;
    CellPtr getSecondCell_cellFristIndexPath_cellSecondIndexPath(TableView& table, const IndexPath& first,
                                                                 const IndexPath& second) override;
    CellPtr getThridCell_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(TableView& table,
                                                                                   const IndexPath& first,
                                                                                   const IndexPath& second,
                                                                                   const IndexPath& third) override;
    // For all three response methods, true means that nothing was chosen and a further level
    // exists; false means that the tap is finished.
    bool fristLeveResponse_cellFristIndexPath(TableView& table, const IndexPath& first) override;
    bool secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(TableView& table, const IndexPath& first,
                                                                   const IndexPath& second) override;
    bool thirdLeveResponse_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(TableView& table,
                                                                                     const IndexPath& first,
                                                                                     const IndexPath& second,
                                                                                     const IndexPath& third) override;
    void firstLeveCellHeight_cellFristIndexPath_outPut(TableView& table, const IndexPath& first,
                                                       float* height) override;
    void secondLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_outPut(TableView& table, const IndexPath& first,
                                                                            const IndexPath& second,
                                                                            float* height) override;
    void thridLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath_outPut(
        TableView& table, const IndexPath& first, const IndexPath& second, const IndexPath& third,
        float* height) override;

    int m_iComeFrom() const { return m_iComeFrom_; }
    int m_sectionNum() const { return m_sectionNum_; }
    Actor_Three_Leve_TableView* actor_threeLeveTable() const { return m_thridLeveTable.get(); }
    pellox::ui::SearchBar* m_searchBar() const { return m_searchBar_.get(); }
    const std::string& locationCityName() const { return locationCityName_; }

  private:
    // What a section shows. Its number alone does not tell, since Recent may be left out and some
    // callers see All only.
    enum class Section { Located, Recent, All };
    Section sectionKind(int section) const;
    void getFristLeveData();
    void getSecondLeveData(int province);
    void getThridLeveData(int city);
    // Regions of a level below a parent key (0 for the provinces).
    static std::vector<CityCodeRecord> regions(int level, uint32_t parentKey, bool withWhole);
    // Number of regions with a name below a parent key, not counting the whole row; at least 0.
    static int namedCount(int level, uint32_t parentKey);
    void choose(const CityCodeRecord& region);
    // parents must be the list one level above rows, and parentRow the entry that rows was loaded
    // for.
    void chooseRowOrParent(const std::vector<CityCodeRecord>& rows, int row,
                           const std::vector<CityCodeRecord>& parents, int parentRow);
    // For areas known only by text and code.
    void chooseText(const std::string& text, int32_t code);
    CellPtr treeCell(TableView& table, const std::string& text, const std::string& detail,
                     const pellox::ui::Color& background);

    // Caller kind; decides the title, the sections, whether whole rows are offered and how deep
    // the tree goes.
    int m_iComeFrom_ = 0;
    int32_t m_cityCode = 0;
    // 1, 2 or 3, as set by the last getNumberOfSections.
    int m_sectionNum_ = 1;
    std::vector<CityCodeRecord> m_fristLeveData;
    // Cities of m_openProvince only; replaced whenever another province is loaded.
    std::vector<CityCodeRecord> m_secondLeveData;
    // Districts of the city asked about last; empty means that a tap on the city chooses it.
    std::vector<CityCodeRecord> m_thridLeveData;
    // Index into m_fristLeveData whose cities are loaded, -1 before the first load.
    int m_openProvince = -1;
    int m_openCity = -1;
    std::vector<CityHitory> m_recent;
    // Null until viewDidLoad, as is the search bar.
    std::shared_ptr<Actor_Three_Leve_TableView> m_thridLeveTable;
    std::shared_ptr<pellox::ui::SearchBar> m_searchBar_;
    std::shared_ptr<pellox::ui::NavigationItem> m_naviBar;
    uint8_t m_bisGPSEnable = 0;
    // Location status as last seen; only the value 1 makes the located row usable.
    int32_t m_isGPSUse = 0;
    // Written when the located row is built and read when it is tapped, together with
    // locationCityName_; it stays 0 until a code other than 0 is known.
    uint32_t m_locationCityCode = 0;
    std::string locationCityName_;
};
