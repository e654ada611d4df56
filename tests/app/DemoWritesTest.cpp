// What the demos count as written is what reached the disk: a full disk is no written
// timeline, no picture and no spoken prompt, and leaves no empty file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo/DemoPicture.h"
#include "demo/DemoPrompts.h"
#include "demo/DriveTimeline.h"
#include "platform/audio/Wav.h"
#include "edbfixture/TempFolder.h"
#include "support/disk/FullDiskAfter.h"

namespace {

// The bytes run 0, 138, 25 and on (steps of 138 modulo 251), so the picture is not one flat
// colour.
pellox::gfx::Image picture(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7919 % 251);
    return pellox::gfx::Image::fromPremultiplied(width, height, std::move(pixels));
}

TEST(DemoWrites, ATimelineOnAFullDiskCountsNoLine) {
    DriveTimeline timeline;
    // /dev/full opens normally and refuses each write for lack of space, so a successful open()
    // proves nothing. The count is read before close(): a line counts only once its write has gone
    // through.
    ASSERT_TRUE(timeline.open("/dev/full"));
    timeline.add(0, "guidance_started", 0);
    timeline.add(1000, "arrival", 0);
    EXPECT_EQ(timeline.lines(), 0u);

    edbfixture::TempFolder folder;
    DriveTimeline good;
    ASSERT_TRUE(good.open(folder.file("timeline.jsonl")));
    good.add(0, "guidance_started", 0);
    EXPECT_EQ(good.lines(), 1u);
    EXPECT_TRUE(good.close());
}

TEST(DemoWrites, ATimelineThatLostLinesIsNotWholeAndOneWithoutLinesLeavesNoFile) {
    edbfixture::TempFolder folder;
    {
        DriveTimeline timeline;
        ASSERT_TRUE(timeline.open(folder.file("cut.jsonl")));
        // The limit must fall between the first line and the tenth, since some have to land and
        // some get lost. Declared after the timeline, it still holds when close() runs.
        FullDiskAfter full(300);
        for (int i = 0; i < 10; ++i) timeline.add(i * 1000, "guide_point", 0);
        EXPECT_GT(timeline.lines(), 0u);
        EXPECT_GT(timeline.lost(), 0u);
        EXPECT_FALSE(timeline.close());
    }
    {
        DriveTimeline timeline;
        ASSERT_TRUE(timeline.open(folder.file("none.jsonl")));
        FullDiskAfter full(0);
        timeline.add(0, "guidance_started", 0);
        EXPECT_FALSE(timeline.close());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.jsonl")));
    // No line is added here, so close() reports failure for an empty timeline even without a
    // failed write.
    DriveTimeline device;
    ASSERT_TRUE(device.open("/dev/full"));
    EXPECT_FALSE(device.close());
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "only a file of ours is removed";
}

// Pictures small and large: a write the disk did not take whole fails and leaves nothing.
TEST(DemoWrites, APictureTheDiskDidNotTakeWholeFailsAndLeavesNoFile) {
    edbfixture::TempFolder folder;
    for (const int side : {8, 200}) {
        SCOPED_TRACE(side);
        const std::string path = folder.file("p" + std::to_string(side) + ".png");
        {
            // A PNG needs at least 45 bytes for its signature, IHDR and IEND (8 + 25 + 12), so 40
            // cuts off either size. The limit ends with the block, and the same path then takes
            // the picture whole.
            FullDiskAfter full(40);
            EXPECT_FALSE(demo::writePicture(picture(side, side), path));
        }
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(demo::writePicture(picture(side, side), path));
        EXPECT_EQ(pellox::gfx::Image::fromFile(path).pixelWidth(), side);
    }
    EXPECT_FALSE(demo::writePicture(picture(8, 8), folder.file("no/such/folder.png")));
}

TEST(DemoWrites, AWavFileWithoutSamplesIsNotAPromptSpoken) {
    edbfixture::TempFolder folder;
    // Each stream is a temporary that closes with its statement, so the bytes are in the file
    // before the folder is scanned.
    std::ofstream(folder.file("0001.wav"));                                  // the write failed at once
    std::ofstream(folder.file("0002.wav")) << std::string(44, 'h');          // a header only
    const auto header = pellox::audio::makeWavHeader(pellox::audio::kPromptFormat, 320);
    const std::string head(header.begin(), header.end());
    std::ofstream(folder.file("0003.wav")) << head << std::string(320, 's');  // a prompt
    // The header is made for 320 and only 100 follow: having some samples is not enough to be
    // listed.
    std::ofstream(folder.file("0004.wav")) << head << std::string(100, 's');  // cut by a full disk
    std::ofstream(folder.file("0005.wav")) << std::string(44 + 320, 's');    // no header
    const auto files = demo::wavFiles(folder.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "0003.wav");
    // Two of the four rejected files are deleted, so being left out of the list does not by itself
    // mean removal.
    EXPECT_EQ(demo::dropEmptyWavs(folder.path()), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder.file("0001.wav")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("0003.wav")));
}

}  // namespace
