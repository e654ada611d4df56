// The profile of the cloud account: nickname, city of residence (on the area choice),
// sex (two rows opening under its row), birthday (on a date panel), QQ, mobile and
// microblog. Saving uploads it, or keeps it for the sync when the user is offline.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserBase.h"
#include "screens/widgets/Actor_PopView.h"

namespace pellox::ui {
class DatePicker;
class TableView;
}  // namespace pellox::ui

class Cell_Set_UserInfoEdit : public Cell_Set_UserBase,
                              public pellox::ui::TableViewDataSource,
                              public pellox::ui::TableViewDelegate,
                              public pellox::ui::TextFieldDelegate,
                              public ActorPopviewDelegate {
  public:
    static constexpr int kSaveDialogId = 1;
    // The date panel's height; while shown, its wheel ends on the screen's bottom edge.
    static constexpr double kPanelHeight = 260;
    // The wait of the panel's move and of what follows it.
    static constexpr double kPanelSeconds = 0.3;
    static constexpr const char* kOfflineText = "网络连接不可用，稍后提交修改";
    // Entries of the profile, whatever row shows them.
    enum Entry { kNick, kCity, kSex, kBirthday, kQQ, kMobile, kWeiBo, kEntries };

    ~Cell_Set_UserInfoEdit() override;
    void initMemberVal() override;
    void viewDidLoad() override;
    void bindME() override;
    void fristInCell() override;
    void notFirstInCell() override;
    void portraitActorPostion(int) override { m_marker = true; }
    void orientationActorPostion(int) override { m_marker = false; }
    void portraitActorPostionInIOS6(int) override { m_marker = true; }
    void orientationActorPostionInIOS6(int) override { m_marker = false; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    void dealRuturnBtn() { returnLastCell(true); }
    void saveuserinfo() { saveUserInfo(); }
    void saveUserInfo();
    void dealChangeCity();
    void dealCityCodeUpdataFinish();
    // The name chosen on the area choice; empty when none was.
    std::string cityNameSet();
    void selectSexCellData(int row);
    void noSelectSexCellData(int row);
    void createDatePicker();
    void datePickerViewAnimation(bool hide);
    void goLastItem(Actor_PopView& popView) override;
    void goNextItem(Actor_PopView& popView) override;
    void operationFinish(Actor_PopView& popView) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::string tableView_titleForHeaderInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    bool textField_shouldChangeCharactersInRange_replacementString(pellox::ui::TextField& field,
                                                                    pellox::ui::TextRange range,
                                                                    const std::string& replacement) override;
    void textFieldDidBeginEditing(pellox::ui::TextField& field) override;
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;

    const std::string& content(Entry entry) const { return m_arrContents[entry]; }
    pellox::ui::TextField* fieldOf(Entry entry) const;
    pellox::ui::TableView* tableView() const { return m_tableView.get(); }
    pellox::ui::DatePicker* datePicker() const { return m_datePicker.get(); }
    pellox::ui::View* popView() const { return m_popView.get(); }
    Actor_PopView* toolbar() const { return m_toolbar.get(); }
    bool sexChoicesOpen() const { return m_bIsShowSelectSex; }
    bool datePanelShown() const { return m_birthday; }
    const std::vector<std::string>& titles() const { return m_arrTitles; }

  protected:
    std::string barTitle() const override { return "编辑信息"; }

  private:
    Entry entryOfRow(int row) const;
    void openCityChoice();
    void showSexChoices(bool open, int row);
    void readFields();
    void upload(const UserMsgInfo& profile);
    // The picker takes the birthday, then the panel shows.
    void showDatePanel();
    void hideDatePanelIfShown();
    void fitFormToPanel();
    double shownPanelTop();
    // After the panel's move: the action runs once the panel is out of the way.
    void afterPanel(std::function<void()> action);

    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::vector<std::string> m_arrTitles;
    std::array<std::string, kEntries> m_arrContents;
    std::array<std::shared_ptr<pellox::ui::TextField>, kEntries> m_fields;  // the typed entries only
    std::shared_ptr<pellox::ui::View> m_popView;
    std::shared_ptr<Actor_PopView> m_toolbar;
    std::shared_ptr<pellox::ui::DatePicker> m_datePicker;
    pellox::foundation::Timer m_delayTimer;
    std::shared_ptr<pellox::ui::Button> m_saveBtn;
    int32_t m_iCityCode = 110000;
    bool m_bCityCodeUpdata = false;
    bool m_birthday = false;
    bool m_bIsShowSelectSex = false;
    int m_lineIndex = 0;
    bool m_marker = true;
};
