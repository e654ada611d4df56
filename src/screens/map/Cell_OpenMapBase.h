// The base of the map screens that show one chosen thing (a result, a record, a step of
// the route) with last/next stepping: the index and kinds of what is shown, and the bar
// of unread push messages, kept current while the screen exists. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "screens/map/Cell_MapBase.h"
#include "screens/map/MapUnreadBarView.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::ui {
class Button;
class Label;
class View;
}  // namespace pellox::ui

class Cell_OpenMapBase : public Cell_MapBase, public PushServerMessageProtocol {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void initSetDelegate() override;
    void deallocDelegate() override;

    int dealPushSysMessage(int count) override;
    void dealSysMessage() { pushToServerMessage(); }

    pellox::ui::View* m_sysMessageView() const { return m_unreadBar.bar.get(); }
    pellox::ui::Label* m_sysMessageLable() const { return m_unreadBar.label.get(); }

    int m_iCurIndex = 0;
    int m_iMapType = 0;
    int m_iExternType = -1;
    bool m_bDrawLeftAndRight = true;

  protected:
    // "返回" and "地图" across the top.
    void addTopButtons(std::function<void()> back, std::function<void()> home);
    // "上一个" and "下一个" kept at the foot, in place of the map's own side buttons.
    struct StepButtons {
        std::shared_ptr<pellox::ui::Button> last;
        std::shared_ptr<pellox::ui::Button> next;
    };
    StepButtons addStepButtons(std::function<void()> last, std::function<void()> next,
                               const char* lastName = "LastButtoon", const char* nextName = "NextButton");

  private:
    MapUnreadBarView m_unreadBar;
};
