// The route planner: the start and destination rows, their exchange, the drive, walk and
// bus calculations and the two small panels that choose the drive and the bus route type.
// Results open the route overview, the bus plan list or the walk step list. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "guide/events/RGProtocol.h"
#include "platform/ui/table/TableViewProtocols.h"
#include "screens/map/Cell_MapBase.h"

class UserDataInfo;

class Cell_Src_Route_Calc_Edit : public Cell_MapBase,
                                 public RGProtocol,
                                 public pellox::ui::TableViewDataSource,
                                 public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kTagRows = 998, kTagCarTable = 999, kTagBusTable = 1000;
    static constexpr int kTagCarPanel = 900, kTagBusPanel = 901;
    static constexpr int kSlotCarChoice = 4, kSlotBusChoice = 5, kSlotCarCalc = 17, kSlotBusCalc = 18;
    static constexpr int kDialogIdCalc = 1;

    Cell_Src_Route_Calc_Edit();
    ~Cell_Src_Route_Calc_Edit() override;

    // --- life cycle ---
    void loadView() override;
    void initMemberVal() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void bindME() override;
    void viewWillAppear(bool animated) override;
    void willJustAppear() override;
    void viewWillDisappear(bool animated) override;
    void addBaseMapAnimationView() override {}
    void touchesBegan(const pellox::ui::TouchSet& touches, const pellox::ui::TouchEvent& event) override;

    // --- actions ---
    void exchangeStartDestPosition();
    void clickCarRouteTypeBtn();
    void clickBusRouteTypeBtn();
    void calcDrive() { calculate(1); }
    void calcWalk() { calculate(2); }
    void calcBus() { calculate(0); }
    void returnBtn();
    void closeAnimationView();
    static bool isPointInFrame_point(const pellox::ui::View& button, const pellox::ui::Point& point);
    static bool isMainKindCell(const pellox::ui::ViewController& screen);
    // The map of search results (names, around, intersections, bus stations).
    static bool isResultMapCell(const pellox::ui::ViewController& screen);
    // Stops a running simulated drive; nothing calls it.
    void initInfo();

    // --- guidance listener ---
    int dealCalcRouteFinish() override;
    int dealCalcRouteFail() override;
    int dealCalcRouteNetFail() override;

    // --- dialogs, sheets, toasts ---
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    void cancelDialog();
    void threeSelectSheet();
    void fourSelectSheet();
    void actionSheet_clickedButtonAtIndex(pellox::ui::ActionSheet& sheet, int index) override;
    void actionSheet_didDismissWithButtonIndex(pellox::ui::ActionSheet& sheet, int index) override;
    void showToast(const std::string& text) override;

    // --- tables ---
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                             const pellox::ui::IndexPath& path) override;
    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    // --- route-type panels ---
    void initRouteAnimationView();
    pellox::ui::Point animationViewOriginPointAtPortraitOrientation(Actor_Animation_View& panel) override;
    pellox::ui::Point animationViewOriginPointAtLandscapeOrientation(Actor_Animation_View& panel) override;

    // Titles of the types (empty for any other value).
    static std::string carTypeTitle(int type);
    static std::string busTypeTitle(int type);

    // Read by tests and the tour.
    bool isCalculating() const { return mavoidDoubleClick; }
    bool sheetIsThree() const { return m_bIsThreeActionSheet; }
    bool sheetIsOpen() const { return m_bIsActionSheet; }
    Actor_Animation_View* carPanel() const { return m_carAnimationView.get(); }
    Actor_Animation_View* busPanel() const { return m_busAnimationView.get(); }
    pellox::ui::TableView* rowsTable() const { return m_tableView.get(); }
    pellox::ui::Button* carTypeButton() const { return m_btnCarRouteType.get(); }
    pellox::ui::Button* busTypeButton() const { return m_btnBusRouteType.get(); }

  private:
    void calculate(int model);
    void chooseRouteType(bool car, int row);
    void openPointSheet(int row);
    void answerCalcEnd();
    void showRouteTypes();
    std::shared_ptr<Actor_Animation_View> makeRouteTypePanel(int panelTag, int tableTag);
    std::shared_ptr<pellox::ui::Button> addButton(const std::string& name, const pellox::ui::Rect& frame,
                                                  const std::string& title, void (Cell_Src_Route_Calc_Edit::*action)());
    void openResult(bool storeHistory);
    // The calculate button of the mode last asked stands selected.
    void showChosenModel();

    bool m_bIsClickStart = false;
    bool m_bIsClickThree = false;
    UserDataInfo* startPostion = nullptr;
    UserDataInfo* endPostion = nullptr;
    int32_t m_iCalcModel = 1;
    // By mode: bus, drive, walk.
    std::shared_ptr<pellox::ui::Button> m_calcButtons[3];
    pellox::ui::Color m_calcButtonColour;
    bool mavoidDoubleClick = false;
    bool m_bIsActionSheet = false;
    bool m_bIsThreeActionSheet = false;
    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::shared_ptr<pellox::ui::Button> m_btnBusRouteType;
    std::shared_ptr<pellox::ui::Button> m_btnCarRouteType;
    std::vector<std::string> m_busRouteType, m_carRouteType;
    std::vector<std::string> m_busRouteTypeDetail, m_carRouteTypeDetail;
    std::shared_ptr<Actor_Animation_View> m_carAnimationView;
    std::shared_ptr<Actor_Animation_View> m_busAnimationView;
    std::shared_ptr<pellox::ui::ActionSheet> m_pointSheet;
};
