// The content of the map screens' sliding shortcut panel: a small table headed "快捷方式"
// with three switches (dark map colours, recording the driven track, navigation in the
// background), each a row with a title, a hint and a check box. It reads and writes the
// settings store and the shared UI state directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/table/TableView.h"

class Actor_ShortCut_View : public pellox::ui::View,
                            public pellox::ui::TableViewDataSource,
                            public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kRowDarkMap = 0;
    static constexpr int kRowTrack = 1;
    static constexpr int kRowBackground = 2;
    static constexpr double kHeaderHeight = 21;
    // Stored tracks from which recording is refused.
    static constexpr int kMaxTracks = 50;

    Actor_ShortCut_View();
    explicit Actor_ShortCut_View(const pellox::ui::Rect& frame);

    void setFrame(const pellox::ui::Rect& frame) override;
    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    // The row texts again (rotation), unless the clock screen keeps the orientation.
    void resetDataAtOrientation(int orientation);

    // A tap on a row's box (or anywhere on the row).
    void checkStateChange(pellox::ui::Button& button);
    void doWorkAfterStateChange(int row);

    bool checkState(int row) const { return row >= 0 && row < 3 && m_bCheckState[row]; }
    pellox::ui::TableView& tableView() const { return *m_tableView; }

    int numberOfSectionsInTableView(pellox::ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(pellox::ui::TableView&, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForHeaderInSection(pellox::ui::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<pellox::ui::View> tableView_viewForHeaderInSection(pellox::ui::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    std::string className() const override { return "Actor_ShortCut_View"; }

  private:
    void initData();
    void setViewFrame();
    void readMapColorMode();
    static void setBoxImage(pellox::ui::Button& button, bool on);

    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::shared_ptr<pellox::ui::ImageView> groundPicture_;
    std::vector<std::string> m_dataSource;
    std::vector<std::string> m_detailInfo;
    int32_t m_iMapColorMode = 0;
    bool m_bCheckState[3] = {false, false, false};
};
