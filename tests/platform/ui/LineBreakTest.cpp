#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/text/LineBreak.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

class LineBreakTest : public ::testing::Test {
protected:
    // Width of a text in the case's font, and a hair more: that text just fits.
    double fits(const std::string& text) const { return metrics().horizontalAdvance(QString::fromStdString(text)) + 0.5; }

    std::vector<std::string> lines(const std::string& text, double width, bool balanced = false,
                                   int maxLines = 0) const {
        std::vector<std::string> out;
        for (const QString& line : breakLines(QString::fromStdString(text), metrics(), width, balanced, maxLines))
            out.push_back(line.toStdString());
        return out;
    }

    QFontMetricsF metrics() const {
        gfx::TextLock held;
        return QFontMetricsF(toQt(font_, held));
    }

    test::UiHarness h;
    Font font_ = Font::systemFont(15);
};

using Lines = std::vector<std::string>;

TEST_F(LineBreakTest, LinesBreakWhereTheUnicodeRulesAllowAndNumbersKeepTheirUnits) {
    struct Case {
        std::string text;
        std::string fitting;  // what just fits the width
        Lines expected;
    };
    const std::vector<Case> cases = {
        // CJK text breaks between any two characters, the line filled.
        {"右转进入花园路", "右转进入花园路", {"右转进入花园路"}},
        {"前方路口右转进入花园路", "前方路口右转", {"前方路口右转", "进入花园路"}},
        // Numbers with their units, Latin or Chinese.
        {"全程311米", "全程31", {"全程", "311米"}},
        {"距离约1.1公里", "距离约1.1公", {"距离约", "1.1公里"}},
        {"全程步行5分钟", "全程步行5分", {"全程步行", "5分钟"}},
        {"公交52路", "公交5", {"公交", "52路"}},
        {"收藏时间:2026-12-24 23:56:42 长度:12km", "收藏时间:2026-12-24 23:56:42 长度:",
         {"收藏时间:2026-12-24 23:56:42", "长度:12km"}},
        {"沿中轴路行驶1.6km，右转", "沿中轴路行驶1.6k", {"沿中轴路行驶", "1.6km，右转"}},
        // Closing punctuation never starts a line, an opening quote never ends one.
        {"使用感受吧！”", "使用感受吧！", {"使用感受", "吧！”"}},
        {"出发前往“北辰”", "出发前往“", {"出发前", "往“北辰”"}},
        {"您好，欢迎使用", "您好", {"您", "好，", "欢迎", "使用"}},
        // Latin words stay whole and break after their spaces.
        {"go 1234567 now", "go 12345", {"go", "1234567", "now"}},
        {"Hello world", "Hello wor", {"Hello", "world"}},
        {"一行\n两行", "一行两行", {"一行", "两行"}},
        // An empty text and empty paragraphs are lines of their own.
        {"", "一", {""}},
        {"\n一行\n", "一行", {"", "一行", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, fits(c.fitting)), c.expected) << c.text;
}

// What a line cannot end before: a number with its unit or a character, each with the
// closing punctuation after it.
std::string firstPiece(const std::string& line) {
    const QString s = QString::fromStdString(line);
    int n = 0;
    while (n < s.size() && (s[n].isDigit() || s[n] == u'.' || (s[n].unicode() < 0x80 && s[n].isLetter()))) ++n;
    if (n == 0) n = 1;
    while (n < s.size() && QStringLiteral("，。、”！？）").contains(s[n])) ++n;
    return s.left(n).toStdString();
}

TEST_F(LineBreakTest, EveryLineButTheLastIsFilled) {
    font_ = Font::systemFont(14);
    // The around search's hint, 280 points wide: no line ends with room for what follows.
    const std::string hint = "只列出了常用活动，如果没有列出您想要的信息，您可以通过“分类”或者“名称”进行搜索。";
    // A walk step in its bubble's label.
    const std::string step = "沿丰盛里行驶350m，右转进入花园路";
    const struct {
        std::string text;
        double width;
    } cases[] = {{hint, 280}, {step, 130}, {"沿中轴路行驶1.6km，右转进入东篱大街", 130}};
    for (const auto& c : cases) {
        const Lines broken = lines(c.text, c.width);
        ASSERT_GT(broken.size(), 1u) << c.text;
        std::string joined;
        for (size_t i = 0; i < broken.size(); ++i) {
            joined += broken[i];
            const double w = metrics().horizontalAdvance(QString::fromStdString(broken[i]));
            EXPECT_LE(w, c.width) << broken[i];
            if (i + 1 < broken.size())
                EXPECT_GT(metrics().horizontalAdvance(QString::fromStdString(broken[i] + firstPiece(broken[i + 1]))),
                          c.width)
                    << "line " << i << " of " << c.text << ": " << broken[i];
        }
        EXPECT_EQ(joined, c.text);
    }
    const Lines hinted = lines(hint, 280);
    ASSERT_EQ(hinted.size(), 3u);
    EXPECT_NE(hinted[1].substr(hinted[1].size() - std::string("”").size()), "”") << hinted[1];
}

TEST_F(LineBreakTest, AWordWiderThanTheLineBreaksBetweenCharacters) {
    const std::string word = "abcdefghijklmnopqrstuvwxyz";
    const double width = fits("abcdefghij");
    const Lines broken = lines(word, width);
    ASSERT_GT(broken.size(), 2u);
    std::string joined;
    for (const std::string& line : broken) {
        EXPECT_LE(metrics().horizontalAdvance(QString::fromStdString(line)), width) << line;
        joined += line;
    }
    EXPECT_EQ(joined, word);
}

TEST_F(LineBreakTest, ABalancedTitleLeavesNoWordAloneOnItsLastLine) {
    font_ = Font::boldSystemFont(17);
    const std::string title = "“对“峦汐导航”说出使用感受吧！”";
    const double width = 252;  // an alert's title
    const Lines greedy = lines(title, width);
    const Lines even = lines(title, width, true);
    ASSERT_EQ(greedy.size(), 2u);
    ASSERT_EQ(even.size(), 2u) << "as many lines as before";
    EXPECT_EQ(even[0] + even[1], title);
    const auto characters = [](const std::string& s) { return QString::fromStdString(s).toUcs4().size(); };
    EXPECT_GE(characters(even[1]), 6) << even[0] << " / " << even[1];
    EXPECT_LE(metrics().horizontalAdvance(QString::fromStdString(even[0])), width);
}

// The ink of the lower half of r on screen, from its leftmost to its rightmost dark pixel.
double inkWidthOfLowerHalf(const Image& shot, const Rect& r) {
    int left = -1, right = -1;
    for (int y = int((r.origin.y + r.size.height / 2) * 2); y < int((r.origin.y + r.size.height) * 2); ++y)
        for (int x = int(r.origin.x * 2); x < int((r.origin.x + r.size.width) * 2); ++x) {
            const Color c = colorAt(shot, x, y);
            if ((c.r + c.g + c.b) / 3 >= 0.4f) continue;
            if (left < 0 || x < left) left = x;
            right = std::max(right, x);
        }
    return left < 0 ? 0 : (right - left + 1) / 2.0;
}

TEST_F(LineBreakTest, ACentredTitleIsDrawnInEvenLines) {
    View& root = h.startPlainScreen();
    auto title = std::make_shared<Label>(Rect(34, 100, 252, 44));
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    title->setNumberOfLines(0);
    title->setText("“对“峦汐导航”说出使用感受吧！”");
    root.addSubview(title);
    ASSERT_NEAR(title->sizeThatFits({252, 0}).height, 2 * title->font().lineHeight(), 1) << "two lines";
    // "吧！”" alone would be about three glyphs wide.
    EXPECT_GT(inkWidthOfLowerHalf(h.screenshot(), Rect(34, 120, 252, 44)), 6 * 17);
}

TEST_F(LineBreakTest, ACutLineEndsWithTheWholeCharactersThatFitBeforeTheEllipsis) {
    const QFontMetricsF m = metrics();
    struct Case {
        std::string text;
        std::string kept;  // what fits before "…"
    };
    const std::vector<Case> cases = {
        {"夜3路(夜班车,城南-城北)", "夜3路(夜"},
        {"北辰站(52路,603路,夜3路)", "北辰站(52路"},
        {"首末班(5:30-23:00)", "首末班(5:"},
    };
    for (const Case& c : cases) {
        const double width = m.horizontalAdvance(QString::fromStdString(c.kept) + QStringLiteral("…")) + 0.5;
        EXPECT_EQ(elideLine(QString::fromStdString(c.text), m, width).toStdString(), c.kept + "…") << c.text;
    }
    EXPECT_EQ(elideLine(QStringLiteral("短"), m, 100), QStringLiteral("短")) << "a line that fits stays whole";
    EXPECT_TRUE(elideLine(QStringLiteral("短句"), m, 2).isEmpty()) << "not even the ellipsis fits";
}

// A one-line label keeps every word that fits before its room's end, then "…": the
// words after a space are cut, not dropped. With a kept end (a row's count), the count
// follows whole.
TEST_F(LineBreakTest, AOneLineLabelThatDoesNotFitEndsInAnEllipsisAtItsRoomsEnd) {
    View& root = h.startPlainScreen();
    const std::string name = "工作单位'; DROP TABLE x;-- Office超长分组名称测试一二三四五";
    const std::string beforeSpace = "工作单位'; DROP TABLE x;--";
    auto label = std::make_shared<Label>(Rect(40, 100, 250, 30));
    label->setFont(font_);
    root.addSubview(label);
    const QFontMetricsF m = metrics();
    const double width = label->bounds().size.width;
    ASSERT_GT(m.horizontalAdvance(QString::fromStdString(name)), width) << "the case's name must not fit";
    ASSERT_LT(m.horizontalAdvance(QString::fromStdString(beforeSpace + " Off…(1)")), width) << "room after the space";
    const std::string ellipsis = "…";
    struct Case {
        const char* what;
        std::string end;  // kept whole after the cut
    };
    for (const Case& c : {Case{"alone", ""}, Case{"with its count", "(1)"}, Case{"default group", "(默认12)"}}) {
        SCOPED_TRACE(c.what);
        if (c.end.empty()) label->setText(name);
        else label->setText_keepingEnd(name, c.end);
        EXPECT_EQ(label->textValue(), name + c.end) << "the text stays whole";
        const std::vector<std::string> shown = label->lines();
        ASSERT_EQ(shown.size(), 1u);
        const std::string& line = shown[0];
        ASSERT_GE(line.size(), ellipsis.size() + c.end.size());
        const std::string kept = line.substr(0, line.size() - ellipsis.size() - c.end.size());
        EXPECT_EQ(line.substr(kept.size()), ellipsis + c.end) << line;
        EXPECT_EQ(name.substr(0, kept.size()), kept) << "a run of the name from its start";
        if (m.horizontalAdvance(QString::fromStdString(beforeSpace + " O" + ellipsis + c.end)) <= width)
            EXPECT_GT(kept.size(), beforeSpace.size() + 1) << "words after the space kept: " << line;
        EXPECT_LE(m.horizontalAdvance(QString::fromStdString(line)), width);
        // One more character of the name would not have fitted.
        const std::string more = name.substr(0, kept.size() + (static_cast<unsigned char>(name[kept.size()]) < 0x80 ? 1 : 3));
        EXPECT_GT(m.horizontalAdvance(QString::fromStdString(more + ellipsis + c.end)), width) << line;
    }
    // What fits stays as it is, its end too; a text set plainly afterwards keeps no end.
    label->setText_keepingEnd("家", "(默认3)");
    EXPECT_EQ(label->lines(), (Lines{"家(默认3)"}));
    label->setText(name + "(1)");
    EXPECT_NE(label->lines()[0].substr(label->lines()[0].size() - 3), "(1)") << "the plain text is cut at its end";
    // A narrower row cuts more of the name, never the count.
    label->setText_keepingEnd(name, "(1)");
    label->setFrame(Rect(40, 100, 120, 30));
    ASSERT_EQ(label->lines().size(), 1u);
    EXPECT_EQ(label->lines()[0].substr(label->lines()[0].size() - ellipsis.size() - 3), ellipsis + "(1)");
    EXPECT_LE(m.horizontalAdvance(QString::fromStdString(label->lines()[0])), 120);
}

TEST_F(LineBreakTest, TheLastLineAllowedTakesTheRestAndEndsWithAnEllipsis) {
    const Lines two = lines("第一行 第二行 第三行", fits("第一行"), false, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], "第一行");
    EXPECT_EQ(two[1].substr(two[1].size() - std::string("…").size()), "…");
}

TEST_F(LineBreakTest, TextIsMeasuredAsItIsBroken) {
    // Broken between "31" and "1米", the first line would be the widest.
    const Size size = font_.sizeOfText("全程311米", fits("全程31"));
    EXPECT_DOUBLE_EQ(size.width, metrics().horizontalAdvance(QStringLiteral("311米")));
    EXPECT_DOUBLE_EQ(size.height, 2 * font_.lineHeight());
}

}  // namespace
}  // namespace pellox::ui
