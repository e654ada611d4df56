// The demo's device updated from the previous version: makes a device folder with a copy
// of the bundle and, as its data folder, a previous version's folder (old user
// database with groups, marks, destinations, own cameras, tracks and an account; old
// file names; unknown files), starts the application's data-version step on it once,
// and prints what was converted into the current stores and which files went.
//
//   pellox_previous_version --bundle BUILD/Pellox.app --out OUT_DIR
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "app/AppStartup.h"
#include "demo/DemoSteps.h"
#include "edbfixture/EdbFixture.h"
#include "platform/foundation/Paths.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/UserRegister.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

namespace fs = std::filesystem;

namespace {

using demo::say;
using demo::step;

// Gives the paths relative to the folder, sorted by the set, so that two snapshots can be compared
// name by name. Folders are walked but not listed, and a folder that can't be opened gives an
// empty set because the error code ends the loop.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.insert(fs::relative(it->path(), folder, ec).string());
    }
    return names;
}

// Puts ", " before every name but the first: "a" and "b" give "a, b", and an empty set gives
// "none".
std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "none" : text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bundle = demo::argument(argc, argv, "--bundle");
    const fs::path out = demo::argument(argc, argv, "--out");
    // A wrong call ends with 2, so a caller can tell it from a failed conversion, which ends with
    // 1.
    if (bundle.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s --bundle BUILD/Pellox.app --out OUT_DIR\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    // The whole output folder goes first, so a second run doesn't find the stores converted by the
    // one before.
    fs::remove_all(out, ec);
    const fs::path appBundle = out / "Pellox.app";
    const fs::path data = out / "Documents" / "EDB";
    fs::create_directories(data, ec);
    // The copy runs only when the folders were made, so the error code still holds the first
    // failure when the step reports it.
    if (!ec) fs::copy(bundle, appBundle, fs::copy_options::recursive, ec);
    if (!step("Device with the bundle", !ec, ec ? ec.message() : appBundle.string())) return 1;

    edbfixture::PreviousFolder what;
    // Without the placeholders of current names, current files found afterwards come from the
    // start itself and show up in the list of added ones.
    what.currentFiles = false;
    const bool made = edbfixture::writePreviousVersionFolder(data.string() + "/", what);
    // This snapshot has to be taken before the data-version step, as the lists of removed and
    // added files are differences against it.
    const std::set<std::string> before = filesIn(data);
    step("Previous version's data folder made", made, std::to_string(before.size()) + " files: " + joined(before));

    say("Starting once on it");
    // From here on the program works with the copied bundle, not the one named on the command
    // line, so the path is set before the platform starts.
    pellox::foundation::setBundlePath(appBundle.string());
    App_InitPlatform(640, 960);
    App_CheckDataVersions();

    UserDataMarkManger& marks = UserDataMarkManger::Instance();
    std::string groups;
    // A missing group list counts as empty. Each group is shown as its name and its number of
    // marks, while the step below judges the total alone.
    for (const UserDataGroup& g : marks.getUserGroupData().value_or(std::vector<UserDataGroup>{}))
        groups += (groups.empty() ? "" : ", ") + g.GroupName + " " + std::to_string(marks.getUserGroupDataCnt(g.iGroupID));
    const int32_t markCount = marks.getUserDataCnt();
    step("Favourites converted into the logged-out store", markCount == 4,
         std::to_string(markCount) + " marks in their groups (" + groups + ")");
    const int32_t dests = UserDataHistoryDestManger::Instance().getUserDataCnt();
    step("Destination history converted", dests == 3, std::to_string(dests) + " destinations");
    const int32_t cameras = UserDataEeyeCache::Instance().getUserDataCnt();
    step("Own cameras converted", cameras == 2, std::to_string(cameras) + " cameras");
    const auto tracks = UserDataTrackManger::Instance().getUserData().value_or(std::vector<userTrackInfo>{});
    std::string trackNames;
    for (const userTrackInfo& t : tracks)
        trackNames += (trackNames.empty() ? "" : ", ") + t.name + " (" + std::to_string(t.points.size() / 20) +
                      " points)";
    step("Tracks converted", tracks.size() == 2, trackNames);

    UserQJEDBManger& accounts = UserQJEDBManger::Instance();
    // With no auto-login account the name stays empty, and the step fails on that whatever the
    // token lookup finds.
    const auto login = accounts.getAutoLoginAccount().value_or("");
    const bool tokens = accounts.getUserOauthInfo(login) != nullptr;
    step("Account, login settings and tokens (tokens in the keychain, no password)",
         !login.empty() && tokens && accounts.getHistoryAccount().size() == 2,
         "auto-login account " + login + ", " + std::to_string(accounts.getHistoryAccount().size()) +
             " accounts in the history");
    DeviceRegisterInfo id;
    const bool hasId = UserRegistEDB::Instance().EDB_getUserRegisterInfo(&id);
    // The uuid is read only after a successful lookup, both in the comparison and in the printed
    // text.
    step("Old device id kept", hasId && std::string(id.uuid) == edbfixture::kOldDeviceId, hasId ? id.uuid : "none");

    const std::set<std::string> after = filesIn(data);
    // Both lists compare names only: a file rewritten under its old name appears in neither.
    std::set<std::string> removed, added;
    for (const std::string& n : before)
        if (!after.count(n)) removed.insert(n);
    for (const std::string& n : after)
        if (!before.count(n)) added.insert(n);
    bool obsoleteGone = true;
    // The verdict goes by the fixture's list of obsolete names, while the printed text is the
    // difference actually found.
    for (const std::string& n : edbfixture::kPreviousObsoleteNames) obsoleteGone = obsoleteGone && !after.count(n);
    step("Old files removed", obsoleteGone, joined(removed));
    bool unknownKept = true;
    for (const std::string& n : edbfixture::kPreviousUnknownNames) unknownKept = unknownKept && after.count(n);
    step("Unknown files kept", unknownKept,
         joined(std::set<std::string>(edbfixture::kPreviousUnknownNames.begin(),
                                      edbfixture::kPreviousUnknownNames.end())));
    say("        made by this start: " + joined(added));
    say(demo::failures() == 0 ? "Previous version's data converted." : "Conversion failed: " +
                                                                           std::to_string(demo::failures()) + " step(s).");
    // Steps after the bundle copy don't stop the run when they fail, so one run reports them all
    // and the exit status sums them up.
    return demo::failures() == 0 ? 0 : 1;
}
