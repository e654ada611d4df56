// The folder that receives the prompts when no sound card answers and none is named: the
// user's own, made for the user alone, keeping the last prompts only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/Wav.h"
#include "platform/audio/WavFolderOutput.h"

namespace fs = std::filesystem;
using namespace pellox::audio;

namespace {

// Sets (or with null unsets) a variable for the scope, then puts back what was there.
class EnvFor {
  public:
    EnvFor(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, because the text getenv returns may change or go when
        // the variable is set.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvFor() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly over a newer one.
    EnvFor(const EnvFor&) = delete;
    EnvFor& operator=(const EnvFor&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object, as string literals do.
    const char* name_;
    // Empty when the variable was not set, which differs from being set to empty text: the first
    // is restored by unsetting.
    std::optional<std::string> old_;
};

// The places the user's folder may come from, with the test's own cache folder.
struct UserFolders {
    // The variable that names a folder is unset because it would go before the user's own folder.
    // The cache path may be a temporary, since setenv copies the text.
    explicit UserFolders(const fs::path& cache)
        : named(kAudioFolderEnv, nullptr), cacheHome("XDG_CACHE_HOME", cache.c_str()) {}
    EnvFor named;
    EnvFor cacheHome;
};

std::string bytesIn(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One prompt whose two samples say which it was.
bool speak(AudioOutput& output, uint8_t which) {
    // Two 16-bit samples with the number in the low byte, four bytes in all, which is the size
    // whichIn insists on.
    const uint8_t pcm[] = {which, 0, which, 0};
    auto stream = output.open(kPromptFormat);
    return stream && stream->write(pcm, sizeof pcm) && stream->finish();
}

// Returns 0 for anything that is not a WAV file with exactly four bytes of samples, so prompts in
// these tests are numbered from 1.
uint8_t whichIn(const fs::path& wav) {
    const std::string bytes = bytesIn(wav);
    WavInfo info;
    if (!parseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info) || info.dataBytes != 4)
        return 0;
    return uint8_t(bytes[info.dataOffset]);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

std::string promptFile(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "prompt-%06d.wav", n);
    return name;
}

mode_t modeOf(const fs::path& path) {
    // Uses lstat so that a link is described itself and not its target. The mask keeps the
    // permission bits only, and a missing path gives 0, which matches none of the expected modes.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void makePrivate(const fs::path& folder) {
    fs::create_directories(folder);
    // Only the last folder of the path gets these rights. Parents made on the way follow the
    // umask, so a test that needs them private calls this for each level.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST(UserAudioFolder, IsTheCacheFolderElseTheHomesElseTheRuntimeFolder) {
    struct Case {
        const char* name;
        const char* cache;
        const char* home;
        const char* runtime;
        std::string folder;
    };
    // The cache variable comes first, then .cache in the home, then the runtime folder. An empty
    // or relative value counts as unset and the next place is tried; with none left the folder is
    // the empty string.
    const Case cases[] = {
        {"the cache folder named", "/c", "/h", "/r", "/c/pellox/audio"},
        {"a slash at its end", "/c/", "/h", "/r", "/c/pellox/audio"},
        {"else the home's cache folder", nullptr, "/h", "/r", "/h/.cache/pellox/audio"},
        {"a relative cache folder is no cache folder", "c", "/h", "/r", "/h/.cache/pellox/audio"},
        {"an empty one neither", "", "/h", nullptr, "/h/.cache/pellox/audio"},
        {"else the runtime folder", nullptr, nullptr, "/r", "/r/pellox/audio"},
        {"a relative home is no home", nullptr, "h", "/r", "/r/pellox/audio"},
        {"else none", nullptr, nullptr, nullptr, ""},
    };
    edbfixture::TempFolder named;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvFor cache("XDG_CACHE_HOME", c.cache), home("HOME", c.home), runtime("XDG_RUNTIME_DIR", c.runtime);
        {
            // The inner block keeps the naming variable unset for these checks only; it is set for
            // the second half of the round.
            EnvFor unnamed(kAudioFolderEnv, nullptr);
            EXPECT_EQ(c.folder, defaultAudioFolder());
            // An output is returned even when no folder was found, with an empty folder name; the
            // refusal is left to opening a stream.
            auto output = std::dynamic_pointer_cast<WavFolderOutput>(openUserFolderOutput());
            ASSERT_TRUE(output);
            EXPECT_EQ(c.folder, output->folder());
            EXPECT_EQ(kPromptsKept, output->kept());
        }
        // The folder named goes before all of them, sound card or not, and keeps every prompt.
        EnvFor set(kAudioFolderEnv, named.path().c_str());
        auto output = std::dynamic_pointer_cast<WavFolderOutput>(openDefaultOutput());
        ASSERT_TRUE(output);
        EXPECT_EQ(named.path().string(), output->folder());
        EXPECT_EQ(WavFolderOutput::kKeepAll, output->kept());
    }
}

TEST(UserAudioFolder, KeepsTheLastPromptsOnlyAndLeavesOtherFilesAlone) {
    edbfixture::TempFolder tmp;
    UserFolders env(tmp.path());
    const fs::path folder = tmp.path() / "pellox/audio";
    makePrivate(tmp.path() / "pellox");
    makePrivate(folder);
    // An earlier run's prompt, and what is not one of the output's files.
    std::ofstream(folder / promptFile(10)) << "earlier run";
    std::ofstream(tmp.path() / "target.wav") << "the link's";
    // Names close to the pattern but outside it: a single digit, a suffix after .wav, letters for
    // digits. They are neither counted nor removed.
    const char* const files[] = {"notes.txt", "prompt-7.wav", "prompt-000001.wav.bak", "prompt-abcdef.wav",
                                 "other.wav"};
    for (const char* name : files) std::ofstream(folder / name) << name;
    std::set<std::string> foreign(std::begin(files), std::end(files));
    // These two names do fit the pattern, but one is a folder and the other a link, and neither
    // may be removed as an old prompt.
    foreign.insert({promptFile(2), promptFile(3)});
    fs::create_directory(folder / promptFile(2));
    fs::create_symlink(tmp.path() / "target.wav", folder / promptFile(3));

    auto output = openUserFolderOutput();
    const int extra = 3;
    // The number is stored in one byte, so kPromptsKept plus extra must not exceed 255 or the
    // comparison below fails. Prompt i goes to file 10 + i, because the earlier run ended at 10.
    for (int i = 1; i <= int(kPromptsKept) + extra; ++i) ASSERT_TRUE(speak(*output, uint8_t(i))) << i;

    // Numbered on after the earlier run's; the oldest went first, that run's included.
    std::set<std::string> expected = foreign;
    // Files 10 to 13 have been pushed out: the earlier run's and the first three of this one. The
    // oldest left is i = 4 in file 14.
    for (int i = extra + 1; i <= int(kPromptsKept) + extra; ++i) {
        const std::string name = promptFile(10 + i);
        expected.insert(name);
        EXPECT_EQ(i, whichIn(folder / name)) << name;
    }
    // Comparing whole sets catches a prompt kept too long as well as a foreign file lost.
    EXPECT_EQ(expected, namesIn(folder));
    for (const char* name : files) EXPECT_EQ(name, bytesIn(folder / name));
    EXPECT_EQ("the link's", bytesIn(tmp.path() / "target.wav"));

    // The next run goes on where this one stopped, and its prompt pushes out the oldest.
    auto next = openUserFolderOutput();
    ASSERT_TRUE(speak(*next, 99));
    // A new output finds its number from the files in the folder and not from the earlier object.
    // Its prompt takes the next number and file 14 goes, so the count stays the same.
    EXPECT_EQ(99, whichIn(folder / promptFile(10 + int(kPromptsKept) + extra + 1)));
    EXPECT_FALSE(fs::exists(folder / promptFile(10 + extra + 1)));
    EXPECT_EQ(expected.size(), namesIn(folder).size());
}

TEST(UserAudioFolder, IsMadeForTheUserAlone) {
    edbfixture::TempFolder tmp;
    // A cache folder open to reading, as many are, takes a private folder of the app's.
    fs::create_directory(tmp.path() / "cache");
    fs::permissions(tmp.path() / "cache", fs::perms(0755));
    // The second cache folder does not exist, nor does its parent, so the output has to make the
    // whole chain.
    for (const fs::path& cache : {tmp.path() / "cache", tmp.path() / "missing/cache"}) {
        SCOPED_TRACE(cache.string());
        UserFolders env(cache);
        const mode_t mask = ::umask(0);  // the folders' rights must not come from a lenient umask
        // The result is kept and checked only after the umask is back, because a failing assertion
        // here would leave the whole process with a umask of 0.
        const bool spoken = speak(*openUserFolderOutput(), 1);
        ::umask(mask);
        ASSERT_TRUE(spoken);
        for (const fs::path& made : {cache / "pellox", cache / "pellox/audio"})
            EXPECT_EQ(0700u, modeOf(made)) << made;
        // With a umask of 0 nothing is masked off, so the file has to be created with exactly
        // these rights.
        EXPECT_EQ(0600u, modeOf(cache / "pellox/audio" / promptFile(1)));
        EXPECT_EQ(1, whichIn(cache / "pellox/audio" / promptFile(1)));
    }
    // A parent that the output had to make is private as well, not only the app's two folders.
    EXPECT_EQ(0700u, modeOf(tmp.path() / "missing"));
}

TEST(UserAudioFolder, IsRefusedWhenALinkSomeoneElsesOrOpenToOthers) {
    struct Case {
        const char* name;
        // The text starts with the last part of the refused path, so it also shows which of the
        // two folders was found unfit.
        const char* told;  // what the log says of it
        // A plain function pointer, so the lambdas capture nothing and receive both folders as
        // arguments.
        void (*make)(const fs::path& cache, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"the folder is a link", "audio is a link",
         [](const fs::path& cache, const fs::path& elsewhere) {
             makePrivate(cache / "pellox");
             // The target is private and the user's own, so being a link is the only ground for
             // refusal.
             fs::create_symlink(elsewhere, cache / "pellox/audio");
         }},
        {"the app's folder above it is a link", "pellox is a link",
         [](const fs::path& cache, const fs::path& elsewhere) {
             // With a private audio folder behind the link, looking at the last folder alone would
             // find nothing wrong; the folder above has to be examined too.
             makePrivate(elsewhere / "audio");
             fs::create_symlink(elsewhere, cache / "pellox");
         }},
        {"the folder is open to others", "audio is open to others (0755)",
         [](const fs::path& cache, const fs::path&) {
             makePrivate(cache / "pellox");
             fs::create_directory(cache / "pellox/audio");
             fs::permissions(cache / "pellox/audio", fs::perms(0755));
         }},
        {"the folder is open to its group", "audio is open to others (0770)",
         [](const fs::path& cache, const fs::path&) {
             makePrivate(cache / "pellox");
             fs::create_directory(cache / "pellox/audio");
             fs::permissions(cache / "pellox/audio", fs::perms(0770));
         }},
        {"the app's folder is open to others", "pellox is open to others (0777)",
         [](const fs::path& cache, const fs::path&) {
             // The inner folder stays private, and only the one above it is opened to others.
             makePrivate(cache / "pellox/audio");
             fs::permissions(cache / "pellox", fs::perms(0777));
         }},
        {"a file where the folder goes", "audio is not a folder",
         [](const fs::path& cache, const fs::path&) {
             makePrivate(cache / "pellox");
             std::ofstream(cache / "pellox/audio") << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edbfixture::TempFolder tmp;
        const fs::path cache = tmp.path() / "cache", elsewhere = tmp.path() / "elsewhere";
        // Both start out private, so the only fault is the one the case adds.
        makePrivate(cache);
        makePrivate(elsewhere);
        c.make(cache, elsewhere);
        UserFolders env(cache);
        auto output = openUserFolderOutput();

        testing::internal::CaptureStderr();
        // The player says it cannot play, so the prompt is reported as not spoken.
        const uint8_t samples[] = {1, 0, 1, 0};
        auto wav = std::make_shared<std::vector<uint8_t>>();
        const auto header = makeWavHeader(kPromptFormat, sizeof samples);
        wav->assign(header.begin(), header.end());
        wav->insert(wav->end(), std::begin(samples), std::end(samples));
        // No delegate is needed: the play never starts, and the refusal is read from the return
        // values.
        auto player = AudioPlayer::create(wav, nullptr, output);
        ASSERT_TRUE(player);
        EXPECT_FALSE(player->prepareToPlay());
        EXPECT_FALSE(player->play());
        // A third attempt on the same output, this time without a player, for the check that the
        // reason is logged once.
        EXPECT_FALSE(speak(*output, 2));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, told.find(c.told)) << told;
        // The first line break is also the last, so the three attempts together logged at most one
        // line.
        EXPECT_EQ(told.find('\n'), told.rfind('\n')) << "told once: " << told;

        // The walk covers the folder behind the links too, so a prompt written through a link
        // would be found.
        for (const auto& e : fs::recursive_directory_iterator(tmp.path()))
            EXPECT_NE(".wav", e.path().extension()) << e.path();
    }
}

TEST(UserAudioFolder, IsRefusedWhenItBelongsToSomeoneElse) {
    edbfixture::TempFolder tmp;
    makePrivate(tmp.path() / "pellox");
    makePrivate(tmp.path() / "pellox/audio");
    // Only the superuser can give a folder away; elsewhere nobody else's can be made.
    if (::chown((tmp.path() / "pellox/audio").c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a folder away";
    // The folder's rights are still private and only its owner is wrong. The superuser could write
    // there all the same, so the refusal has to come from comparing the owner.
    UserFolders env(tmp.path());
    auto output = openUserFolderOutput();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(speak(*output, 1));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, told.find("audio belongs to someone else")) << told;
    EXPECT_TRUE(fs::is_empty(tmp.path() / "pellox/audio"));
}

TEST(UserAudioFolder, WithoutAFolderOfTheUsersOwnNothingIsWritten) {
    // With all three places unset there is no folder to fall back to, and the prompt has to fail
    // with a message.
    EnvFor cache("XDG_CACHE_HOME", nullptr), home("HOME", nullptr), runtime("XDG_RUNTIME_DIR", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(speak(*openUserFolderOutput(), 1));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, told.find("no folder of the user's own")) << told;
}

}  // namespace
