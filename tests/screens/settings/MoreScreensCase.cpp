/*
 * Prepares a test over a known server session and drives table rows for the tests built on it.
 * SetUp clears the reference server and loads its client configuration before the base class
 * starts the map, then replaces the web and rating services with recorders. TearDown first ends
 * any message composer, drops the recorders while the fixture still exists, and resets the
 * configuration last, after the screens' own teardown. The row helpers scroll before they touch a
 * cell, and the tap helper also waits out a transition.
 */
#include "MoreScreensCase.h"

#include "app/PhoneIF.h"
#include "engine/config/Config.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/phone/Recorders.h"
#include "screens/settings/Cell_Set_BackDoor.h"
#include "screens/settings/SetLinks.h"
#include "userdata/content/QJCompanyInf.h"

namespace pellox::test {

void MoreScreensCase::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_SETTINGS_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    // The load runs on a freshly reset configuration. If a check up to here fails, SetUp returns
    // before the map starts and gtest skips the test body.
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), server_.folder().c_str()));
    SettingsCase::SetUp();
    // The contact refresh of the help screen is the content service's to test.
    QJCompanyInf::Instance().setCompanyInfoUpdate(true);
    Cell_Set_BackDoor::resetLogFlags();
    // The first two callbacks capture this and write into the fixture's members, so they must not
    // outlive it; TearDown replaces them with an empty set.
    SetLinks::setPhoneServices({[this](const std::string& address) { opened_.push_back(address); },
                                [this] { ++appraised_; },
                                [](const std::string& body, ui::ViewController* over) {
                                    PhoneIF::GetInstance()->sendMessage_Cell(body, over);
                                }});
}

void MoreScreensCase::TearDown() {
    phone::MessageComposer::finish(phone::kMessageComposeResultCancelled);
    phone::MessageComposer::setCanSendText(false);
    SetLinks::setPhoneServices({});
    SettingsCase::TearDown();
    UPF_Config_Reset();
}

bool MoreScreensCase::tapRow(ui::TableView& table, int section, int row) {
    // Scrolled into sight first, as a finger would.
    table.scrollToRowAtIndexPath_atScrollPosition_animated(ui::IndexPath{section, row},
                                                           ui::TableViewScrollPosition::None, false);
    h->settle();
    // The result tells whether the row took the tap, not whether a screen opened; callers check
    // top() for that.
    const bool tapped = h->tapRow(table, ui::IndexPath{section, row});
    h->advance(ui::kNavigationTransitionMs + 50);
    return tapped;
}

ui::ViewController* MoreScreensCase::top() { return navi_->topViewController(); }

std::vector<std::string> MoreScreensCase::rowTitles(ui::TableView& table, int section) {
    std::vector<std::string> titles;
    const int rows = table.numberOfRowsInSection(section);
    for (int row = 0; row < rows; ++row) {
        table.scrollToRowAtIndexPath_atScrollPosition_animated(ui::IndexPath{section, row},
                                                               ui::TableViewScrollPosition::None, false);
        h->settle();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath(ui::IndexPath{section, row});
        // A row without a cell still adds an entry, so an index in the result stays the row
        // number.
        titles.push_back(cell ? cell->textLabel()->text() : "<none>");
    }
    return titles;
}

}  // namespace pellox::test
