/*
 * Builds one screen out of a search bar, a grouped table and a switch, types Chinese text into the
 * bar, and checks the picture and the text dump of the views. The screen serves as data source and
 * delegate of its own views: the table asks it for counts, titles and cells, and the bar calls it
 * when return is pressed. One screenshot is taken after the keyboard has had its time to leave,
 * and the pixel checks all read that picture. View rectangles are converted to window points
 * before they are used as places in it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/SearchBar.h"
#include "platform/ui/text/TextField.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

// A settings-like screen: a search bar over a grouped table of two sections, one row of
// which carries a switch.
class DemoScreen : public ViewController, public TableViewDataSource, public TableViewDelegate, public SearchBarDelegate {
public:
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<TableView> table;
    // One switch held by the screen, not one for each cell, so its state does not depend on which
    // cell carries it. Like the bar and the table it is null until loadView has run.
    std::shared_ptr<Switch> voice;
    std::string searched;

    void loadView() override {
        // Starts 20 points down the window and ends at 480. Subviews count from this corner, so
        // the bar at y 0 stands at window y 20.
        auto v = std::make_shared<View>(Rect(0, 20, 320, 460));
        v->setBackgroundColor(whiteColor());
        setView(v);
        bar = std::make_shared<SearchBar>(Rect(0, 0, 320, kSearchBarHeight));
        bar->setName("m_searchBar");
        bar->setPlaceholder("搜索地点");
        bar->setDelegate(this);
        v->addSubview(bar);
        table = std::make_shared<TableView>(Rect(0, kSearchBarHeight, 320, 460 - kSearchBarHeight), TableViewStyle::Grouped);
        table->setName("m_tableView");
        table->setDataSource(this);
        table->setDelegate(this);
        v->addSubview(table);
        voice = std::make_shared<Switch>();
        voice->setOn(true);
    }
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(TableView&, int) override { return 2; }
    std::string tableView_titleForHeaderInSection(TableView&, int s) override { return s == 0 ? "常用" : "设置"; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        // Two identifiers because the style is fixed when a cell is made: a Default cell handed to
        // a settings row would have the wrong layout for its detail text.
        const std::string id = p.section == 0 ? "place" : "setting";
        auto cell = t.dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            cell = std::make_shared<TableViewCell>(p.section == 0 ? TableViewCellStyle::Default : TableViewCellStyle::Value1, id);
        }
        // A reused cell may still carry the switch from its last row, so the accessory is cleared
        // first and put back only for the row that owns it.
        cell->setAccessoryView(nullptr);
        if (p.section == 0) {
            cell->textLabel()->setText(p.row == 0 ? "家" : "公司");
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        } else if (p.row == 0) {
            cell->textLabel()->setText("语音播报");
            // Wipes the detail text that a reused cell may bring from the other settings row.
            cell->detailTextLabel()->setText("");
            cell->setAccessoryView(voice);
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        } else {
            cell->textLabel()->setText("夜间模式");
            cell->detailTextLabel()->setText("自动");
        }
        return cell;
    }
    void searchBarSearchButtonClicked(SearchBar& b) override {
        // The text is kept before focus is given up, so the stored search does not depend on what
        // the end of editing does to the field.
        searched = b.textValue();
        b.resignFirstResponder();
    }
};

// The rectangle is in window points and the count in pixels, four to a square point. A pixel
// counts when the mean of its channels is under the limit, so pale tints and the faint edges of
// letters drop out.
int darkPixels(const Image& shot, const Rect& r, float below = 0.45f) {
    int n = 0;
    for (int y = int(r.origin.y * 2); y < int(r.maxY() * 2); ++y) {
        for (int x = int(r.origin.x * 2); x < int(r.maxX() * 2); ++x) {
            const Color c = colorAt(shot, x, y);
            n += (c.r + c.g + c.b) / 3 < below ? 1 : 0;
        }
    }
    return n;
}

TEST(DemoScreenTest, ATableASearchBarWithChineseTextAndASwitchAreDrawnWhereTheyBelong) {
    test::UiHarness h;
    auto screen = std::make_shared<DemoScreen>();
    h.start(screen);
    ASSERT_TRUE(h.tap(screen->bar->textField()));
    ASSERT_TRUE(h.type("天安门"));
    ASSERT_TRUE(h.pressReturn());
    // Giving up focus sends the keyboard away over this time; a screenshot taken sooner could
    // still have it over the table.
    h.advance(kKeyboardAnimationMs);
    EXPECT_EQ(screen->searched, "天安门");

    const Image shot = h.screenshot();
    // The picture is written for a person to look at when the variable is set; no check depends on
    // it.
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) {
        std::filesystem::create_directories(dir);
        shot.writePng(std::string(dir) + "/demo-screen.png");
    }
    auto near = [](const Color& a, const Color& b) { return test::UiHarness::near(a, b); };
    auto at = [&](double x, double y) { return colorAt(shot, int(x * 2), int(y * 2)); };

    // The search bar: its tinted ground, the white field, the typed text inside it.
    const Rect field = screen->bar->textField().convertRect_toView(screen->bar->textField().bounds(), nullptr);
    EXPECT_EQ(field.origin.y, 20 + 7);
    EXPECT_FALSE(near(at(2, 22), whiteColor()));
    EXPECT_TRUE(near(at(field.maxX() - 12, field.origin.y + 15), whiteColor())) << "no clear button once editing ended";
    // 60 by 22 points are 120 by 44 pixels, 5280 in all, of which the three characters must darken
    // more than 150.
    const int typed = darkPixels(shot, Rect(field.origin.x + 25, field.origin.y + 4, 60, 22));
    EXPECT_GT(typed, 150) << "three characters of ink";
    EXPECT_EQ(darkPixels(shot, Rect(field.origin.x + 100, field.origin.y + 4, 150, 22)), 0) << "and nothing after them";

    // The grouped table: grey ground at the margins, white rows, the section titles.
    TableView& t = *screen->table;
    const Rect header0 = t.convertRect_toView(t.rectForHeaderInSection(0), nullptr);
    const Rect home = t.convertRect_toView(t.rectForRowAtIndexPath({0, 0}), nullptr);
    const Rect voiceRow = t.convertRect_toView(t.rectForRowAtIndexPath({1, 0}), nullptr);
    // x = 4 lies left of the rows, where the ground shows. The next check reads the same row 150
    // points in, clear of the short title.
    EXPECT_TRUE(near(at(4, home.origin.y + 20), Color::rgb(0xD6DAE0)));
    EXPECT_TRUE(near(at(home.origin.x + 150, home.origin.y + 22), whiteColor()));
    EXPECT_GT(darkPixels(shot, Rect(15, header0.origin.y, 60, header0.size.height)), 60) << "常用";
    EXPECT_GT(darkPixels(shot, Rect(home.origin.x + 5, home.origin.y + 5, 40, 34)), 60) << "家";

    // The switch stands at the right of its row, on: lit at the left, the knob at the right.
    const Rect sw = screen->voice->convertRect_toView(screen->voice->bounds(), nullptr);
    EXPECT_NEAR(sw.maxX(), voiceRow.maxX() - 10, 0.5);
    EXPECT_NEAR(sw.origin.y + sw.size.height / 2, voiceRow.origin.y + voiceRow.size.height / 2, 0.5);
    const Color lit = at(sw.origin.x + 8, sw.origin.y + 8);
    EXPECT_GT(lit.b, 0.8f);
    EXPECT_LT(lit.r, 0.4f);
    // 13 points in from the right edge is about the middle of a knob 27 wide.
    EXPECT_TRUE(near(at(sw.maxX() - 13, sw.origin.y + 8), whiteColor()));

    const std::string dump = h.dump();
    EXPECT_NE(dump.find("SearchBar name=m_searchBar frame=(0,0,320,44) text=\"天安门\""), std::string::npos) << dump;
    // Frames in the dump are relative to the parent. Here 211 + 79 + the margin of 10 makes a cell
    // 300 wide, and 8.5 is half of what a switch of 27 leaves of a row of 44.
    EXPECT_NE(dump.find("Switch frame=(211,8.5,79,27) text=\"ON\""), std::string::npos) << dump;
}

}  // namespace
}  // namespace pellox::ui
