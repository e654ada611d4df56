/*
 * Takes the user's data through the whole demo: a destination and a track are stored while nobody
 * is logged in, then an account is made, the data merged into it and synchronised, and a second
 * device reads it back. The functions pass almost nothing to each other; they work on process-wide
 * objects that hold the current user, the data folder and the sync queue. Their order therefore
 * matters: signUpAndMerge comes last and builds on what the earlier calls stored.
 */
#include "demo/DemoUserData.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "demo/DemoSteps.h"
#include "engine/net/UINetDeal.h"
#include "guide/server/RGServer.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"
#include "userdata/layers/UserDataMapSource.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/sync/UserDataSend.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/UserDataTrackManger.h"

namespace demo {
namespace {

// Waits (bounded) until the sync worker has drained its queue.
bool syncSettled() {
    // The steady clock keeps the limit right when the wall clock is set. On a timeout the caller
    // gets false and fails its step.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!UserDataSend::Instance().idle()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The server's answer in words; for no answer, why none came (a certificate refused).
std::string answerText(const RespondMsgInfo& answer) {
    std::string text = answer.msg().value_or("");
    if (answer.status() == RespondStatus::NoAnswer) text += " (" + UINetDeal::lastHttpFailure() + ")";
    return text;
}

// Queues every category and starts the sending. Callers follow it with syncSettled before they
// read any state, because the sync worker drains the queue while they go on.
void fullSync() {
    UserDataSend::Instance().addRequest(kAllCategory);
    UserDataSend::Instance().sendUserData();
}

// A second phone: its own data folder and keychain beside the first one's, the same
// account logged in with the password; it prints what the full sync brought.
bool secondDeviceReadsBack(const std::string& account, const std::string& password,
                           const std::string& favouriteName, const std::string& trackId) {
    const std::string first = DBManger::Instance().dataFolder();
    // When the folder ends in a slash, the first parent_path drops only the slash:
    // "/a/Documents/EDB/" gives "/a/Device2/Documents/EDB".
    const std::filesystem::path second =
        std::filesystem::path(first).parent_path().parent_path().parent_path() / "Device2" / "Documents" / "EDB";
    std::error_code ec;
    // Device2 goes as a whole, so that nothing an earlier run left there can pass for data brought
    // by this sync.
    std::filesystem::remove_all(second.parent_path().parent_path(), ec);
    std::filesystem::create_directories(second, ec);
    LoginUserInfo& user = LoginUserInfo::Instance();
    // Logged out before the folders change, so the second device starts with nobody's account.
    // Both managers have to move: one keeps the user data, the other the account's tokens.
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
    DBManger::Instance().useDataFolder(second.string() + "/");
    UserQJEDBManger::Instance().useDataFolder(second.string() + "/");

    OauthInfo tokens;
    const RespondMsgInfo loggedIn = UserQJService::passwordLogin(account, password, &tokens);
    bool ok = step("Second device logged in to " + account, loggedIn.status() == RespondStatus::Success,
                   loggedIn.status() == RespondStatus::Success ? second.string() : answerText(loggedIn));
    if (ok) {
        UserQJEDBManger::Instance().refleshUserOauthInfo(&tokens);
        user.setUserLogined(UserLoginState::NotRenewed);  // no merge on this device
        // The account is set before the state turns Online, the reverse of signUpAndMerge, where
        // the switch to the account comes last and merges.
        user.setUserAccount(account);
        user.setTokens(tokens.accessToken(), tokens.refreshToken());
        user.setUserLogined(UserLoginState::Online);
        fullSync();
        const bool settled = syncSettled();
        const auto marks = UserDataMarkManger::Instance().getUserData(UserDataOperation::Live);
        std::string markText = "none";
        bool found = false;
        for (const auto& m : marks.value_or(std::vector<UserDataCollectInf>{})) {
            if (m.name != favouriteName) continue;
            found = true;
            markText = m.name + " in group " + m.groupName.value_or("?") + " at " + std::to_string(m.stPos.longitude) +
                       "," + std::to_string(m.stPos.latitude) + ", state " + std::to_string(m.state);
        }
        ok = step("Second device reads the favourite back", settled && found, markText) && ok;
        userTrackInfo track;
        const bool hasTrack = UserDataTrackManger::Instance().getUserDataByUUID_uuid(track, trackId);
        // step stands left of && ok, so it is run and printed even when the favourite was not
        // found. points holds 20 elements a node: a size of 2400 is 120 nodes.
        ok = step("Second device reads the track back", hasTrack && track.state == UserDataSyncState::InStep &&
                                                            !track.points.empty(),
                  hasTrack ? std::to_string(track.points.size() / 20) + " nodes, " + std::to_string(track.distince) +
                                 " m, state " + std::to_string(track.state)
                           : std::string("none")) &&
             ok;
    }
    // Reached after a failed login too: the user and both stores go back to the first device,
    // logged out, or later code would go on working in Device2.
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
    DBManger::Instance().useDataFolder(first);
    UserQJEDBManger::Instance().useDataFolder(first);
    return ok;
}

}  // namespace

void rememberDestination(const GeoLocation& destination) {
    UserDataMapSource::attach();
    // As the route planner's wrapper does for every calculated route, until the screens exist.
    UserDataHistoryDestInfo record;
    record.name = "目的地";
    record.stPos = destination;
    record.time = userstore::secondsText(userstore::nowSeconds());
    record.state = UserDataSyncState::New;
    const bool stored = UserDataHistoryDestIF::InsertUserData(record);
    const auto counts = UserDataHistoryDestIF::GetHisDesCnt();
    std::string periods;
    if (counts) {
        const char* names[] = {"today", "earlier this week", "last week", "older"};
        // The i < 4 bound keeps the index inside names, however many periods come back. Counts of
        // 1, 0, 2, 0 read "1 today, 0 earlier this week, 2 last week, 0 older".
        for (size_t i = 0; i < counts->size() && i < 4; ++i)
            periods += (i ? ", " : "") + std::to_string((*counts)[i]) + " " + names[i];
    }
    const auto today = UserDataHistoryDestIF::GetHisDesData(0);
    // The input is quantised before the comparison, so that rounding in the store does not make
    // the same place look different. Only the first entry of today is looked at.
    const bool listed = today && !today->empty() && today->front().stPos.longitude == userstore::quantize(destination.longitude);
    step("Destination kept in the history and listed today", stored && listed, periods);
}

void startTrack() {
    step("Track recording started", RGServer::trcakStartRecordTrackNode());
}

bool storeTrackAtArrival() {
    // Counted before the recording is stored. A count of 0 fails this step but does not keep the
    // track from being saved.
    const int32_t drawn = TrackNodeControl::Instance().drawnDayNodeCount();
    step("Live track drawn on the map", drawn > 0, std::to_string(drawn) + " nodes of the live line");
    const bool stored = RGServer::trackSaveTrackNodeList();
    std::string detail = "nothing stored";
    if (const auto tracks = UserDataTrackIF::GetUserData(); stored && tracks && !tracks->empty()) {
        // The first track of the list is shown as the one just stored. travel_time is in
        // milliseconds: 185000 prints as 185 s.
        const userTrackInfo& t = tracks->front();
        detail = std::to_string(t.points.size() / 20) + " nodes, " + std::to_string(t.distince) + " m, " +
                 std::to_string(t.travel_time / 1000) + " s, started " + t.start_time + "; " +
                 std::to_string(tracks->size()) + " track(s) stored";
    }
    return step("Track stored at the arrival", stored, detail);
}

// Needs a destination kept while logged out, or the merge step fails, and a stored track for the
// sync step. It returns early where later code depends on the result; the other steps only count
// their failures.
bool signUpAndMerge(const std::function<std::string(long)>& pictureCode) {
    // The current user as the app's start makes it: nobody logged in yet.
    LoginUserInfo& user = LoginUserInfo::Instance();
    UserDataCollectInf favourite;
    favourite.name = "公司楼下的咖啡馆";
    favourite.groupName = "公司";
    favourite.stPos = GeoLocation(1067000000, 368000000);
    favourite.time = userstore::secondsText(userstore::nowSeconds());
    // New is the state before a sync; after the full sync below, InStep is expected.
    favourite.state = UserDataSyncState::New;
    // The insert runs only when the public account is current, so the favourite cannot land in a
    // user's account and leave nothing to merge.
    step("Favourite kept while logged out", DBManger::Instance().currentAccount() == kPublicAccount &&
                                                UserDataMarkManger::Instance().insertUserData(favourite),
         favourite.name + " in group 公司");

    const OptText account = UserQJService::autoGenerateQJAccount();
    if (!step("New account number from the account server over HTTPS", account.has_value(), account.value_or("none")))
        return false;
    // One stamp ties three things together: the picture is asked for with it, pictureCode finds
    // that picture's code by it, and the sign-up form sends it along.
    const long stamp = static_cast<long>(std::time(nullptr));
    const auto picture = UserQJService::getIdentifyingCode_timestamp(std::string(kAccountPlatform), stamp);
    const std::string code = pictureCode(stamp);
    step("Sign-up picture code fetched", picture.has_value() && !code.empty(),
         std::to_string(picture ? picture->size() : 0) + " bytes of PNG");
    // Holds &, = and a blank, which have a meaning in form-encoded text, and characters beyond
    // ASCII; sign-up and login both have to carry it unchanged.
    const std::string password = "demo&pass=1 密码";
    UserRegisterInfo signUp;
    signUp.setPlatForm(std::string(kAccountPlatform));
    signUp.setQJAccount(account);
    signUp.setQJPassword(password);
    signUp.setUUID(std::string("0123456789ABCDEF0123456789ABCDEF"));
    signUp.setQJMail(std::string("demo@pellox.example"));
    signUp.setTimeStamp(std::to_string(stamp));
    signUp.setVerify(code);
    RespondMsgInfo registered;
    UserQJService::userRegister_returnMsg(&signUp, &registered);
    if (!step("Signed up", registered.status() == RespondStatus::Success, answerText(registered))) return false;

    OauthInfo tokens;
    const RespondMsgInfo loggedIn = UserQJService::passwordLogin(account, password, &tokens);
    if (!step("Logged in with the password", loggedIn.status() == RespondStatus::Success,
              loggedIn.status() == RespondStatus::Success ? "tokens for " + std::to_string(tokens.expireTime()) + " s"
                                                          : answerText(loggedIn)))
        return false;
    // As the login screen does: tokens kept (in the keychain), the account remembered,
    // the user online, then the switch that merges what was kept logged out.
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    store.refleshUserOauthInfo(&tokens);
    store.setAutoLoginAccount(*account);
    store.addHistroyAccout(account);
    store.setUserSkip(false);
    user.setTokens(tokens.accessToken(), tokens.refreshToken());
    user.setUserLogined(UserLoginState::Online);
    // The account comes last: it is the switch that starts the merge, and by now the tokens and
    // the Online state are set. The loop below waits for the merge to end, as the reads after it
    // could otherwise see a half-merged store.
    user.setUserAccount(account);
    while (UserDataCache::Instance().mergeRunning()) std::this_thread::yield();

    const auto marks = UserDataMarkManger::Instance().getUserData(UserDataOperation::Live);
    std::string markText = "none";
    if (marks && !marks->empty())
        markText = marks->front().name + " in group " + marks->front().groupName.value_or("?") + ", state " +
                   std::to_string(marks->front().state);
    const auto dests = UserDataHistoryDestIF::GetUserData();
    std::string destText = "none";
    if (dests && !dests->empty()) destText = dests->front().name + ", state " + std::to_string(dests->front().state);
    // Exactly one favourite is expected, the one kept above, so a doubled merge fails as well as a
    // lost one. The step below reads marks only when merged is true, which has shown that the list
    // is there.
    const bool merged = DBManger::Instance().currentAccount() == *account && marks && marks->size() == 1 && dests &&
                        !dests->empty();
    step("Favourite merged into account " + *account, merged && marks->front().name == favourite.name, markText);
    if (!step("Destination merged into account " + *account, merged, destText)) return false;

    // The destination kept as a favourite too, then everything synchronised, as the login
    // screen starts it; a second device then reads the favourite and the track back.
    UserDataCollectInf kept;
    // The added text gives a name of its own, such as "目的地(收藏)", by which the second device finds
    // this favourite.
    kept.name = dests->front().name + "(收藏)";
    kept.groupName = "家";
    kept.stPos = dests->front().stPos;
    kept.time = userstore::secondsText(userstore::nowSeconds());
    kept.state = UserDataSyncState::New;
    step("Destination kept as a favourite", UserDataMarkManger::Instance().insertUserData(kept), kept.name);
    fullSync();
    const bool settled = syncSettled();
    const auto tracks = UserDataTrackIF::GetUserData();
    const std::string trackId = tracks && !tracks->empty() ? tracks->front().infoID : "";
    const int32_t trackState = trackId.empty() ? 0 : UserDataTrackManger::Instance().getUserDataState(trackId);
    // Read anew, because marks was taken before the sync. An empty list must not pass as all sent,
    // hence the test before the loop.
    const auto sentMarks = UserDataMarkManger::Instance().getUserData(UserDataOperation::Live);
    bool allSent = settled && sentMarks && !sentMarks->empty();
    for (const auto& m : sentMarks.value_or(std::vector<UserDataCollectInf>{}))
        allSent = allSent && m.state == UserDataSyncState::InStep;
    step("Favourites and track synchronised to the cloud", allSent && trackState == UserDataSyncState::InStep,
         std::to_string(sentMarks ? sentMarks->size() : 0) + " favourites, track state " + std::to_string(trackState));
    return secondDeviceReadsBack(*account, password, kept.name, trackId);
}

}  // namespace demo
