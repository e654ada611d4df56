/*
 * Replays a recorded drive one fix at a time on the main thread. Each fix is joined with the class
 * and construct of its link from the world model, then handed first to the area announcement and
 * then to the camera guide. After each hand-over the loop waits for the work it started, so the
 * state read next belongs to this fix. Warnings and areas are gathered from changes in that state.
 */
#include "demo/DemoCameraDrive.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "demo/DemoSteps.h"
#include "guide/area/AreaGuide.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/request/UFOPlainInfo.h"
#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Limits each single wait, not the drive. A wait that runs out is not an error: the loop goes on
// with the state as it stands.
constexpr int kWaitMs = 30000;

struct LinkKind {
    int roadClass = 0;
    int construct = 0;
};

// Maps a link's id to its kind. The parse does not throw, so a missing or broken file gives an
// empty map, which the caller reports as no world model. If an id comes twice, the later link
// wins.
std::unordered_map<int, LinkKind> linkKinds(const std::string& folder) {
    std::unordered_map<int, LinkKind> kinds;
    std::ifstream in(folder + "/world.json");
    const nlohmann::json world = nlohmann::json::parse(in, nullptr, false);
    if (!world.is_object()) return kinds;
    for (const auto& link : world.value("links", nlohmann::json::array()))
        kinds[link.value("id", 0)] = {link.value("class", 0), link.value("construct", 0)};
    return kinds;
}

}  // namespace

bool DemoCameraDrive_Run(const std::string& trace, size_t cameras, size_t areas, DemoCameraDriveResult* result,
                         std::string* error) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    const std::string folder = city ? city : "";
    const auto kinds = linkKinds(folder);
    std::ifstream truth(folder + "/traces/" + trace + ".truth.jsonl");
    if (kinds.empty() || !truth) {
        *error = "no world model or no trace " + trace + " of the sample city (PELLOX_SAMPLECITY)";
        return false;
    }
    LocationService::LocationServiceStart();
    // A drive: map matching follows a car.
    RoadMatchingService::setMathingModle(0);
    AreaGuide* area = AreaGuide::Instance();
    if (!area) {
        *error = "the area announcement is not running (the way out has begun)";
        return false;
    }
    RG_Eeye* eeye = RG_Eeye::Instance();
    std::string lastArea;
    for (std::string line; std::getline(truth, line);) {
        demo::stopIfAsked();
        const nlohmann::json fix = nlohmann::json::parse(line, nullptr, false);
        // Lines that do not parse and fixes in a tunnel are skipped, and do not count in seconds.
        if (!fix.is_object() || fix.value("tunnel", false)) continue;
        const auto kind = kinds.find(fix.value("link", 0));
        UFOPlainInfo ufo;
        ufo.state = UFOPlainInfo::kOnRoad;
        ufo.onRoad = 1;
        ufo.longitude = fix.value("lon", 0);
        ufo.latitude = fix.value("lat", 0);
        // The heading loses its fraction before it is converted: 89.7 goes in as 89.
        ufo.direction = UFODirFromBearing(static_cast<int32_t>(fix.value("heading", 0.0)));
        ufo.speed = fix.value("speed", 0.0f);
        // A link the world model does not know gets class 0 and construct 0.
        ufo.nrc = kind == kinds.end() ? 0 : kind->second.roadClass;
        ufo.construct = kind == kinds.end() ? 0 : kind->second.construct;

        // The area thread asks the server as it would for real; its step for this position
        // and a lookup it starts are waited for, as the camera download below: an
        // optimised build would otherwise drive past an area before its name came.
        LocationOut position;
        position.longitude = ufo.longitude;
        position.latitude = ufo.latitude;
        position.speed = ufo.speed;
        position.onRoad = 1;
        // Read before the position is handed over; read after, it could already include this step,
        // and the wait would run to its limit.
        const uint32_t areaSteps = area->stepsDone();
        area->onLocationChanged(position);
        pellox::foundation::waitOnMainUntil(
            [&] { return area->stepsDone() > areaSteps && area->GetDownStatus() != AreaGuide::kRequesting; },
            kWaitMs);

        const uint32_t before = eeye->guideEeye().ulGuideStatus;
        eeye->guideEntry_guideFlag(&ufo, false);
        // A camera download is waited for, so that the drive never outruns its data.
        pellox::foundation::waitOnMainUntil(
            [&] { return eeye->requestStatus() != RG_Eeye::kRequestRunning; }, kWaitMs);
        const EeyeGuideInfo now = eeye->guideEeye();
        // Only the change into kAnnounced counts, so a warning that stays announced over several
        // fixes is listed once.
        if (before != EeyeGuideInfo::kAnnounced && now.ulGuideStatus == EeyeGuideInfo::kAnnounced)
            result->cameraWarnings.push_back(now.strSound);

        stAreaInfo_t current;
        area->getAreaInf(&current);
        const std::string name = current.acProvince + current.acCity;
        // An area is compared with the last one listed, not with all of them: A, B, A gives three
        // entries. A lookup still running or an empty province adds nothing.
        if (area->GetDownStatus() != AreaGuide::kRequesting && name != lastArea && !current.acProvince.empty()) {
            result->areas.push_back(name);
            lastArea = name;
        }
        ++result->seconds;
        // Both counts must be reached to stop early. A trace that ends sooner still returns true,
        // so the caller has to compare the counts itself.
        if (result->cameraWarnings.size() >= cameras && result->areas.size() >= areas) break;
    }
    return true;
}
