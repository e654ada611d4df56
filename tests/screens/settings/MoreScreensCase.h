// The more menu, help, about and diagnostics screens over the main map, with the client
// configuration of a reference server session ($PELLOX_SETTINGS_REFSERVER_DIR) loaded,
// the phone services of the app shell handed over and every recorder emptied.
#pragma once

#include <string>
#include <vector>

#include "RefServerControl.h"
#include "SettingsCase.h"
#include "platform/ui/ModalPanel.h"

namespace pellox::test {

class MoreScreensCase : public SettingsCase {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes through the screen's own rows would open later issues' screens; these push
    // by class name over the map.
    template <typename T>
    std::shared_ptr<T> open(const std::string& className) {
        return push<T>(className);
    }
    // Taps the row (scrolled into sight) and waits out the transition it may start.
    bool tapRow(ui::TableView& table, int section, int row);
    // The screen on top of the stack.
    ui::ViewController* top();
    // The titles of the section's rows, each scrolled into sight to be read.
    std::vector<std::string> rowTitles(ui::TableView& table, int section);

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_SETTINGS_REFSERVER_DIR");
    std::vector<std::string> opened_;  // web addresses handed to the phone
    int appraised_ = 0;
};

}  // namespace pellox::test
