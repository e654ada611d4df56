// Every picture the screens name in their code is in the built bundle, so no screen shows
// an empty image where the picture lists forgot one. The names are read from the sources:
// a quoted "NAME.png" outside comments; a name put together from a quoted prefix ending in
// "_" of the same file (the manoeuvre icons) counts when prefix and name resolve.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "screens/framework/UILib_Common.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

namespace fs = std::filesystem;

// The source without its comments and character literals; string literals stay whole.
std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            if (c == '"') out.append(text, start, i - start + 1);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> literals(const std::string& code) {
    static const std::regex quoted("\"([^\"\\\\\\n]*)\"");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), quoted); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class NamedPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bundle = std::getenv("PELLOX_BUNDLE");
        const char* source = std::getenv("PELLOX_SOURCE");
        ASSERT_NE(bundle, nullptr);
        ASSERT_NE(source, nullptr);
        foundation::setBundlePath(bundle);
        screens_ = fs::path(source) / "src" / "screens";
        ASSERT_TRUE(fs::is_directory(screens_)) << screens_;
    }
    void TearDown() override { foundation::setBundlePath(""); }

    static bool resolves(const std::string& name) { return !UILib_Common::Instance().getUIImageObject(name).isNull(); }

    UiHarness h;  // the screen's scale picks the pictures drawn at two pixels a point
    fs::path screens_;
};

TEST_F(NamedPicturesTest, EveryPictureTheScreensNameIsInTheBundle) {
    std::set<std::string> missing;
    size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(screens_)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<std::string> quoted = literals(withoutComments(text.str()));
        std::vector<std::string> prefixes;
        for (const auto& q : quoted)
            if (!q.empty() && q.back() == '_') prefixes.push_back(q);
        for (const auto& name : quoted) {
            // A variant's suffix ("_land.png") is not a picture of its own.
            if (!endsWith(name, ".png") || name.front() == '_') continue;
            ++checked;
            bool found = resolves(name);
            for (size_t k = 0; !found && k < prefixes.size(); ++k) found = resolves(prefixes[k] + name);
            if (!found) missing.insert(entry.path().filename().string() + ": " + name);
        }
    }
    EXPECT_GT(checked, 50u) << "the screens name their pictures in quotes";
    for (const auto& m : missing) ADD_FAILURE() << "no picture in the bundle for " << m;
}

TEST_F(NamedPicturesTest, TheScanSeesNamesOnlyOutsideComments) {
    const std::string code = "a(\"x.png\", '\"'); // \"gone.png\"\n/* \"gone2.png\" */ b(\"y // z.png\");";
    const std::vector<std::string> found = literals(withoutComments(code));
    EXPECT_EQ(found, (std::vector<std::string>{"x.png", "y // z.png"}));
    EXPECT_FALSE(resolves("nothing_here.png")) << "a missing picture is told apart";
}

}  // namespace
}  // namespace pellox::test
