// The first demo: brings the engine up against a running reference server, receives a
// pushed message as an engine event, fetches and counts it, sends a feedback and reads the
// staff's pushed reply, and speaks one prompt into a WAV file, then drives
// past the sample city's speed cameras and across its areas, whose warnings and
// announcements are spoken too. Each step is printed in plain words; the exit code is 0
// only when every step worked.
//
//   pellox_demo --bundle BUILD/Pellox.app --server SERVER_DIR --out OUT_DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "demo/DemoCameraDrive.h"
#include "demo/DemoContent.h"
#include "demo/DemoPrompts.h"
#include "demo/DemoSteps.h"
#include "demo/DemoVersionCheck.h"
#include "app/AppStartup.h"
#include "app/EngineEvents.h"
#include "app/PhoneIF.h"
#include "engine/config/Config.h"
#include "engine/icon/IconMgr.h"
#include "engine/os/THP.h"
#include "engine/sound/SoundManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"

namespace fs = std::filesystem;

namespace {

using demo::argument;
using demo::say;
using demo::step;
using demo::wavFiles;

constexpr int kScreenWidth = 640;  // pixels of the 320 x 480 point screen at scale 2
constexpr int kScreenHeight = 960;
constexpr int kWaitMs = 30000;

// Subscription messages the push channel has received so far.
int subscriptions(const RefServerControl& server) {
    int count = 0;
    const auto received = server.received("psp");
    for (const auto& message : received.value("messages", nlohmann::json::array()))
        if (message.is_string() && message.get<std::string>().rfind("SUBSCRIBE:", 0) == 0) ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    pellox::foundation::catchQuitSignals();
    const std::string bundle = argument(argc, argv, "--bundle");
    const std::string serverDir = argument(argc, argv, "--server");
    const fs::path out = argument(argc, argv, "--out");
    if (bundle.empty() || serverDir.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s --bundle BUILD/Pellox.app --server SERVER_DIR --out OUT_DIR\n",
                     argv[0]);
        return 2;
    }

    RefServerControl server(serverDir);
    if (!step("Reference server found", server.ready(),
              "socket channel on 127.0.0.1 ports " + std::to_string(server.port("rrp")) + " (requests), " +
                  std::to_string(server.port("psp")) + " (pushes)")) {
        return 1;
    }

    // The app's own copy of the bundle, with a configuration that points at the server.
    const fs::path appBundle = out / "Pellox.app";
    const fs::path audio = out / "audio";
    std::error_code ec;
    fs::remove_all(appBundle, ec);
    fs::remove_all(out / "Documents", ec);  // a new device: no data of an earlier run
    fs::create_directories(out, ec);
    fs::copy(bundle, appBundle, fs::copy_options::recursive, ec);
    if (!ec)
        fs::copy_file(server.clientConfig(), appBundle / "PelloxConfig", fs::copy_options::overwrite_existing,
                      ec);
    if (!step("Bundle copied and configured for the server", !ec, ec ? ec.message() : appBundle.string()))
        return 1;
    demo::speakIntoFolder(audio);
    pellox::foundation::setBundlePath(appBundle.string());

    std::vector<uint16_t> events;  // main thread only
    App_SetEventSink([&events](uint16_t id) {
        pellox::foundation::performOnMainThread([&events, id] { events.push_back(id); });
    });
    demo::setWayOut([] {
        App_Shutdown();
        App_SetEventSink(nullptr);
        pellox::foundation::settleMainQueue();
    });

    say("Bringing the platform up");
    App_InitPlatform(kScreenWidth, kScreenHeight);
    step("Phone services, screen size and configuration", UPF_Config_GetRRPServerPort() == server.port("rrp"),
         "configuration read from " + appBundle.string() + "/PelloxConfig");
    pellox::foundation::settleMainQueue();
    say(std::string("        network: ") +
        (PhoneIF::GetInstance()->IsConnect() ? "an interface is up" : "no interface up"));

    say("Starting the engine");
    App_StartEngine(kScreenWidth, kScreenHeight);
    uint32_t media = 0;
    IconMgr_GetMediaID(&media);
    step("Icon file loaded", media == ICON_MEDIA_FILE);

    say("Checking the data versions with the server (by hand)");
    DemoVersionCheck_Run();

    bool jobRan = false;
    THP_PostJob(
        [](void* arg) {
            pellox::foundation::performOnMainThread([arg] { *static_cast<bool*>(arg) = true; });
        },
        &jobRan, 0, 0);
    step("Job pool ran a job", pellox::foundation::waitOnMainUntil([&] { return jobRan; }, kWaitMs));

    say("Subscribing to server pushes under the device uuid");
    // The server may have served earlier runs: only subscriptions made from now on count.
    const int earlier = subscriptions(server);
    DemoContent_Start(server);
    step("Subscribed", server.waitFor("psp", "messages", earlier + 2, kWaitMs, "SUBSCRIBE:"));

    say("Asking the server to push a new message (code 10100001)");
    step("Server pushed it", server.push("10100001") == 1);
    const bool arrived = pellox::foundation::waitOnMainUntil(
        [&] {
            for (uint16_t id : events) {
                if (id == EVENT_ID_SERVER_PUSH_MSG) return true;
            }
            return false;
        },
        kWaitMs);
    step("The push arrived on the main thread as event 0x4010 (new push message)", arrived);
    DemoContent_AfterPush(server);

    say("Speaking a prompt");
    tagSM_SoundData_t prompt{};
    SM_MakeSoundText(prompt.acText, "欢迎使用导航,前方路口右转", 0);
    const size_t before = wavFiles(audio).size();
    const bool queued = SM_PlaySound(&prompt) == 0;
    step("Prompt queued", queued);
    const bool spoken =
        queued && pellox::foundation::waitOnMainUntil(
                      [&] { return SM_IsPlaying() == 0 && wavFiles(audio).size() > before; }, kWaitMs);
    std::string file;
    if (spoken) {
        const fs::path wav = wavFiles(audio).back();
        file = wav.string() + " (" + std::to_string(fs::file_size(wav, ec)) + " bytes)";
    }
    step("Prompt spoken into a WAV file", spoken, file);

    say("Driving past the sample city's speed cameras and across its areas");
    DemoCameraDriveResult drive;
    std::string why;
    const bool drove = DemoCameraDrive_Run("tour_s3", 2, 2, &drive, &why);
    for (const std::string& text : drive.cameraWarnings) say("        camera warning: " + text);
    for (const std::string& name : drive.areas) say("        area entered: " + name);
    step("Speed cameras announced", drove && drive.cameraWarnings.size() >= 2,
         drove ? std::to_string(drive.seconds) + " s of the drive" : why);
    step("An area change announced", drove && drive.areas.size() >= 2);
    pellox::foundation::waitOnMainUntil([] { return SM_IsPlaying() == 0; }, kWaitMs);

    demo::runWayOut();

    say(demo::failures() == 0 ? "Demo finished: every step worked."
                      : "Demo failed: " + std::to_string(demo::failures()) + " step(s).");
    return demo::failures() == 0 ? 0 : 1;
}
