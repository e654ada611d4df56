// The pictures the sample server hands a newcomer at start: its start picture and its
// advertisements, each drawn for the screen below the status bar (and the tall one), and
// drawn as pictures are, not as bands of a colour or two.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ContentServerCase.h"
#include "engine/net/UINetDeal.h"
#include "platform/graphics/Image.h"
#include "userdata/content/Advertisement.h"
#include "userdata/content/ContentService.h"

namespace {

using contenttest::ContentCase;

// Colours of the picture on a grid, four bits a channel, with how often each is met.
std::map<int, int> colours(const pellox::gfx::Image& picture) {
    std::map<int, int> seen;
    for (int y = 0; y < picture.pixelHeight(); y += 8)
        for (int x = 0; x < picture.pixelWidth(); x += 8) {
            const pellox::gfx::Pixel p = picture.pixelAt(x, y);
            ++seen[(p.r >> 4) << 8 | (p.g >> 4) << 4 | p.b >> 4];
        }
    return seen;
}

class SamplePicturesTest : public ContentCase {};

TEST_F(SamplePicturesTest, StartPictureAndAdvertisementsAreDrawnForTheScreen) {
    struct Case {
        const char* path;
        int height;
    };
    const Case cases[] = {
        {"/startpage/640x920.png", 920},       {"/startpage/640x1096.png", 1096},
        {"/content/ads/ad1.png", 920},         {"/content/ads/ad1-tall.png", 1096},
        {"/content/ads/ad2.png", 920},         {"/content/ads/ad2-tall.png", 1096},
        {"/content/ads/ad3.png", 920},         {"/content/ads/ad3-tall.png", 1096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        ASSERT_TRUE(UINetDeal::Instance()->sendRequest_body_returnData(server_.url("http", c.path).c_str(), nullptr,
                                                                       &bytes));
        const pellox::gfx::Image picture = pellox::gfx::Image::fromEncoded(bytes);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelWidth(), 640);
        EXPECT_EQ(picture.pixelHeight(), c.height);
        const std::map<int, int> seen = colours(picture);
        int samples = 0, most = 0;
        for (const auto& [colour, n] : seen) {
            samples += n;
            most = std::max(most, n);
        }
        EXPECT_GE(seen.size(), 60u) << "a picture, not bands of a few colours";
        EXPECT_LT(most, samples * 6 / 10) << "no one colour covers most of it";
    }
}

// The advertisement service names the picture drawn for the screen the phone asks for.
TEST_F(SamplePicturesTest, TheTallScreenGetsTheTallAdvertisement) {
    for (const int screenHeight : {960, 1136}) {
        SCOPED_TRACE(screenHeight);
        pellox::content::ContentLinks links;
        links.screenWidthPx = 640;
        links.screenHeightPx = screenHeight;
        links.screenScale = 2;
        pellox::content::setContentLinks(links);
        // A store of each screen's own: the advertisement is new to both.
        AdvertisementEDB store(dataFile(("ads" + std::to_string(screenHeight)).c_str()));
        AdvertisementManger ads(store, *settings_);
        ASSERT_TRUE(ads.getAdvList());
        const auto stored = store.db_AdvertisementEDB_get_one_allInfo("ad1");
        ASSERT_TRUE(stored);
        const pellox::gfx::Image picture = pellox::gfx::Image::fromEncoded(stored->imageData);
        EXPECT_EQ(picture.pixelHeight(), screenHeight - 40);
    }
    pellox::content::setContentLinks({});
}

}  // namespace
