/*
 * Runs the demo's check for newer data versions and prints what came of it. The check has to end
 * first; then one known entry is looked up in the region table and one in the category table, and
 * the start picture is asked for.
 */
#include "demo/DemoVersionCheck.h"

#include <string>

#include "demo/DemoSteps.h"
#include "search/codetables/UICityCode.h"
#include "search/codetables/UIStartLog.h"
#include "search/codetables/UITpyeCode.h"
#include "search/version/VersionUpdata.h"

bool DemoVersionCheck_Run() {
    using demo::say;
    using demo::step;
    VersionUpdata* check = VersionUpdata::Instance();
    // The count covers the whole program, so only its growth from here on tells whether a step of
    // this check failed: from 2 to 2 gives true, from 2 to 3 false.
    const int before = demo::failures();
    check->checkVersionFromServiceSync(false);
    check->waitForChecks();
    const VersionInfoRecord::Components c = check->getVersionInf()->stComponents;
    say("        server versions: view " + std::to_string(c.iViewDataCode) + ", mm " + std::to_string(c.iMMDataCode) +
        ", eeye " + std::to_string(c.iEyeDataCode) + ", adcode " + std::to_string(c.iAdrCode) + ", poitype " +
        std::to_string(c.iPoiType) + ", startpage " + std::to_string(c.iStartLog));
    step("The server answered the version check", c.iAdrCode != 0);

    UICityCode* regions = UICityCode::Instance();
    CityCodeRecord district;
    const bool found = regions->getDataByCityCode_OutData(110107, &district) == 0;
    // A lookup could also succeed in a table that was not replaced, so readsUserCopy has to hold
    // as well. The category step below tests the same pair.
    step("Region table replaced (version " + std::to_string(regions->currentVersion()) + ")",
         regions->readsUserCopy() && found,
         found ? "110107 is " + regions->getUserCityNameInfo(district) : "110107 not found");

    UITpyeCode* categories = UITpyeCode::Instance();
    TypeCodeRecord category;
    // The newer edition's kind below the restaurants (0x1104).
    const bool typeFound = categories->getDataByTypeCode_OutData(0x1104, &category) == 0;
    step("Category table replaced (version " + std::to_string(categories->currentVersion()) + ")",
         categories->readsUserCopy() && typeFound,
         typeFound ? "kind 0x1104 is " + std::string(category.name) : "kind 0x1104 not found");

    StartLogRecord shown;
    const std::optional<std::string> picture = UIStartLog::Instance()->getCurShowPicture(&shown);
    step("Start picture fetched", picture.has_value(),
         picture ? *picture + ", shown for " + std::to_string(shown.showtime) : "none to show");
    return demo::failures() == before;
}
