// The keychain stand-in: what it keeps, how the file is protected, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "edbfixture/TempFolder.h"
#include "platform/keychain/Keychain.h"

namespace {

namespace fs = std::filesystem;
using pellox::keychain::Keychain;

// Uses lstat, which describes a link itself instead of its target. If the call fails, the zeroed
// struct gives 0, which equals none of the modes expected below.
mode_t modeOf(const fs::path& p) {
    struct stat st{};
    lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// Every file under the folder with its size and modification time.
std::string listing(const fs::path& folder) {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // The modification time is part of each line because a rewrite of the same length would
        // leave path and size unchanged.
        text += entry.path().string() + " " + std::to_string(entry.file_size()) + " " +
                std::to_string(entry.last_write_time().time_since_epoch().count()) + "\n";
    }
    return text;
}

TEST(KeychainTest, KeepsAnyBytesPrivatelyAndReplacesTheFileWhole) {
    edbfixture::TempFolder root;
    const fs::path folder = root.path() / "Keychain";
    Keychain keychain(folder.string());
    EXPECT_FALSE(keychain.get("svc", "a"));
    // The length is given because of the zero byte: 4 + 1 + 7 characters stand before it, then the
    // zero, "three" and one byte, 19 in all. Without it the string would end after 12.
    const std::string odd("line\none two\0three\xff", 19);
    ASSERT_TRUE(keychain.set("svc", "a", odd));
    ASSERT_TRUE(keychain.set("svc", "b b", "second"));
    // The same account name under another service is a separate entry; removing "a" from "svc"
    // below must leave this one.
    ASSERT_TRUE(keychain.set("other", "a", "third"));
    EXPECT_EQ(odd, keychain.get("svc", "a").value_or("?"));
    // A new object on the same folder finds the entry, so it is read from the file and not from
    // the first object's memory.
    EXPECT_EQ("second", Keychain(folder.string()).get("svc", "b b").value_or("?"));
    EXPECT_EQ(0700u, modeOf(folder));
    EXPECT_EQ(0600u, modeOf(folder / Keychain::kFileName));
    ASSERT_TRUE(keychain.set("svc", "a", "new"));
    EXPECT_EQ("new", keychain.get("svc", "a").value_or("?"));
    ASSERT_TRUE(keychain.remove("svc", "a"));
    // Removing an entry that does not exist counts as success; false is left for a keychain that
    // cannot be used.
    ASSERT_TRUE(keychain.remove("svc", "never"));
    EXPECT_FALSE(keychain.get("svc", "a"));
    EXPECT_EQ("third", keychain.get("other", "a").value_or("?"));
    // No temporary file stays behind.
    int files = 0;
    // Several changes were made by now, so one file in the folder means that each temporary file
    // was renamed or removed.
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files);
}

// A keychain file left empty or cut short is read as none (its text cannot be trusted)
// and replaced whole at the next change; it stays the user's own file.
TEST(KeychainTest, AnEmptyOrCutFileIsReadAsNoneAndWrittenWholeAgain) {
    const struct {
        const char* name;
        double kept;
    } cases[] = {{"empty", 0.0}, {"cut in half", 0.5}};
    for (const auto& c : cases) {
        edbfixture::TempFolder root;
        const fs::path folder = root.path() / "Keychain";
        const fs::path file = folder / Keychain::kFileName;
        Keychain keychain(folder.string());
        ASSERT_TRUE(keychain.set("svc", "a", "first"));
        ASSERT_TRUE(keychain.set("svc", "b", "second"));
        // The new size is the old one times the kept share, with the fraction dropped: 101 bytes
        // at 0.5 would become 50.
        fs::resize_file(file, static_cast<uintmax_t>(static_cast<double>(fs::file_size(file)) * c.kept));
        // The first entry may still stand complete in the half that is left, yet it is not
        // returned: the file counts as a whole or not at all.
        EXPECT_FALSE(keychain.get("svc", "a")) << c.name;
        // A broken file does not block saving; the change starts from an empty keychain.
        ASSERT_TRUE(keychain.set("svc", "c", "third")) << c.name;
        EXPECT_EQ("third", Keychain(folder.string()).get("svc", "c").value_or("?")) << c.name;
        // The rewritten file must have the private mode again, since a write that replaces the
        // file also replaces its permissions.
        EXPECT_EQ(0600u, modeOf(file)) << c.name;
    }
}

TEST(KeychainTest, RefusesLinksAndFilesOpenToOthers) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& folder, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"file readable by others", [](const fs::path& f, const fs::path&) { chmod((f / "keychain").c_str(), 0644); }},
        {"folder open to others", [](const fs::path& f, const fs::path&) { chmod(f.c_str(), 0755); }},
        {"file is a link",
         [](const fs::path& f, const fs::path& e) {
             // The moved file keeps its valid content and mode, so a refusal can come only from
             // the link now standing in its place. The folder case below works the same way.
             fs::rename(f / "keychain", e / "planted");
             fs::create_symlink(e / "planted", f / "keychain");
         }},
        {"folder is a link",
         [](const fs::path& f, const fs::path& e) {
             fs::rename(f, e / "moved");
             fs::create_symlink(e / "moved", f);
         }},
    };
    for (const Case& c : cases) {
        edbfixture::TempFolder root;
        const fs::path folder = root.path() / "Keychain";
        const fs::path elsewhere = root.path() / "elsewhere";
        fs::create_directories(elsewhere);
        Keychain keychain(folder.string());
        ASSERT_TRUE(keychain.set("svc", "a", "secret")) << c.name;
        c.spoil(folder, elsewhere);
        // Taken after the spoiling, because two of the cases move files here themselves.
        const std::string before = listing(elsewhere);
        // The same object wrote this entry a moment ago: file and folder are checked again at each
        // call, not just when the object is made. A refused read looks like a missing entry, while
        // the changes return false.
        EXPECT_FALSE(keychain.get("svc", "a")) << c.name;
        EXPECT_FALSE(keychain.set("svc", "a", "changed")) << c.name;
        EXPECT_FALSE(keychain.remove("svc", "a")) << c.name;
        // What lies at the link's end is left as it was.
        EXPECT_EQ(before, listing(elsewhere)) << c.name;
    }
}

}  // namespace
