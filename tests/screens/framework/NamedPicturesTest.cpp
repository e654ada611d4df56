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
#include <tuple>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/ui/Image.h"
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

// The pictures show what they are named for: probes on a few of them.
class PictureProbeTest : public NamedPicturesTest {
  protected:
    static ui::Image picture(const std::string& name) { return UILib_Common::Instance().getUIImageObject(name); }
    static bool yellow(const ui::Color& c) { return c.a > 0.9f && c.r > 0.85f && c.g > 0.75f && c.b < 0.35f; }
    static bool dark(const ui::Color& c) { return c.a > 0.9f && c.r + c.g + c.b < 1.2f; }
};

// Where the yellow arrow's head is, as a fraction of the width: the yellow of the rows
// at its top, left of 0.5 for a left turn.
TEST_F(PictureProbeTest, TurnArrowsPointTheirWay) {
    const struct {
        const char* name;
        double lowest, highest;
    } cases[] = {
        {"icon_map_simpleguide_left.png", 0.0, 0.4},   {"icon_map_simpleguide_leftfront.png", 0.0, 0.45},
        {"icon_map_simpleguide_right.png", 0.6, 1.0},  {"icon_map_simpleguide_rightfront.png", 0.55, 1.0},
        {"icon_map_simpleguide_straight.png", 0.45, 0.55},
    };
    for (const auto& c : cases) {
        const ui::Image image = picture(c.name);
        ASSERT_FALSE(image.isNull()) << c.name;
        const int w = image.pixelWidth(), h = image.pixelHeight();
        int top = -1;
        double sum = 0;
        int count = 0;
        for (int y = 0; y < h && (top < 0 || y < top + h / 16); ++y)
            for (int x = 0; x < w; ++x)
                if (yellow(ui::colorAt(image, x, y))) {
                    if (top < 0) top = y;
                    sum += x, ++count;
                }
        ASSERT_GT(count, 20) << c.name << ": a yellow arrow";
        const double at = sum / count / w;
        EXPECT_GE(at, c.lowest) << c.name;
        EXPECT_LE(at, c.highest) << c.name;
    }
}

// A condition button carries its label in dark text on a light face, chosen or not.
TEST_F(PictureProbeTest, ConditionButtonsCarryTheirLabel) {
    for (const char* name : {"allroute_condition_tujian.png", "allroute_condition_tujiannone.png"}) {
        const ui::Image image = picture(name);
        ASSERT_FALSE(image.isNull()) << name;
        const int w = image.pixelWidth(), h = image.pixelHeight();
        int text = 0;
        for (int y = h / 4; y < h * 3 / 4; ++y)
            for (int x = w / 4; x < w * 3 / 4; ++x) text += dark(ui::colorAt(image, x, y)) ? 1 : 0;
        EXPECT_GT(text, 40) << name << ": the label's strokes";
        EXPECT_FALSE(dark(ui::colorAt(image, w / 8, h / 2))) << name << ": the face beside the label is light";
    }
}

TEST_F(PictureProbeTest, TheStartPictureIsNotOneColour) {
    const ui::Image image = picture("Default.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size().width, 320);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < image.pixelHeight(); y += 8)
        for (int x = 0; x < image.pixelWidth(); x += 8) {
            const ui::Color c = ui::colorAt(image, x, y);
            colours.insert({int(c.r * 16), int(c.g * 16), int(c.b * 16)});
        }
    EXPECT_GT(colours.size(), 10u);
}

}  // namespace
}  // namespace pellox::test
