// The tour of the app as scripts/demo runs it, twice in a row against one reference
// server: every step works both times, and each step's pictures show what the step is
// about (the map drawn, the dark map, the bubble, the junction gauge's orange); once
// more with the drive guided along the tour's GPS log; and once on the tall screen. Each
// run is checked in two parts, a part a case; the two parts of a run are cases of one
// shard, which runs the tour once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "edbfixture/TempFolder.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Image.h"

namespace fs = std::filesystem;
using pellox::ui::Color;

namespace {

const Color kGaugeOrange{0.98f, 0.59f, 0.08f, 1.0f};
const Color kDayGround = Color::rgb(0xF0F0F0);
const Color kOwnBubbleGreen = Color::rgb(0x9EE26E);

struct Area {
    int x0, y0, x1, y1;  // window points
};
// The map between the top controls and the bottom bar.
constexpr Area kMapArea{60, 140, 260, 400};
// The white texts of the drive screens' panels: the distance to the next manoeuvre, and
// the distance and time left.
constexpr Area kManoeuvreDistance{1, 127, 91, 151};
constexpr Area kRestTexts{222, 67, 314, 129};

// Pixels of the area (every other point) that pass the test.
int count(const pellox::gfx::Image& image, Area a, const std::function<bool(const Color&)>& test) {
    int n = 0;
    for (int y = a.y0; y < a.y1; y += 2)
        for (int x = a.x0; x < a.x1; x += 2) n += test(pellox::ui::colorAt(image, x * 2, y * 2)) ? 1 : 0;
    return n;
}

bool near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

float luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// A drawn map: roads, areas and labels in many colours, not one ground colour.
bool mapDrawn(const pellox::gfx::Image& image) {
    std::set<int> colours;
    for (int y = kMapArea.y0; y < kMapArea.y1; y += 4)
        for (int x = kMapArea.x0; x < kMapArea.x1; x += 4) {
            const Color c = pellox::ui::colorAt(image, x * 2, y * 2);
            colours.insert(int(c.r * 15) << 8 | int(c.g * 15) << 4 | int(c.b * 15));
        }
    const int ground = count(image, kMapArea, [](const Color& c) { return near(c, kDayGround, 0.02f); });
    return colours.size() >= 6 && ground < 0.9 * ((kMapArea.x1 - kMapArea.x0) / 2) * ((kMapArea.y1 - kMapArea.y0) / 2);
}

// The round icons of a bubble's buttons: blue on the left (the own position's blue too),
// green on the right.
bool isLeftIcon(const Color& c) { return c.b > 0.75f && c.r < 0.35f && c.g < 0.6f; }
bool isRightIcon(const Color& c) { return c.g > 0.5f && c.r < 0.35f && c.b < 0.45f; }
// The text of an editor's fields.
bool isFieldText(const Color& c) { return c.b > c.r + 0.15f && luminance(c) < 0.5f; }
// The manoeuvre panel's turn arrows.
bool isTurnArrow(const Color& c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.25f; }

// Points of the area (every other one) where two pictures differ.
int differing(const pellox::gfx::Image& a, const pellox::gfx::Image& b, Area area) {
    int n = 0;
    for (int y = area.y0; y < area.y1; y += 2)
        for (int x = area.x0; x < area.x1; x += 2)
            n += near(pellox::ui::colorAt(a, x * 2, y * 2), pellox::ui::colorAt(b, x * 2, y * 2), 0.1f) ? 0 : 1;
    return n;
}

// Points of the area (every other one) where one picture has white text and the other not.
int textDiffering(const pellox::gfx::Image& a, const pellox::gfx::Image& b, Area area) {
    const auto text = [](const Color& c) { return luminance(c) > 0.7f; };
    int n = 0;
    for (int y = area.y0; y < area.y1; y += 2)
        for (int x = area.x0; x < area.x1; x += 2)
            n += text(pellox::ui::colorAt(a, x * 2, y * 2)) != text(pellox::ui::colorAt(b, x * 2, y * 2)) ? 1 : 0;
    return n;
}

float meanLuminance(const pellox::gfx::Image& image) {
    float sum = 0;
    int n = 0;
    count(image, kMapArea, [&](const Color& c) {
        sum += luminance(c);
        ++n;
        return true;
    });
    return n ? sum / n : 0;
}

// Past each guide point the drive's panels show the next one and what is left of the
// route: never what they showed at the point before.
void expectPanelsFollowTheGuidePoints(const std::map<std::string, pellox::gfx::Image>& shots) {
    std::map<int, const pellox::gfx::Image*> guide;
    for (const auto& s : shots)
        if (s.first.rfind("04-guide-", 0) == 0) guide[std::stoi(s.first.substr(9))] = &s.second;
    for (auto at = guide.begin(); at != guide.end() && std::next(at) != guide.end(); ++at) {
        const pellox::gfx::Image& a = *at->second;
        const pellox::gfx::Image& b = *std::next(at)->second;
        EXPECT_GE(textDiffering(a, b, kManoeuvreDistance) + textDiffering(a, b, kRestTexts), 10)
            << "04-guide-" << at->first << " and 04-guide-" << std::next(at)->first;
    }
}

// The steps a run shows.
struct Steps {
    int first, last;
    std::string option() const { return std::to_string(first) + "-" + std::to_string(last); }
    // Whether a picture ("04-junction") is of these steps.
    bool shows(const std::string& picture) const {
        const int step = std::stoi(picture.substr(0, 2));
        return step >= first && step <= last;
    }
};
constexpr int kToTheEnd = 99;

// The tour program as scripts/demo runs it, and its pictures by name ("01-main-map").
ProgramRun runTour(const fs::path& out, std::map<std::string, pellox::gfx::Image>* pictures, Steps steps,
                   bool replay = false, bool tall = false) {
    const ProgramRun run = runProgram(std::string("'") + std::getenv("PELLOX_TOUR") + "' --bundle '" +
                                      std::getenv("PELLOX_BUNDLE") + "' --server '" +
                                      std::getenv("PELLOX_REFSERVER_DIR") + "' --traces '" +
                                      std::getenv("PELLOX_SAMPLECITY") + "/traces' --out '" + out.string() + "' --steps " +
                                      steps.option() + (replay ? " --replay" : "") + (tall ? " --tall" : ""));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out, ec))
        if (e.path().extension() == ".png" && e.path().stem() != "contact")
            (*pictures)[e.path().stem().string()] = pellox::gfx::Image::fromFile(e.path().string());
    return run;
}

// A whole run of the tour into its own folder, made by the first of its parts' cases in the
// process and kept for the other.
struct TourRun {
    edbfixture::TempFolder folder;
    ProgramRun run;
    std::map<std::string, pellox::gfx::Image> shots;
};
const TourRun& tourRun(const std::string& name) {
    static std::map<std::string, std::unique_ptr<TourRun>> runs;
    std::unique_ptr<TourRun>& tour = runs[name];
    if (!tour) {
        tour = std::make_unique<TourRun>();
        tour->run = runTour(tour->folder.path() / name, &tour->shots, Steps{1, kToTheEnd});
    }
    return *tour;
}

// Whether the run went past the steps: it ended well, or failed at a later step.
bool wentPast(const ProgramRun& run, int last) {
    if (run.exitCode == 0) return true;
    const std::string mark = "Tour failed at step ";
    const size_t at = run.output.rfind(mark);
    return at != std::string::npos && std::atoi(run.output.c_str() + at + mark.size()) > last;
}

// A part of a run of the tour: every step of the part works and shows its state.
void tourShowsEachStep(const char* name, Steps part) {
    for (const char* variable : {"PELLOX_TOUR", "PELLOX_REFSERVER_DIR", "PELLOX_SAMPLECITY", "PELLOX_BUNDLE"})
        ASSERT_NE(std::getenv(variable), nullptr) << variable;
    SCOPED_TRACE(std::string(name) + " run, steps " + part.option());
    const TourRun& tour = tourRun(name);
    const edbfixture::TempFolder& folder = tour.folder;
    const ProgramRun& run = tour.run;
    ASSERT_TRUE(wentPast(run, part.last)) << run.output;
    std::map<std::string, pellox::gfx::Image> shots = tour.shots;
    const auto shows = [&](const std::string& picture) { return part.shows(picture); };
    std::set<char> steps, expected;
    for (const auto& s : shots)
        if (shows(s.first)) steps.insert(s.first[1]);
    for (char step : {'1', '2', '3', '4', '5', '6', '7', '8', '9'})
        if (shows(std::string("0") + step)) expected.insert(step);
    EXPECT_EQ(steps, expected);
    for (const char* picture : {"07-user-centre", "07-login", "07-favourites-logged-out", "07-registration",
                                "07-user-centre-account", "07-account-management", "07-profile-edit",
                                "07-profile-saved", "01-roads", "01-intersections", "01-crossings"})
        if (shows(picture)) {
            EXPECT_EQ(shots.count(picture), 1u) << picture;
        }
    for (const char* picture : {"01-main-map", "02-bubble", "03-overview", "03-condition", "04-drive",
                                "04-camera", "05-results-again", "05-main-map", "05-walk-map", "05-bus-map",
                                "05-long-press", "05-mark-layer", "09-result-map", "09-planner"}) {
        if (!shows(picture)) continue;
        ASSERT_EQ(shots.count(picture), 1u) << picture;
        EXPECT_TRUE(mapDrawn(shots[picture])) << picture << ": no map drawn";
    }
    if (shows("05")) {
        EXPECT_EQ(shots.count("05-bus-plan"), 1u) << "the bus plan's steps";
    }
    for (const char* dark : {"01-dark-map", "01-settings-dark-map"}) {
        if (!shows(dark)) continue;
        ASSERT_EQ(shots.count(dark), 1u) << dark;
        EXPECT_LT(meanLuminance(shots[dark]), 0.5f * meanLuminance(shots["01-main-map"])) << dark;
    }
    if (shows("01")) {
        EXPECT_EQ(shots.count("01-bus-line-detail"), 1u) << "the bus side trip's line detail";
        ASSERT_EQ(shots.count("01-distance-measure"), 1u);
        EXPECT_TRUE(mapDrawn(shots["01-distance-measure"]));
        // On the dark map the measure line keeps its light edges (its last leg runs down
        // through this box), and the own position shows in the compass dial's middle.
        EXPECT_GE(count(shots["01-distance-measure"], {205, 230, 225, 270},
                        [](const Color& c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }),
                  8);
        ASSERT_EQ(shots.count("01-compass"), 1u);
        EXPECT_GE(count(shots["01-compass"], {135, 305, 185, 355}, isLeftIcon), 20) << "the own position";
    }
    for (const char* picture :
         {"01-more-menu", "01-boutique", "01-help", "01-help-faq", "01-introduction", "01-use-guide", "01-about"})
        if (shows(picture)) {
            EXPECT_EQ(shots.count(picture), 1u) << picture;
        }
    for (const char* picture : {"06-mark-editor", "06-camera-editor", "06-camera-kinds", "06-favorites-destinations", "06-favorites-marks", "06-mark-map",
                                "06-mark-details", "06-collection", "06-destination-editor", "06-collection-map"})
        if (shows(picture)) {
            EXPECT_EQ(shots.count(picture), 1u) << picture;
        }
    if (shows("09")) {
        EXPECT_EQ(shots.count("09-details"), 1u) << "the found place's details";
    }
    // The bubble stands dark over the place, which the map centres.
    if (shows("02")) {
        EXPECT_GE(count(shots["02-bubble"], {140, 212, 180, 224}, [](const Color& c) { return luminance(c) < 0.3f; }),
                  40);
    }
    // A place's bubble with its two buttons, on the map of results.
    for (const char* picture : {"02-bubble", "09-result-map"})
        if (shows(picture)) {
            ASSERT_EQ(shots.count(picture), 1u) << picture;
            EXPECT_GE(count(shots[picture], {20, 180, 150, 226}, isLeftIcon), 20) << picture << ": the left button";
            EXPECT_GE(count(shots[picture], {170, 180, 300, 226}, isRightIcon), 20) << picture << ": the right button";
        }
    if (shows("05")) {
        // Arrived, the manoeuvre panel shows the destination's flag, not the route's first turn.
        ASSERT_EQ(shots.count("05-arrival"), 1u);
        EXPECT_EQ(count(shots["05-arrival"], {0, 64, 92, 170}, isTurnArrow), 0);
        // The mark stored at the long-pressed place shows on its layer.
        EXPECT_GE(differing(shots["05-long-press"], shots["05-mark-layer"], {140, 230, 180, 270}), 10);
    }
    if (shows("06")) {
        // The destination keeps the address its details gave it.
        ASSERT_EQ(shots.count("06-destination-editor"), 1u);
        EXPECT_GE(count(shots["06-destination-editor"], {60, 122, 305, 158}, isFieldText), 20);
    }
    if (shows("04")) {
        // The gauge of the enlarged junction runs orange down from its top.
        ASSERT_EQ(shots.count("04-junction"), 1u);
        EXPECT_GE(count(shots["04-junction"], {240, 150, 300, 350},
                        [](const Color& c) { return near(c, kGaugeOrange, 0.08f); }),
                  200);
        EXPECT_TRUE(std::any_of(shots.begin(), shots.end(),
                                [](const auto& s) { return s.first.rfind("04-guide-", 0) == 0; }))
            << "no guide point passed with its panels";
        expectPanelsFollowTheGuidePoints(shots);
    }
    if (shows("08")) {
        // The sent feedback in its green bubble; the opened message's text on its white page.
        ASSERT_EQ(shots.count("08-feedback-chat"), 1u);
        EXPECT_GE(count(shots["08-feedback-chat"], {0, 64, 320, 420},
                        [](const Color& c) { return near(c, kOwnBubbleGreen, 0.06f); }),
                  300);
        ASSERT_EQ(shots.count("08-message-page"), 1u);
        EXPECT_GE(
            count(shots["08-message-page"], {0, 64, 320, 120}, [](const Color& c) { return luminance(c) < 0.3f; }),
            20);
    }
    EXPECT_TRUE(fs::exists(folder.path() / name / "contact.png"));
    EXPECT_TRUE(fs::exists(folder.path() / name / "timeline.jsonl"));
}

// The two runs in two parts each, a part a case. GoogleTest deals case k of the six to
// shard k % 3, so this order makes a run's two parts the cases of one shard (0: the first
// run, 1: the second) and the replayed drive between them and the tall screen's run last
// the third: CTest runs the second run after the first against one server.
constexpr Steps kFirstPart{1, 4}, kSecondPart{5, kToTheEnd};
TEST(AppTour, AFirstRunShowsTheFirstStepsStates) { tourShowsEachStep("first", kFirstPart); }
TEST(AppTour, ASecondRunAgainstTheSameServerShowsTheFirstStepsStates) { tourShowsEachStep("second", kFirstPart); }

// How often each event stands in the timeline.
std::map<std::string, int> timelineEvents(const fs::path& file) {
    std::map<std::string, int> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object()) ++events[event.value("event", "")];
    }
    return events;
}

// The drive guided along the tour's GPS log: however fast the machine, it passes the
// route's seven guide points with the same sixteen prompts and its panels following them,
// opens the enlarged junction and arrives. The steps after the arrival are those of the
// runs above.
TEST(AppTour, TheReplayedDriveKeepsItsGuidePointsAndPromptsAndOpensTheJunction) {
    edbfixture::TempFolder folder;
    std::map<std::string, pellox::gfx::Image> shots;
    const ProgramRun run = runTour(folder.path() / "replay", &shots, Steps{4, 5}, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::map<std::string, int> events = timelineEvents(folder.path() / "replay" / "timeline.jsonl");
    const auto times = [&](const char* name) { return events.count(name) ? events.at(name) : 0; };
    EXPECT_EQ(times("guide_point"), 7);
    EXPECT_EQ(times("prompt_request"), 16);
    EXPECT_EQ(times("junction_view"), 1);
    EXPECT_EQ(times("arrival"), 1);
    EXPECT_EQ(shots.count("04-junction"), 1u);
    expectPanelsFollowTheGuidePoints(shots);
}

TEST(AppTour, AFirstRunShowsTheLaterStepsStates) { tourShowsEachStep("first", kSecondPart); }
TEST(AppTour, ASecondRunAgainstTheSameServerShowsTheLaterStepsStates) { tourShowsEachStep("second", kSecondPart); }

// The whole tour on the tall screen (dealt to the third shard, after the replayed drive on
// its server): every step works and is pictured at the tall screen's size, the maps that
// step through results and manoeuvres among them with their buttons in sight.
TEST(AppTour, TheTallScreenShowsEveryStep) {
    edbfixture::TempFolder folder;
    std::map<std::string, pellox::gfx::Image> shots;
    const ProgramRun run = runTour(folder.path() / "tall", &shots, Steps{1, kToTheEnd}, false, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::set<char> steps;
    for (const auto& [name, shot] : shots) {
        steps.insert(name[1]);
        EXPECT_EQ(shot.pixelHeight(), 1136) << name;
    }
    EXPECT_EQ(steps, (std::set<char>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    for (const char* picture : {"09-result-map", "03-route-step", "03-route-next-step", "01-introduction-last"})
        EXPECT_EQ(shots.count(picture), 1u) << picture;
}

}  // namespace
