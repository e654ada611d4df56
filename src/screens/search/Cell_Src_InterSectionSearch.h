// The intersections on one road around the vehicle, titled "<road>上的路口". A second road
// typed into its search bar asks where the two roads cross and lists those. Main thread
// only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/text/SearchBar.h"
#include "screens/search/IntersectionList.h"

class Cell_Src_InterSectionSearch : public IntersectionList, public pellox::ui::SearchBarDelegate {
  public:
    static constexpr int kDialogTwoRoads = 2;

    static std::shared_ptr<Cell_Src_InterSectionSearch> initWithIntersectionRdName_hasKeyName_cityCode(
        const std::string& road, bool hasKeyName, int cityCode);
    Cell_Src_InterSectionSearch() : IntersectionList(kSrchIntersectionOneRoad) {}
    ~Cell_Src_InterSectionSearch() override;

    void viewDidLoad() override;

    int srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) override;
    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;

    const std::string& secRdName() const { return m_strSecRdName; }
    pellox::ui::SearchBar* searchBar() const { return m_searchBar.get(); }

  protected:
    std::string title() const override { return m_strKeyName + "上的路口"; }
    double searchBarBand() override;
    void askPage(int page) override;
    void cancelRequest() override;
    bool highlightsCrossing() const override { return m_bHasKeyName; }

  private:
    std::shared_ptr<pellox::ui::SearchBar> m_searchBar;
    std::string m_strSecRdName;
    bool m_bHasKeyName = false;
    SrchType m_srchType = kSrchIntersectionOneRoad;
};
