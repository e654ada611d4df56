/*
 * Sends short prompts to a folder of WAV files and to an ALSA device, and checks which of the two
 * is chosen by default. A prompt takes the same path in both: open a stream for a format, write
 * samples in one or more pieces, then finish, and a failure at any step means the prompt was not
 * delivered. The environment variable and the current output belong to the whole process, so the
 * tests that set them clear them again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "platform/audio/AlsaOutput.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Wav.h"
#include "platform/audio/WavFolderOutput.h"
#include "support/disk/FullDiskAfter.h"

namespace fs = std::filesystem;
using namespace pellox::audio;
using edbfixture::TempFolder;

namespace {

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so the caller's check fails and not this
    // helper.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(WavFolderOutput, WritesEachStreamAsTheNextWavFileKeepingOldOnes) {
    TempFolder tmp;
    const std::string folder = (tmp.path() / "nested/out").string();
    fs::create_directories(folder);
    std::ofstream(folder + "/prompt-000001.wav") << "earlier run";
    // The file of the earlier run is already there, so the numbering has to go on at 2 and must
    // not overwrite number 1.
    WavFolderOutput output(folder);

    std::vector<uint8_t> pcm{1, 0, 2, 0, 3, 0, 4, 0};
    for (int i = 0; i < 2; ++i) {
        auto stream = output.open(kPromptFormat);
        ASSERT_TRUE(stream);
        EXPECT_TRUE(stream->write(pcm.data(), 4));
        // The second piece has to follow the first in the same file, with a header whose size
        // covers both; the comparison below runs from the data offset to the end of the file.
        EXPECT_TRUE(stream->write(pcm.data() + 4, 4));
        EXPECT_TRUE(stream->finish());
    }
    auto kept = readFile(folder + "/prompt-000001.wav");
    EXPECT_EQ("earlier run", std::string(kept.begin(), kept.end()));
    for (const char* name : {"prompt-000002.wav", "prompt-000003.wav"}) {
        auto bytes = readFile(folder + "/" + name);
        WavInfo info;
        ASSERT_TRUE(parseWav(bytes.data(), bytes.size(), info)) << name;
        EXPECT_EQ(kPromptFormat, info.format);
        EXPECT_EQ(pcm, std::vector<uint8_t>(bytes.begin() + long(info.dataOffset), bytes.end()));
    }
}

TEST(WavFolderOutput, AFileThatCannotBeWrittenWholeIsRemovedAndTheStreamFails) {
    TempFolder tmp;
    WavFolderOutput output(tmp.path().string());
    const std::vector<uint8_t> pcm(64 * 1024, 1);
    struct Case {
        const char* name;
        rlim_t room;
        size_t samples;
    };
    // Each room is smaller than what the prompt needs, and it runs out at a different point:
    // before the header, within 64 KiB of samples, or near the end, where 100 bytes hold the
    // header but not all 100 bytes of samples after it.
    const Case cases[] = {
        {"no room for the header", 0, 100},
        {"no room for the samples", 20000, pcm.size()},
        {"the samples cut at the end", 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool written = false;
        {
            // The limit and the stream both end with this block, the stream first, so the folder
            // is checked after the stream had its chance to remove the partial file.
            FullDiskAfter full(c.room);
            auto stream = output.open(kPromptFormat);
            written = stream && stream->write(pcm.data(), c.samples) && stream->finish();
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(fs::is_empty(tmp.path()));
    }
    // The failures must not spoil the output: with room again, the same object writes a prompt.
    auto stream = output.open(kPromptFormat);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->write(pcm.data(), 100) && stream->finish());
    EXPECT_FALSE(fs::is_empty(tmp.path()));
}

TEST(WavFolderOutput, CreatesItsFolderAndRefusesOneItCannotMake) {
    TempFolder tmp;
    WavFolderOutput fresh((tmp.path() / "a/b").string());
    auto stream = fresh.open(kPromptFormat);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->finish());
    EXPECT_TRUE(fs::exists(tmp.path() / "a/b/prompt-000001.wav"));

    std::ofstream(tmp.file("file")) << "x";
    // The parent is a plain file, so the folder can never be made. Constructing the output still
    // works, and the refusal shows when a stream is opened.
    WavFolderOutput blocked(tmp.file("file/sub"));
    EXPECT_FALSE(blocked.open(kPromptFormat));
}

TEST(DefaultOutput, TheSettingSendsPromptsToItsFolder) {
    TempFolder tmp;
    setenv(kAudioFolderEnv, tmp.path().c_str(), 1);
    auto output = openDefaultOutput();
    // The variable is needed only while the output is chosen, and left set it would steer later
    // tests.
    unsetenv(kAudioFolderEnv);
    auto* folder = dynamic_cast<WavFolderOutput*>(output.get());
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(tmp.path().string(), folder->folder());
    // The folder named keeps every prompt: the demo counts them all.
    const std::vector<uint8_t> pcm(64, 1);
    // Two prompts more than the default folder would keep, so any removal of old ones would show
    // in the count.
    for (size_t i = 0; i < kPromptsKept + 2; ++i) {
        auto stream = output->open(kPromptFormat);
        ASSERT_TRUE(stream && stream->write(pcm.data(), pcm.size()) && stream->finish());
    }
    EXPECT_EQ(kPromptsKept + 2,
              size_t(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator())));

    setCurrentOutput(output);
    EXPECT_EQ(output, currentOutput());
    // The current output is global and would otherwise keep this test's output beyond the life of
    // its folder.
    setCurrentOutput(nullptr);
}

TEST(DefaultOutput, WithoutTheSettingASoundCardOrElseTheDefaultFolder) {
    unsetenv(kAudioFolderEnv);
    auto output = openDefaultOutput();
    ASSERT_TRUE(output);
    // On a machine with a sound card only the existence of an output can be checked; the folder
    // and its limit apply where the probe finds no card.
    if (!AlsaOutput::probe("default")) {
        auto* folder = dynamic_cast<WavFolderOutput*>(output.get());
        ASSERT_NE(nullptr, folder);
        EXPECT_EQ(defaultAudioFolder(), folder->folder());
        EXPECT_EQ(kPromptsKept, folder->kept());
    }
}

TEST(AlsaOutput, PlaysThroughADeviceAndRefusesAnUnknownOne) {
    EXPECT_FALSE(AlsaOutput::probe("pellox_no_such_device"));
    // ALSA's null device takes samples without a sound card.
    auto output = AlsaOutput::probe("null");
    ASSERT_TRUE(output);
    auto stream = output->open(kPromptFormat);
    ASSERT_TRUE(stream);
    std::vector<uint8_t> silence(3200);
    EXPECT_TRUE(stream->write(silence.data(), silence.size()));
    EXPECT_TRUE(stream->finish());
    // The device answers, yet a format it cannot take gives no stream.
    EXPECT_FALSE(output->open(PcmFormat{1, 16000, 24}));
}

}  // namespace
