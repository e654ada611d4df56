// A track recording that runs when the app ends is kept as a track, as unticking 记录我的足迹
// keeps it, whichever way the app is told to end: its window closed, SIGTERM, SIGINT or
// SIGHUP. The app itself (HeadlessApp, as the tour starts it) drives from the sample city's
// highway log with the recording ticked on the main map's shortcut panel, in a process of
// its own that the ending ends; the case then reads the track from the stores it left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProgramRun.h"
#include "RefServerControl.h"
#include "app/TarvaneAppDelegate.h"
#include "demo/HeadlessApp.h"
#include "edbfixture/TempFolder.h"
#include "engine/db/DataBaseTemplate.h"
#include "guide/guidance/GuideControl.h"
#include "matching/service/RoadMatchingService.h"
#include "search/version/VersionUpdata.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "userdata/track/TrackNodeControl.h"

namespace fs = std::filesystem;

namespace recording {
namespace {

constexpr const char* kEndEnv = "PELLOX_RECORDING_END";
constexpr const char* kRunEnv = "PELLOX_RECORDING_RUN";
constexpr int kEngineStartMs = 60000;
constexpr int kThreadsMs = 30000;
constexpr int64_t kHandOverMs = 20000;
constexpr int64_t kFixMs = 1000;
constexpr int kMostFixes = 120;
constexpr int64_t kPanelMs = 400;  // the shortcut panel slides open in 0.2 s
// Enough of a drive to be kept: more than two nodes and the least length of a kept track.
constexpr size_t kNodes = 3;

const char* const kEndings[] = {"window closed", "SIGTERM", "SIGINT", "SIGHUP"};

std::string highwayLog() {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    return city ? std::string(city) + "/traces/highway.nmea" : std::string();
}

// The first start's tutorial closed on its last page, and the notice that the main map's
// first appearance fetches declined, as a user does: the main map on top.
void toTheMainMap(demo::HeadlessApp& app) {
    pellox::ui::UiDriver& ui = app.ui();
    for (int page = 0; page < 8 && app.stack() != "Cell_Map_FU_Normal"; ++page) {
        if (pellox::ui::View* close = ui.findByName("closeButton"); close && ui.tap(*close)) {
            ui.advance(kPanelMs + pellox::ui::kNavigationTransitionMs);
            break;
        }
        ui.swipe({280, 240}, {40, 240});
        ui.advance(kPanelMs);
    }
    VersionUpdata::Instance()->waitForChecks();
    ui.settle();
    if (ui.topPanel())
        if (pellox::ui::View* cancel = ui.findByText("取消")) ui.tap(*cancel);
    ui.advance(kPanelMs);
}

// The way the app's window goes when the window manager closes it: the event loop ends.
void closeTheWindow(demo::HeadlessApp& app) {
    app.ui().window().attachToDisplay();
    QTimer::singleShot(0, [] {
        for (QWidget* host : QApplication::topLevelWidgets())
            if (host->isVisible() && host->windowHandle()) host->windowHandle()->close();
    });
}

// The stores the process left, read for the recorded tracks: their node counts.
std::vector<size_t> keptTracks(const fs::path& run) {
    std::vector<size_t> nodes;
    for (const auto& entry : fs::recursive_directory_iterator(run)) {
        if (entry.path().filename() != "UserSore.db") continue;
        DataBaseTemplate db;
        if (db.open_DB(entry.path().c_str()) != 0) continue;
        const auto rows = db.getDataBySql("select length(points) from UserDataTrackManger where name = ?;",
                                          {std::string(kRecordedTrackName)});
        if (!rows) continue;
        for (const DBRow& row : *rows)
            if (!row.empty()) nodes.push_back(static_cast<size_t>(row.front().data.toInt64()) / 20);
    }
    return nodes;
}

}  // namespace

// The drive and the ending, in a process of its own (the case below runs it).
TEST(RecordingAtTheWayOut, DriveWithTheRecordingAndEndAsTold) {
    const char* how = std::getenv(kEndEnv);
    if (!how) GTEST_SKIP() << "runs in a process of TheRunningRecordingIsKeptHoweverTheAppEnds";
    const std::string end = how;
    // As the app's first instruction does.
    pellox::foundation::catchQuitSignals();
    ::setenv("PELLOX_LOCATION", ("replay:" + highwayLog()).c_str(), 1);
    const RefServerControl server = RefServerControl::fromEnvironment();
    fs::path bundle;
    ASSERT_TRUE(demo::prepareOnServer(server, std::getenv("PELLOX_BUNDLE"), std::getenv(kRunEnv), &bundle));
    demo::HeadlessApp app(false);
    ASSERT_TRUE(app.launch()) << app.stack();
    std::string why;
    ASSERT_TRUE(app.reachMainMap(kEngineStartMs, kHandOverMs, &why)) << why;
    toTheMainMap(app);
    ASSERT_EQ(app.stack(), "Cell_Map_FU_Normal");
    ASSERT_EQ(app.ui().topPanel(), nullptr);

    // 记录我的足迹 ticked on the shortcut panel.
    pellox::ui::View* toggle = app.ui().findByName("shortcutBtn");
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(app.ui().tap(*toggle));
    app.ui().advance(kPanelMs);
    pellox::ui::View* row = app.ui().findByText("记录我的足迹");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(app.ui().tap(*row));
    TrackNodeControl& recorder = TrackNodeControl::Instance();
    ASSERT_TRUE(recorder.isRecording());

    // The drive, a fix a second, each through matching and guidance to the recorder.
    for (int fix = 0; fix < kMostFixes && (recorder.getM_stFuTrackNodeList().size() < kNodes ||
                                          recorder.sumDistance() < kTrackSaveMinMetres);
         ++fix) {
        app.ui().advance(kFixMs);
        ASSERT_TRUE(pellox::foundation::waitOnMainUntil(RoadMatchingService::idle, kThreadsMs));
        GuideControl::Instance().waitIdle();
        app.ui().settle();
    }
    ASSERT_GE(recorder.getM_stFuTrackNodeList().size(), kNodes);
    ASSERT_GE(recorder.sumDistance(), kTrackSaveMinMetres);
    ASSERT_TRUE(recorder.isRecording());

    if (end == "window closed") closeTheWindow(app);
    if (end == "SIGTERM") ::kill(::getpid(), SIGTERM);
    if (end == "SIGINT") ::kill(::getpid(), SIGINT);
    if (end == "SIGHUP") ::kill(::getpid(), SIGHUP);
    // As the application's run does once its loop ended: the app's own way out.
    pellox::foundation::runMainLoop();
    app.app().applicationWillTerminate();
    app.close();
}

TEST(RecordingAtTheWayOut, TheRunningRecordingIsKeptHoweverTheAppEnds) {
    if (std::getenv(kEndEnv)) GTEST_SKIP() << "the process this case started";
    ASSERT_TRUE(RefServerControl::fromEnvironment().ready());
    for (const char* how : kEndings) {
        SCOPED_TRACE(how);
        const edbfixture::TempFolder folder;
        const fs::path run = folder.path() / "run";
        const ProgramRun drove =
            runProgram("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kEndEnv) + "='" + how + "' " +
                       kRunEnv + "='" + run.string() + "' /proc/" + std::to_string(::getpid()) +
                       "/exe --gtest_filter=RecordingAtTheWayOut.DriveWithTheRecordingAndEndAsTold");
        ASSERT_EQ(drove.exitCode, 0) << drove.output;
        ASSERT_NE(drove.output.find("[       OK ]"), std::string::npos) << drove.output;
        const std::vector<size_t> kept = keptTracks(run);
        EXPECT_EQ(kept.size(), 1u) << "tracks named " << kRecordedTrackName << " in the stores";
        if (!kept.empty()) EXPECT_GE(kept.front(), kNodes) << "nodes of the kept track";
    }
}

}  // namespace recording
