/*
 * Writes string dictionaries as property lists and reads them back, then feeds the reader
 * handwritten texts, good and bad. Each test works in its own temporary folder. A read gives an
 * optional result, so an empty dictionary can be told from a failure, whose reason goes to the
 * error string when one is passed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "edbfixture/TempFolder.h"
#include "platform/foundation/PropertyList.h"

namespace pellox::foundation {
namespace {

// The temporary stream closes at the end of the statement, so the text is on disk when the caller
// reads the path, and an earlier text there is replaced.
void plistWriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(PropertyList, WhatIsWrittenReadsBackTheSame) {
    edbfixture::TempFolder folder;
    // The values hold what XML could lose or misread: markup characters, both kinds of quotes,
    // text outside ASCII, an empty string, and leading, doubled and trailing spaces with a line
    // break.
    const StringDictionary dict{{"Cell_Load", "1,0,;a.png,b.png"},
                                {"empty", ""},
                                {"中文键", "说明 & <标记> \"引号\" 'x'"},
                                {"spaces", "  two  lines\nhere "}};
    const std::string path = folder.file("list.plist");
    ASSERT_TRUE(writeStringPropertyList(path, dict));
    std::string error;
    const auto back = readStringPropertyList(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, dict);

    // Written over the list above, so an entry left from it would show in the read.
    ASSERT_TRUE(writeStringPropertyList(path, {}));
    const auto none = readStringPropertyList(path);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(PropertyList, ReadsAListWithItsDocumentTypeAndComments) {
    edbfixture::TempFolder folder;
    const std::string path = folder.file("shipped.plist");
    // The text begins right after the parenthesis because an XML declaration must be the very
    // first thing in a document.
    plistWriteText(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//X//DTD PLIST 1.0//EN" "x.dtd">
<plist version="1.0">
<!-- the tutorials -->
<dict>
	<key>A</key>
	<string>1,0,;a.png</string>
	<key>B</key><string/>
</dict>
</plist>
)");
    const auto dict = readStringPropertyList(path);
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, (StringDictionary{{"A", "1,0,;a.png"}, {"B", ""}}));
}

TEST(PropertyList, AnythingButADictionaryOfStringsIsRefused) {
    // The texts that are well-formed XML fail by their structure: a wrong root, a value that is
    // not a string, or keys and strings that do not pair up.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty file", ""},
        {"not XML", "key = value"},
        {"cut short", "<plist><dict><key>A</key><string>1,0"},
        {"another root", "<list><dict/></list>"},
        {"an array", "<plist><array><string>a</string></array></plist>"},
        {"a number", "<plist><dict><key>A</key><integer>1</integer></dict></plist>"},
        {"a key without value", "<plist><dict><key>A</key></dict></plist>"},
        {"two keys in a row", "<plist><dict><key>A</key><key>B</key><string>b</string></dict></plist>"},
        {"a value without key", "<plist><dict><string>b</string></dict></plist>"},
        {"a nested dictionary", "<plist><dict><key>A</key><dict/></dict></plist>"},
        {"two values", "<plist><dict/><dict/></plist>"},
        {"unclosed", "<plist><dict><key>A</key><string>a</string>"},
    };
    edbfixture::TempFolder folder;
    const std::string path = folder.file("bad.plist");
    for (const auto& c : cases) {
        plistWriteText(path, c.text);
        // A new string for each case, so a message from an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(readStringPropertyList(path, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Called without an error string, which the reader accepts.
    EXPECT_FALSE(readStringPropertyList(folder.file("missing.plist")));
}

TEST(PropertyList, AFailedWriteLeavesTheOldFileWhole) {
    edbfixture::TempFolder folder;
    // The writer reports the missing parent folders as a failure.
    EXPECT_FALSE(writeStringPropertyList(folder.file("no/such/folder/list.plist"), {{"A", "a"}}));
    // A folder where the list should be: nothing can be renamed over it.
    std::filesystem::create_directory(folder.file("taken.plist"));
    EXPECT_FALSE(writeStringPropertyList(folder.file("taken.plist"), {{"A", "a"}}));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.plist")));
}

}  // namespace
}  // namespace pellox::foundation
