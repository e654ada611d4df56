// Every category of the category table in two levels: a tapped category shows its
// sub-categories, a tapped sub-category searches it around the map centre. The table is
// held busy while the screen lives, so that no download rewrites it underneath.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screens/framework/CellFamilies.h"
#include "screens/widgets/Actor_Expand_TableView.h"
#include "search/codetables/TypeCodeRecord.h"
#include "search/hub/SrchProtocol.h"

class Cell_Src_SearchResult_OtherCategory : public Cell_Src_Base, public SrchProtocol, public Expand_TableView {
  public:
    static constexpr int kDialogSearching = 1;
    static constexpr int kTagIcon = 3;
    static constexpr int kTagName = 4;
    static constexpr float kRowHeight = 44;

    Cell_Src_SearchResult_OtherCategory();
    ~Cell_Src_SearchResult_OtherCategory() override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void returnBtn();
    const std::string& srchName() const { return m_strSrchName; }
    Actor_Expand_TableView* m_expandTableView() const { return m_expandTableView_.get(); }

    int getTheGroupCnt() override;
    int getChildCnt(int group) override;
    std::shared_ptr<pellox::ui::TableViewCell> getGroupCell_cellGroupIndexPath(TableView& table,
                                                                             const IndexPath& group) override;
    std::shared_ptr<pellox::ui::TableViewCell> getChildCell_cellGroupIndexPath_cellChildernIndexPath(
        TableView& table, const IndexPath& group, const IndexPath& child) override;
    void groupResponse_didGroupSelectRowAtIndexPath(TableView& table, const IndexPath& group) override;
    void childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
        TableView& table, const IndexPath& group, const IndexPath& child) override;
    void groupCellHeight_groupIndexPath_outPut(TableView& table, const IndexPath& group, float* height) override;
    void childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(TableView& table, const IndexPath& group,
                                                                   const IndexPath& child, float* height) override;

    int srchAroundSucessProtocol_srchType(int32_t state, SrchType type) override;
    int srchAroundFailProtocol_srchType(int32_t state, SrchType type) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

  private:
    // The categories of a level under a parent code (-1: the top ones), placeholders included.
    static std::vector<TypeCodeRecord> readLevel(uint32_t parentCode, int level);
    const TypeCodeRecord* childAt(int group, int child);

    std::shared_ptr<Actor_Expand_TableView> m_expandTableView_;
    std::vector<TypeCodeRecord> m_fristLeveData;
    std::vector<TypeCodeRecord> m_secondLeveData;
    int m_secondGroup = -1;
    std::string m_strSrchName;
};
