// What the bus-line and bus-stop lists share: a title bar, a list of the search service's
// current result rows, and the next page of 32 asked when the list rests at its end.
// Rows are read from the service's list on every access and never past its length, since
// another screen may start a search of the same kind meanwhile. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "search/hub/SrchProtocol.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::ui {
class NavigationItem;
class TableView;
}  // namespace pellox::ui

class BusResultList : public Cell_Src_Base,
                      public SrchProtocol,
                      public pellox::ui::TableViewDataSource,
                      public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kDialogPage = 1;

    ~BusResultList() override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    void retrunBtn();
    void maxReturnBtn();

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewDidScroll(pellox::ui::ScrollView& scrollView) override;

    int m_iCurrentNum() const { return m_iCurrentNum_; }
    int m_iTotalNum() const { return m_iTotalNum_; }
    int m_iPage() const { return m_iPage_; }
    int m_iSrchType() const { return m_iSrchType_; }
    int m_iCityCode() const { return m_iCityCode_; }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }
    std::string title() const;

  protected:
    BusResultList(const GeoLocation& geom, int cityCode, std::string name);

    // The service's current row count of this list's result kind.
    virtual int serviceRowCount() const = 0;
    virtual SrchType resultKind() const = 0;
    virtual SrchType pageKind() const = 0;
    virtual std::string titleFormat() const = 0;
    virtual double rowHeight() const = 0;
    virtual void retitle() {}

    // The service's current list of a result kind, or null.
    template <typename Row>
    static const std::vector<Row>* serviceList(SrchType kind) {
        const BusSearchResultList list = SrchServerIF::getBusSearchResult(kind);
        const auto* rows = std::get_if<const std::vector<Row>*>(&list);
        return rows ? *rows : nullptr;
    }
    template <typename Row>
    int serviceCount() const {
        const auto* rows = serviceList<Row>(resultKind());
        return rows ? static_cast<int>(rows->size()) : 0;
    }
    // The row shown at an index, or null past what the list may show now.
    template <typename Row>
    const Row* serviceRow(int row) const {
        const auto* rows = serviceList<Row>(resultKind());
        if (!rows || row < 0 || row >= shownRows()) return nullptr;
        return &(*rows)[static_cast<size_t>(row)];
    }

    // Rows read again from the service; the table reloaded.
    void loadRows();
    // A page came: the list reloaded and the first new row scrolled to the top.
    void pageArrived();
    void closeWait();
    // Rows the table may show now.
    int shownRows() const;
    // Sends a bus search of the kind with the name, by city or (city 0) around the position.
    void sendBusSearch(int page, SrchType kind, const std::string& name);

    GeoLocation m_geom;
    int m_iCityCode_ = 0;
    std::string m_strName;
    int m_iCurrentNum_ = 0;
    int m_iTotalNum_ = 0;
    int m_iPage_ = 0;
    SrchType m_iSrchType_ = 0;
    bool m_bReturn = false;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
};
