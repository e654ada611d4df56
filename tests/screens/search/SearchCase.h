// The search screens against the reference server on the sample city: a plain bottom
// screen stands for the main map; the region table is the sample city's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

class Actor_Differ_Color_Label;
class Cell;
namespace pellox::ui {
class TableView;
}

namespace pellox::test {

// Where a result row's name ends as drawn: its characters and dots as the highlighting
// label draws them, or the plain label's text cut to its width.
double nameEnd(const Actor_Differ_Color_Label& name);

class SearchCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh harness, and no screen yet, on the 480- or the 568-point screen.
    void onHeight(bool tall);
    // The bottom screen with the screen above it.
    void startWith(std::shared_ptr<ui::ViewController> top);
    void wait();
    std::string top() const;
    std::vector<std::string> stack() const;
    Cell* topCell() const;
    template <typename T>
    T* topAs() const {
        return dynamic_cast<T*>(navi_->viewControllers().back().get());
    }
    std::string toastText();
    // Waits until every queued search has been answered and its callbacks delivered.
    void settleSearches();
    // Sets the reference server's fault for the next name searches.
    bool fault(const nlohmann::json& options);
    // The name-search requests the server received.
    static std::vector<std::string> nameRequests();
    // Types a keyword into the focused search bar through the input method and presses
    // the search key.
    void search(const std::string& keyword);
    // Taps the row of a table whose cell reads the text (scrolled into view); false when
    // no row does.
    bool tapRowReading(ui::TableView& table, const std::string& text);

    edbfixture::TempFolder folder_;
    std::optional<UiHarness> h;
    std::shared_ptr<UINavi> navi_;
    RegisteredCells cells_;
};

}  // namespace pellox::test
