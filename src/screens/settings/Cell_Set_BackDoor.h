// The testers' diagnostics screen, reached from the about screen's password prompt: the
// build and data versions, the configuration in plain text, and switches for the map's
// debug overlays, their recording, the matching log and the clearing of downloaded data.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"

namespace pellox::ui {
class SegmentedControl;
class Switch;
class TableView;
class TextView;
}  // namespace pellox::ui

class Cell_Set_BackDoor : public Cell_Set_Base, public pellox::ui::TableViewDataSource, public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kInfoTableTag = 1;
    static constexpr int kSwitchTableTag = 2;

    // What the switches drive; the engine's own calls unless a test replaced them.
    struct EngineCalls {
        std::function<void()> clearViewData, clearMMData, clearEyeData;
        std::function<void()> startPlayLog, closePlayLog;
        std::function<bool()> startSaveLog, stopSaveLog;
    };
    static void setEngineCalls(EngineCalls calls);
    static EngineCalls engineCalls();

    // The two flags that outlive the screen.
    static bool logRecording();
    static bool logPlaying();
    static void resetLogFlags();

    ~Cell_Set_BackDoor() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void setConfigTextView();
    // Unscrambles a text that starts with the mark; other texts are left as they are.
    static void fileUnEncrypt_encryptFlag(std::string& text, const std::string& mark);
    void getBundleVersionInfo();
    void getEDBVersionInfo();
    void getVersionInfoFromPAK();
    void getVersionInfoFromEDB();
    void startLog();
    void playLog();
    void clearData();
    void segmentIndexChanged();
    void dealReturnBtn();

    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::View> tableView_viewForHeaderInSection(pellox::ui::TableView& table, int section) override;
    double tableView_heightForHeaderInSection(pellox::ui::TableView& table, int section) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TextView* m_configTextView() const { return m_configTextView_.get(); }
    pellox::ui::Switch* m_switch() const { return m_switch_.get(); }
    pellox::ui::SegmentedControl* segment() const { return m_segment.get(); }
    pellox::ui::TableView* infoTable() const { return m_infoTable.get(); }
    pellox::ui::TableView* switchTable() const { return m_switchTable.get(); }

    std::vector<std::string> m_arrTitle;
    std::vector<std::string> m_arrContext;
    std::vector<std::string> m_arrTitle2;
    std::vector<std::string> m_arrContext2;
    std::vector<std::string> m_arrContext21;

  private:
    void addVersionRows(bool userCopy);

    std::string m_configText;
    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::TextView> m_configTextView_;
    std::shared_ptr<pellox::ui::Switch> m_switch_;
    std::shared_ptr<pellox::ui::SegmentedControl> m_segment;
    std::shared_ptr<pellox::ui::TableView> m_infoTable;
    std::shared_ptr<pellox::ui::TableView> m_switchTable;
};
