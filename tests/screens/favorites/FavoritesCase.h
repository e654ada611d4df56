// The favourites screen over a plain bottom screen, on user-data files of the case's own,
// nobody logged in, the stores' clock and time zone fixed where a case says so.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UserStoreCase.h"
#include "platform/ui/Geometry.h"
#include "screens/favorites/Cell_Favorite_All.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"
#include "userdata/track/UserDataTrackManger.h"

namespace pellox::test {

class FavoritesCase : public userdatatest::UserStoreCase {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh window of the short (480) or the tall (568) screen; open() again after it.
    void useScreen(bool tall);
    // Opens the favourites over the bottom screen.
    Cell_Favorite_All& open();
    // The favourites made by the screen factory with the app's favourites screens
    // registered, its page chosen by its segment. Turned: over a screen that turns (the
    // guidance's), turned to the orientation first.
    Cell_Favorite_All& openAsTheAppDoes(int page, int orientation = ui::kOrientationPortrait);
    // Taps the segment of the page on the screen shown.
    void tapSegment(int page);
    // The same, then the page chosen by its segment.
    Cell_Favorite_All& openPage(int page);
    void wait() { h->advance(1100); }
    std::string toastText();
    // The group rows' texts of a page, in order.
    std::vector<std::string> groupTexts(int page);
    // The record names under the group open now.
    std::vector<std::string> recordNames(int page);
    void tapGroup(int page, int group);
    // Types the text into the open text dialog and answers with the button.
    void answerText(const std::string& text, int button = 0);
    // Keeps a picture of the window in the test output folder, when there is one.
    void picture(const std::string& name);
    static UserDataHistoryDestInfo destination(const std::string& name, double time, int n);
    // A new track of one point, started now, stored.
    static userTrackInfo storedTrack(const std::string& name, uint32_t metres);

    std::optional<UiHarness> h;
    std::shared_ptr<UINavi> navi_;
    std::shared_ptr<Cell_Favorite_All> screen_;
    RegisteredCells cells_;

  private:
    SectionTableCell* shownCell(int page, int section, int row);
};

}  // namespace pellox::test
