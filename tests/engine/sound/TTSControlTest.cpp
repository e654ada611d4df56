/*
 * Drives the speech control from text to PCM, using the bundle's speech resource and a resource
 * folder that belongs to each test. The fixture turns UTF-8 into GBK, synthesises it and keeps the
 * resulting buffer and byte length, which are compared with the samples of the recorded prompts.
 * The tests after the fixture's own build their control themselves, because they need a missing
 * resource, a hand-made PCM buffer or a direct read of the resource.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "SoundTestSupport.h"
#include "engine/sound/TTSControl.h"

using namespace pellox::test;

namespace {

class TTSControlTest : public ::testing::Test {
  protected:
    // TTSC_Init is left to each test, so that a test can put its prompt files in the folder first.
    void SetUp() override {
        folder.addSpeechResource();
        folder.load();
    }
    void TearDown() override { TTSC_Destroy(&control); }

    // Synthesises a UTF-8 text (converted to the queue's GBK) into pcm.
    int synth(const std::string& utf8) {
        std::string gbk = toGbk(utf8);
        return TTSC_Synthesize(&control, gbk.c_str(), &pcm, &length);
    }
    // A null pcm becomes an empty vector, so a text that gives no sound can be compared like the
    // others.
    Bytes pcmBytes() const { return pcm ? Bytes(pcm.get(), pcm.get() + length) : Bytes{}; }

    ResourceFolder folder;
    TTSC_Control control;
    std::unique_ptr<uint8_t[]> pcm;
    uint32_t length = 0;
};

TEST_F(TTSControlTest, RecordedPromptSamplesComeFirstThenTheSpokenText) {
    folder.copyPrompt(12);
    Bytes lead = dataChunk(readFile(folder.res() / "12.wav"));
    ASSERT_GT(lead.size(), 1000u);
    ASSERT_EQ(0, TTSC_Init(&control));

    ASSERT_EQ(0, synth("*12,前方路口右转"));
    ASSERT_GT(length, lead.size() + 16000);  // at least half a second of speech after it
    EXPECT_EQ(0, std::memcmp(pcm.get(), lead.data(), lead.size()));  // the samples only, no header
    EXPECT_GT(rms(pcm.get() + lead.size(), length - lead.size()), 500.0);
    // What remains after the lead is the length of the speech alone. The next text has the same
    // words but no usable lead, so its whole length should come within 3% of this.
    uint32_t speech = length - uint32_t(lead.size());

    // An unknown number adds nothing, and the rest is still spoken.
    ASSERT_EQ(0, synth("*99,前方路口右转"));
    EXPECT_NEAR(double(length), double(speech), speech * 0.03);
}

TEST_F(TTSControlTest, TextsThatSayNothingGiveNoPcm) {
    ASSERT_EQ(0, TTSC_Init(&control));
    for (const char* text : {",,,", "", "*07", "*07,,"}) {  // no 7.wav in this folder
        EXPECT_EQ(0, synth(text)) << text;
        EXPECT_EQ(nullptr, pcm) << text;
        EXPECT_EQ(0u, length) << text;
    }
    // A null text is an error, unlike the empty text above, which succeeds without PCM.
    EXPECT_EQ(-2, TTSC_Synthesize(&control, nullptr, &pcm, &length));
}

TEST_F(TTSControlTest, RecordedPromptFilesOfEveryShape) {
    // The odd size leaves half a sample at the end, so 1000 of the 1001 bytes are expected back.
    // The pattern starts 0, 7, 14, so it cannot be taken for a RIFF header.
    Bytes raw(1001);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7);
    Bytes big = toneWav(1234, 150000);  // 300000 bytes, beyond the first buffer
    folder.writePrompt(1, raw);
    folder.writePrompt(2, big);
    folder.writePrompt(3, toneWav(99, 500, pellox::audio::PcmFormat{1, 22050, 16}));
    folder.writePrompt(4, Bytes{'R', 'I', 'F', 'F', 1, 2});
    folder.writePrompt(5, toneWav(55, 10));
    ASSERT_EQ(0, TTSC_Init(&control));
    struct Case {
        const char* text;
        Bytes expected;
    } cases[] = {
        {"*01", Bytes(raw.begin(), raw.end() - 1)},  // whole samples of a headerless file
        {"*02", dataChunk(big)},                     // the buffer grows to hold it
        {"*03", {}},                                 // another sample rate: left out
        {"*04", {}},                                 // a broken WAV: left out
        {"*5", dataChunk(toneWav(55, 10))},          // one digit read, nothing past the text
        {"*05", dataChunk(toneWav(55, 10))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(0, synth(c.text)) << c.text;
        EXPECT_EQ(c.expected, pcmBytes()) << c.text;
    }
}

TEST(TTSControlResource, MissingSpeechResourceFailsUntilItAppears) {
    ResourceFolder folder;
    folder.load();
    TTSC_Control control;
    std::unique_ptr<uint8_t[]> pcm;
    uint32_t length = 0;
    EXPECT_EQ(-1, TTSC_Init(&control));
    std::string text = toGbk("前方");
    EXPECT_EQ(-1, TTSC_Synthesize(&control, text.c_str(), &pcm, &length));
    EXPECT_EQ(nullptr, pcm);

    folder.addSpeechResource();
    // TTSC_Init is not called again after its failure: the synthesis itself picks up the resource
    // once the file is there.
    EXPECT_EQ(0, TTSC_Synthesize(&control, text.c_str(), &pcm, &length));
    EXPECT_NE(nullptr, pcm);
    EXPECT_GT(length, 8000u);
    TTSC_Destroy(&control);
}

TEST(TTSControlPcm, TheBufferGrowsInWholeStepsKeepingItsSamples) {
    // The buffer starts at 256000 bytes and grows in steps of 64000, by the missing bytes / 64000
    // + 1 steps. For 256000 + 130000 the shortfall is 130000, which gives 2 + 1 = 3 steps and
    // 256000 + 192000 = 448000.
    struct Case {
        uint32_t length, add, capacity;
    } cases[] = {
        {0, 256000, 256000},       // fits
        {255000, 2000, 320000},    // one step
        {256000, 64000, 384000},   // a whole step short: one more than needed
        {256000, 130000, 448000},  // three steps
        {100, 0, 256000},
    };
    for (const auto& c : cases) {
        TTSC_Control control;
        control.pPcm.reset(new uint8_t[TTSC_PCM_START]);
        control.uiPcmCap = TTSC_PCM_START;
        control.uiPcmLen = c.length;
        // Old and new bytes get different values, so the checks on both sides of the seam show
        // that growing kept the old samples and put the new ones right after them.
        std::memset(control.pPcm.get(), 0x5A, c.length);
        Bytes added(c.add, 0xA5);
        ASSERT_EQ(0, TTSC_OnPcm(&control, 0, added.data(), c.add));
        EXPECT_EQ(c.capacity, control.uiPcmCap) << c.length << "+" << c.add;
        ASSERT_EQ(c.length + c.add, control.uiPcmLen);
        // With length 0 there is no old byte, and the unsigned length - 1 would wrap to a huge
        // index.
        if (c.length) {
            EXPECT_EQ(0x5A, control.pPcm[c.length - 1]);
        }
        if (c.add) {
            EXPECT_EQ(0xA5, control.pPcm[c.length + c.add - 1]);
        }
    }
    // A control that has not been given a buffer refuses samples, as does a null control.
    TTSC_Control empty;
    uint8_t byte = 0;
    EXPECT_EQ(TTSC_PCM_REFUSED, TTSC_OnPcm(nullptr, 0, &byte, 1));
    EXPECT_EQ(TTSC_PCM_REFUSED, TTSC_OnPcm(&empty, 0, &byte, 1));
}

TEST(TTSControlRead, ReadsTheResourceAtAnOffset) {
    ResourceFolder folder;
    folder.addSpeechResource();
    folder.load();
    TTSC_Control control;
    ASSERT_EQ(0, TTSC_Init(&control));
    char buffer[8] = {};
    // The read answers -1 when it has filled the buffer and 0 when there is no control. It fetches
    // 6 bytes from offset 7 into a zeroed buffer of 8, so the text is terminated for the
    // comparison.
    EXPECT_EQ(-1, TTSC_ReadResource(&control, buffer, 7, 6));
    EXPECT_STREQ("speech", buffer);
    EXPECT_EQ(0, TTSC_ReadResource(nullptr, buffer, 0, 6));
    TTSC_Destroy(&control);
}

}  // namespace
