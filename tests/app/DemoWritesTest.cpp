// What the demos count as written is what reached the disk: a full disk is no written
// timeline, and a WAV file without samples is no spoken prompt.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/DemoPrompts.h"
#include "app/DriveTimeline.h"
#include "edbfixture/TempFolder.h"

namespace {

TEST(DemoWrites, ATimelineOnAFullDiskCountsNoLine) {
    DriveTimeline timeline;
    ASSERT_TRUE(timeline.open("/dev/full"));
    timeline.add(0, "guidance_started", 0);
    timeline.add(1000, "arrival", 0);
    EXPECT_EQ(timeline.lines(), 0u);

    edbfixture::TempFolder folder;
    DriveTimeline good;
    ASSERT_TRUE(good.open(folder.file("timeline.jsonl")));
    good.add(0, "guidance_started", 0);
    EXPECT_EQ(good.lines(), 1u);
}

TEST(DemoWrites, AWavFileWithoutSamplesIsNotAPromptSpoken) {
    edbfixture::TempFolder folder;
    std::ofstream(folder.file("0001.wav"));                                  // the write failed at once
    std::ofstream(folder.file("0002.wav")) << std::string(44, 'h');          // a header only
    std::ofstream(folder.file("0003.wav")) << std::string(44 + 320, 's');    // a prompt
    const auto files = demo::wavFiles(folder.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "0003.wav");
}

}  // namespace
