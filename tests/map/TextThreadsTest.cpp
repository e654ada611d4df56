// Label atlases made on worker threads (as the parse thread makes them) while the main
// thread measures, lays out and paints the interface's text, over and over: every atlas,
// every size and every picture comes out as when each is made alone. Runs in both
// sanitizer builds; a crash or a changed pixel means two threads met in Qt's text code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LabelsTestEnv.h"
#include "map/labels/PointGraphicData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/text/TextLayout.h"

namespace {

// CJK, Latin, digits, letters only other fonts have (fallback engines) and one that no
// font has (a box).
const std::vector<std::string> kTexts = {
    "迎宾大街", "安和酒家", "G5 京昆高速", "Main Street 12", "一号楼二号院东门", "★ ΩЖ ℃", "北京西站 😀", "五道口",
};

// An atlas's input: items of several sizes and colours, every text once.
std::unique_ptr<PointGraphicData> layerFor(size_t variant) {
    auto layer = std::make_unique<PointGraphicData>();
    for (size_t i = 0; i < kTexts.size(); ++i) {
        const std::string& text = kTexts[(i + variant) % kTexts.size()];
        auto item = labeltest::textItem(text, 0xC000, RectF{});
        item->bIsDispText = true;
        item->stFontInf.iFontW = static_cast<int32_t>(12 + (i * 3 + variant) % 16);
        item->stFontColorInf.iForeColor = static_cast<int32_t>(0x202020 + 0x1F0000 * ((i + variant) % 5));
        layer->arTxtData.push_back(item);
    }
    layer->analysis();
    return layer;
}

// What the main thread makes of one text: its sizes and a picture of it drawn in one
// line, wrapped and through a text layout with a selection and an underline.
struct MainText {
    pellox::gfx::Size line, wrapped, laidOut;
    pellox::gfx::Rect caret;
    std::vector<uint8_t> picture;

    bool operator==(const MainText&) const = default;
};

MainText mainText(size_t variant) {
    using namespace pellox::ui;
    const std::string& text = kTexts[variant % kTexts.size()];
    const Font font = variant % 2 ? Font::boldSystemFont(13 + variant % 9) : Font::systemFont(11 + variant % 11);
    MainText out;
    out.line = font.sizeOfText(text);
    out.wrapped = font.sizeOfText(text, 60);
    const TextLayout layout(text, font, 70);
    out.laidOut = layout.size();
    out.caret = layout.caretRect(3);
    const Image picture = imageDrawn({160, 90}, 2.0, [&](Canvas& c) {
        c.drawText(text, Rect(0, 0, 160, 24), font, blackColor());
        c.drawText(text, Rect(0, 24, 50, 40), font, Color::rgb(0x3050A0), TextAlignment::Center, 0);
        layout.draw(c, Point{0, 64}, blackColor(), TextRange{0, 2}, TextRange{2, 2});
    });
    const uint8_t* px = picture.pixels();
    out.picture.assign(px, px + static_cast<size_t>(picture.pixelWidth()) * picture.pixelHeight() * 4);
    return out;
}

class TextThreadsTest : public labeltest::LabelsSuite {};

TEST_F(TextThreadsTest, AtlasesOnWorkersAndTheMainThreadsTextComeOutAsWhenMadeAlone) {
    constexpr size_t kVariants = 6;
    constexpr int kWorkers = 2;
    constexpr int kRounds = 12;  // atlases each worker makes of each variant
    std::vector<std::vector<uint16_t>> atlases;
    std::vector<MainText> texts;
    for (size_t v = 0; v < kVariants; ++v) {
        atlases.push_back(layerFor(v)->textureData);
        ASSERT_FALSE(atlases.back().empty());
        texts.push_back(mainText(v));
    }

    std::atomic<int> running{kWorkers};
    std::atomic<int> wrongAtlases{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                for (size_t v = 0; v < kVariants; ++v) {
                    const size_t variant = (v + static_cast<size_t>(w)) % kVariants;
                    if (layerFor(variant)->textureData != atlases[variant]) ++wrongAtlases;
                }
            }
            --running;
        });
    }
    int wrongTexts = 0, made = 0;
    // At least one pass over every variant, and on until the workers are done.
    for (size_t v = 0; v < kVariants || running.load() > 0; ++v, ++made) {
        if (!(mainText(v % kVariants) == texts[v % kVariants])) ++wrongTexts;
    }
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(wrongAtlases.load(), 0) << "of " << kWorkers * kRounds * kVariants << " atlases";
    EXPECT_EQ(wrongTexts, 0) << "of " << made << " texts on the main thread";
}

}  // namespace
