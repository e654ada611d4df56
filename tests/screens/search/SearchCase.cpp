/*
 * Drives the search screens on a UI harness against the reference server. Each case clears the
 * server and the process-wide search state, builds a harness, puts a navigation stack on it with
 * startWith, then types, taps and settles. The managers and UILib_UIDef values are singletons or
 * statics that outlive a case, so state is reset before a case as well as after it. The stack
 * queries dereference navi_, so startWith has to come before them.
 */
#include "SearchCase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ServerEnv.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/search/SearchScreens.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "screens/widgets/UIToast.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SearchInside.h"
#include "search/name/NameSearchManger.h"

namespace pellox::test {

namespace {

// The region table of the sample city in the resource folder, before anything opens it.
void placeRegionTable() {
    // The static's initialiser runs once per process: later cases reuse the copied table, and a
    // missing variable stays false for all of them. If a file call throws, the static stays unset
    // and the next case tries again.
    static const bool placed = [] {
        const char* source = std::getenv("PELLOX_CITYCODE");
        if (!source) return false;
        const std::filesystem::path res = screenserver::server().folder() + "/res";
        std::filesystem::create_directories(res);
        std::filesystem::copy_file(source, res / "citycode", std::filesystem::copy_options::overwrite_existing);
        return true;
    }();
    ASSERT_TRUE(placed) << "no $PELLOX_CITYCODE";
}

}  // namespace

// Without a keyword the end is the text's width capped by the label's: from x 10, text measuring
// 250 in a 200-point label ends at 210, and text measuring 80 ends at 90.
double nameEnd(const Actor_Differ_Color_Label& name) {
    const ui::Font& font = name.font();
    if (name.keyWord().empty())
        return name.frame().minX() +
               std::min(font.sizeOfText(name.textValue()).width, name.bounds().size.width);
    const std::vector<std::string> chars = ui::utf8Characters(name.textValue());
    double end = name.frame().minX();
    // Counts whole UTF-8 characters, not bytes, and adds their widths one by one. From x 10, three
    // drawn characters of 12 points and dots of 9 end at 10 + 36 + 9 = 55.
    for (int i = 0; i < name.drawnCharacters(); ++i)
        end += font.sizeOfText(chars[static_cast<size_t>(i)]).width;
    return name.drewEllipsis() ? end + font.sizeOfText("...").width : end;
}

void SearchCase::SetUp() {
    ASSERT_TRUE(screenserver::server().clear());
    placeRegionTable();
    UIToast::Instance();  // the failure toasts, below every screen
    registerSearchScreens();
    cells_.add<PlainCell<1>>("Cell_Map_FU_Normal");
    // City and area choices are held in statics, so one left by an earlier case would steer this
    // one's searches.
    UILib_UIDef::setAllStateNone();
    *UILib_UIDef::changeCity() = UICityInfo();
    *UILib_UIDef::changePublicCarCity() = UICityInfo();
    *UILib_UIDef::changeIntersectionCity() = UICityInfo();
    *UILib_UIDef::changeUserEditCity() = UICityInfo();
    *UILib_UIDef::getSrchAreaRect() = SrchAreaRect();
    NameSearchManger::Instance()->reset();
    h.emplace();
}

void SearchCase::TearDown() {
    // Comes first because it advances h, and because late callbacks should arrive while the
    // screens still exist.
    settleSearches();
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    h.reset();
    navi_.reset();
    UICityCode::Instance()->dealChangeAdrState(0);
    NameSearchManger::Instance()->reset();
    screenserver::server().clear();
}

void SearchCase::onHeight(bool tall) {
    // Leaves navi_ null, so startWith must follow before anything asks for the top screen.
    navi_.reset();
    h.reset();
    h.emplace(UiHarness::Options{.tall = tall});
}

void SearchCase::startWith(std::shared_ptr<ui::ViewController> screen) {
    navi_ = std::make_shared<UINavi>(CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
    // The harness starts on the bottom screen alone, and the tested screen is pushed on top, so it
    // has something to go back to. A null screen leaves just the bottom one.
    h->start(navi_);
    if (screen) {
        navi_->pushViewController_animated(std::move(screen), false);
        wait();
    }
}

// The longest transition is the 0.5 s flip of the area screens.
void SearchCase::wait() { h->advance(600); }

std::string SearchCase::top() const { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

// Bottom screen first, top screen last.
std::vector<std::string> SearchCase::stack() const {
    std::vector<std::string> names;
    for (const auto& screen : navi_->viewControllers()) names.push_back(CellFactory::classNameOf(*screen));
    return names;
}

Cell* SearchCase::topCell() const { return topAs<Cell>(); }

std::string SearchCase::toastText() {
    Toast* toast = Toast::getToastObject();
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

void SearchCase::settleSearches() {
    // The order matters: the worker finishes first, then the main queue runs what it posted, then
    // time advances for any transition those callbacks began.
    EXPECT_TRUE(SearchInside::Instance()->joinWorker(20000));
    foundation::settleMainQueue();
    wait();
}

bool SearchCase::fault(const nlohmann::json& options) {
    // The caller's options are copied first, so cmd and code win over members of the same name. A
    // reply without "ok" counts as failure.
    nlohmann::json command = options;
    command["cmd"] = "service";
    command["code"] = "10030006";
    return screenserver::server().command(command).value("ok", false);
}

std::vector<std::string> SearchCase::nameRequests() { return screenserver::received("10030006"); }

void SearchCase::search(const std::string& keyword) {
    EXPECT_TRUE(h->compose("pinyin", keyword)) << keyword;
    EXPECT_TRUE(h->pressReturn());
    h->settle();
}

bool SearchCase::tapRowReading(ui::TableView& table, const std::string& text) {
    for (int section = 0; section < table.numberOfSections(); ++section) {
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
            const ui::IndexPath path{section, row};
            // Only rows in view are sure to have a cell, so each row is scrolled in before its
            // text is read. The first match is tapped and ends the walk, so later rows with the
            // same text are not reached; the result is then the tap's own.
            table.scrollToRowAtIndexPath_atScrollPosition_animated(path, ui::TableViewScrollPosition::None, false);
            h->settle();
            ui::TableViewCell* cell = table.cellForRowAtIndexPath(path);
            if (!cell || cell->text() != text) continue;
            const bool tapped = h->tapRow(table, path);
            wait();
            return tapped;
        }
    }
    return false;
}

}  // namespace pellox::test
