// The base of the map screens that show one chosen thing (a result, a record, a step of
// the route) with last/next stepping: the index and kinds of what is shown, and the bar
// of unread push messages, kept current while the screen exists. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "screens/map/Cell_MapBase.h"
#include "userdata/content/PushServerMessage.h"

namespace pellox::ui {
class Label;
class View;
}  // namespace pellox::ui

// The unread-message bar of a map screen: a tappable strip with the count, hidden until a
// count of 1 or more is applied.
struct UnreadBarViews {
    std::shared_ptr<pellox::ui::View> bar;
    std::shared_ptr<pellox::ui::Label> label;

    // Builds the bar into the parent; a tap runs the action.
    static UnreadBarViews make(pellox::ui::View& parent, std::function<void()> action);
    // The count applied as the push-message service does; YES.
    bool apply(int count) const;
    void release();
};

class Cell_OpenMapBase : public Cell_MapBase, public PushServerMessageProtocol {
  public:
    static constexpr int kUnreadBarTag = 700;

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

  private:
    UnreadBarViews m_unreadBar;
};
