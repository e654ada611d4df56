/*
 * Drives the content services through their real entry points and reports each outcome as a step.
 * DemoContent_Start notes how many usage reports the server already has and starts the services;
 * DemoContent_AfterPush relies on that number, so it has to run second, with the push sent in
 * between. Each stage starts some work, waits a limited time on the main thread for its effect,
 * then reads the stores or the server. A failed step does not stop the ones after it.
 */
#include "demo/DemoContent.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "app/AppContent.h"
#include "app/AppStartup.h"
#include "demo/DemoSteps.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/PlatformServices.h"
#include "userdata/content/PushServerMessage.h"
#include "userdata/content/UIUserFeedBack.h"
#include "userdata/content/UserRegister.h"

namespace {

using demo::say;
using demo::step;

constexpr int kContentWaitMs = 30000;
// Compared with ==, which works for a double here because .75 is exact in binary.
constexpr double kPushedSendTime = 1765007200.75;  // the sample city's newest message

// A reply without messages counts as 0.
int reportCount(const RefServerControl& server) {
    return static_cast<int>(server.received("reports").value("messages", nlohmann::json::array()).size());
}

// The rows are written through a bare pointer, so the vector is first made kShown long and then
// cut to the number filled.
std::vector<FeedBackInfo> chat() {
    std::vector<FeedBackInfo> rows(UIUserFeedBack::kShown);
    int n = 0;
    UIUserFeedBack::Instance().getFeedBackData_icnt(rows.data(), &n);
    rows.resize(static_cast<size_t>(n));
    return rows;
}

// The server's report count before the services started; earlier reports are left out by it.
int reportsAtStart = 0;

}  // namespace

void DemoContent_Start(const RefServerControl& server) {
    say("Starting the content services: device identity, usage report, advertisement, messages");
    // Must be read before the services start, or reports they send would be taken for old ones.
    reportsAtStart = reportCount(server);
    App_StartContentServices();
    DeviceRegisterInfo info;
    const bool kept = UserRegistEDB::Instance().EDB_getUserRegisterInfo(&info);
    step("Device uuid made and kept", kept, info.uuid);
    auto& messages = PushServerMessageManger::Instance();
    const bool fetched =
        pellox::foundation::waitOnMainUntil([&] { return messages.fetchesDone() >= 1; }, kContentWaitMs);
    step("Messages fetched at start", fetched,
         std::to_string(PushServerMessageEDB::Instance().db_get_allInfo().size()) + " stored");
}

void DemoContent_AfterPush(const RefServerControl& server) {
    auto& store = PushServerMessageEDB::Instance();
    // Reads the store afresh at each call, as the wait below calls it until the row is there.
    const auto pushedStored = [&] {
        const auto rows = store.db_get_allInfo();
        for (const auto& r : rows)
            if (r.creattime == kPushedSendTime) return true;
        return false;
    };
    const bool fetched = pellox::foundation::waitOnMainUntil(pushedStored, kContentWaitMs);
    // The badge follows the rows, set on the main thread.
    const int unread = store.db_getCnt_noReadInfo();
    // The unread count is taken after the pushed row is waited for, so that the badge is compared
    // with a number that includes it.
    pellox::foundation::waitOnMainUntil(
        [&] { return pellox::ui::PlatformServices::shared().applicationIconBadgeNumber() == unread; }, kContentWaitMs);
    std::string title;
    for (const auto& r : store.db_get_allInfo())
        if (r.creattime == kPushedSendTime) title = r.titleInfo;
    step("The pushed message was fetched and stored", fetched, "\"" + title + "\"");
    const int badge = pellox::ui::PlatformServices::shared().applicationIconBadgeNumber();
    // Asking for more than 0 keeps an empty store with an empty badge from passing as 0 == 0.
    step("Unread messages counted on the icon badge", unread > 0 && badge == unread,
         "badge " + std::to_string(badge) + ", " + std::to_string(unread) + " unread");

    say("Sending a feedback to the staff");
    auto& feedback = UIUserFeedBack::Instance();
    // Noted before sending, so that the wait ends on a send finished after this point.
    const int sends = feedback.sendsDone();
    feedback.sendMessage("东三环出口的指示牌被树挡住了");
    const bool sent = pellox::foundation::waitOnMainUntil([&] { return feedback.sendsDone() > sends; }, kContentWaitMs);
    bool confirmed = false;
    // Rows with self 1 are the user's own and those with self 0 the staff's; ret 3 is what counts
    // as confirmed.
    for (const auto& r : chat()) confirmed = confirmed || (r.self == 1 && r.ret == 3);
    step("Feedback confirmed by the server", sent && confirmed);

    say("The staff answers it; the server pushes the answer (code 10070002)");
    // Gives the first staff row's text, or an empty string while there is none, so an answer
    // without text counts as not yet come.
    const auto answer = [] {
        for (const auto& r : chat())
            if (r.self == 0) return std::string(r.context);
        return std::string();
    };
    const bool replied = pellox::foundation::waitOnMainUntil([&] { return !answer().empty(); }, kContentWaitMs);
    step("The staff's answer was fetched", replied, "\"" + answer() + "\"");

    say("Going to the background and coming back: the run is reported");
    App_EnterBackground();
    UserRegister::Instance().sendAppRunInf(false);
    // The reports are joined before the server is asked for them.
    UserRegister::Instance().joinReports();
    // The four are the three boot reports and one active report the step below asks for. With 2
    // there at the start, the wait is for 6.
    const bool reported = server.waitFor("reports", "messages", reportsAtStart + 4, kContentWaitMs);
    const auto all = server.received("reports").value("messages", nlohmann::json::array());
    int boots = 0, actives = 0;
    for (size_t i = static_cast<size_t>(reportsAtStart); i < all.size(); ++i) {
        // Each message is JSON text whose body is JSON text again, hence two parses. A body that
        // does not parse is passed over and counts as neither kind.
        const auto body = nlohmann::json::parse(nlohmann::json::parse(all[i].get<std::string>())["body"].get<std::string>(),
                                                nullptr, false);
        if (body.is_discarded()) continue;
        boots += body.value("type", "") == "boot" ? 1 : 0;
        actives += body.value("type", "") == "active" ? 1 : 0;
        if (body.value("type", "") == "active")
            say("        active report: use time " + std::to_string(body.value("use_time", 0)) + " ms, " +
                std::to_string(body.value("traffics_down", 0)) + " bytes down");
    }
    // More than three boot reports are accepted, but exactly one active report.
    step("Usage reports received by the server", reported && boots >= 3 && actives == 1,
         std::to_string(boots) + " boot, " + std::to_string(actives) + " active");
    const auto ad = EDBManger::Instance().edb_db_get_single_val_str(EDBSettingSlot::Str::StartupAdId);
    say("        advertisement to show next: " + ad.value_or("none"));
}
