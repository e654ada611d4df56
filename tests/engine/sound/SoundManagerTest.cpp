#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/sound/SoundManager.h"
#include "platform/audio/AudioOutput.h"
#include "support/audio/FakeAudioOutput.h"
#include "support/wait/WaitFor.h"

using namespace pellox::test;
using namespace std::chrono_literals;

namespace {

tagSM_SoundData_t request(const std::string& utf8, int32_t kind = 2) {
    tagSM_SoundData_t r{};
    r.iFunID = kind;
    std::memcpy(r.acText, utf8.data(), std::min<size_t>(utf8.size(), SM_TEXT_SIZE - 1));
    r.uiTextLen = uint32_t(utf8.size() + 1);
    return r;
}

int play(const std::string& utf8, int32_t kind = 2) {
    auto r = request(utf8, kind);
    return SM_PlaySound(&r);
}

bool idle() {
    return waitFor([] { return SM_IsPlaying() == 0; });
}

// Recorded prompt n is made of samples of value n * 100, so a played stream shows which
// prompt it was by its first sample.
int promptOf(const FakeAudioOutput::Stream& s) {
    return s.pcm.size() < 2 ? 0 : int16_t(s.pcm[0] | (s.pcm[1] << 8)) / 100;
}

std::vector<int> promptsOf(const std::vector<FakeAudioOutput::Stream>& streams) {
    std::vector<int> out;
    for (const auto& s : streams) out.push_back(promptOf(s));
    return out;
}

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.addSpeechResource();
        for (int n = 1; n <= 6; ++n) folder.writePrompt(n, toneWav(int16_t(n * 100), 1600));
        folder.load();
        pellox::audio::setCurrentOutput(output);
        ASSERT_EQ(0, SM_Init());
        ASSERT_EQ(0, SM_StartTask());
    }
    void TearDown() override {
        output->openGate();
        SM_Uninit();
        pellox::audio::setCurrentOutput(nullptr);
    }

    ResourceFolder folder;
    std::shared_ptr<FakeAudioOutput> output = std::make_shared<FakeAudioOutput>();
};

TEST_F(SoundManagerTest, PlaysInArrivalOrderOneAtATime) {
    output->closeGate();
    ASSERT_EQ(0, play("*01"));
    ASSERT_EQ(0, play("*02,左转"));
    ASSERT_EQ(0, play("*03"));
    ASSERT_TRUE(output->waitForGate());
    EXPECT_EQ(1, output->opened());
    EXPECT_EQ(1, SM_IsPlaying());
    output->openGate();
    ASSERT_TRUE(output->waitForEnded(3));
    ASSERT_TRUE(idle());
    auto ended = output->ended();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), promptsOf(ended));
    for (const auto& s : ended) EXPECT_TRUE(s.finished);
    EXPECT_EQ(pellox::audio::kPromptFormat, ended[0].format);
    EXPECT_EQ(3200u, ended[0].pcm.size());
    EXPECT_GT(ended[1].pcm.size(), 3200u + 8000u);  // the lead, then the spoken text
}

TEST_F(SoundManagerTest, ExclusivePromptIsRefusedWhileBusyAndAcceptedWhenIdle) {
    output->closeGate();
    ASSERT_EQ(0, play("*01"));
    ASSERT_TRUE(output->waitForGate());
    EXPECT_EQ(-1, play("*02", SM_KIND_EXCLUSIVE));  // one plays
    ASSERT_EQ(0, play("*03"));
    EXPECT_EQ(-1, play("*04", SM_KIND_EXCLUSIVE));  // one plays and one waits
    output->openGate();
    ASSERT_TRUE(output->waitForEnded(2));
    ASSERT_TRUE(idle());
    ASSERT_EQ(0, play("*05", SM_KIND_EXCLUSIVE));
    ASSERT_TRUE(output->waitForEnded(3));
    EXPECT_EQ((std::vector<int>{1, 3, 5}), promptsOf(output->ended()));
}

TEST_F(SoundManagerTest, CancelRemovesTheWaitingChinesePrompt) {
    output->closeGate();
    ASSERT_EQ(0, play("*01"));
    ASSERT_TRUE(output->waitForGate());
    ASSERT_EQ(0, play("*02,左转"));
    ASSERT_EQ(0, play("*03,前方路口右转"));
    ASSERT_EQ(0, play("*04"));
    // Each cancel tells whether a waiting prompt went.
    bool withdrawn = true;
    EXPECT_EQ(0, SM_CancelSoundTold("*03,前方路口", &withdrawn));  // not equal: stays
    EXPECT_FALSE(withdrawn);
    EXPECT_EQ(0, SM_CancelSoundTold("*03,前方路口右转", &withdrawn));
    EXPECT_TRUE(withdrawn);
    EXPECT_EQ(0, SM_CancelSound(0, 0, 10, 0, "*01"));  // playing: goes on
    EXPECT_EQ(0, SM_CancelSoundTold("*01", &withdrawn));
    EXPECT_FALSE(withdrawn);
    EXPECT_EQ(-2, SM_CancelSound(0, 0, 10, 0, nullptr));
    output->openGate();
    ASSERT_TRUE(output->waitForEnded(3));
    ASSERT_TRUE(idle());
    EXPECT_EQ((std::vector<int>{1, 2, 4}), promptsOf(output->ended()));
}

TEST_F(SoundManagerTest, SwitchedOffRefusesNewPromptsAndHoldsWaitingOnesUntilOn) {
    output->closeGate();
    ASSERT_EQ(0, play("*01"));
    ASSERT_TRUE(output->waitForGate());
    ASSERT_EQ(0, play("*02"));
    ASSERT_EQ(0, SM_Enable(0));
    EXPECT_EQ(-1, play("*03"));
    output->openGate();
    ASSERT_TRUE(output->waitForEnded(1));  // the prompt in progress finishes
    EXPECT_TRUE(output->ended()[0].finished);
    EXPECT_FALSE(waitFor([&] { return output->opened() > 1; }, 100ms));  // no further start
    EXPECT_EQ(1, SM_IsPlaying());                                        // one waits
    ASSERT_EQ(0, SM_Enable(1));
    ASSERT_TRUE(output->waitForEnded(2));
    ASSERT_TRUE(idle());
    EXPECT_EQ((std::vector<int>{1, 2}), promptsOf(output->ended()));
}

TEST_F(SoundManagerTest, ClearDropsWaitingPromptsWhileThePlayingOneGoesOn) {
    output->closeGate();
    ASSERT_EQ(0, play("*01"));
    ASSERT_TRUE(output->waitForGate());
    ASSERT_EQ(0, play("*02"));
    ASSERT_EQ(0, play("*03"));
    EXPECT_EQ(0, SM_ClearSound());
    EXPECT_EQ(1, SM_IsPlaying());
    output->openGate();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(output->waitForEnded(1));
    EXPECT_EQ((std::vector<int>{1}), promptsOf(output->ended()));
}

// Each failed prompt ends exactly once: the next one plays whole and none is lost.
TEST_F(SoundManagerTest, AnOutputThatFailsEndsThePromptAndTheQueueMovesOn) {
    // All four wait before the task starts, so a second end of the first would meet the
    // second while it plays.
    SM_Uninit();
    ASSERT_EQ(0, SM_Init());
    output->refuseOpen = [](int index) { return index == 0; };
    output->failWrite = [](int index) { return index == 1; };
    output->closeGate();
    ASSERT_EQ(0, play("*01"));  // cannot start
    ASSERT_EQ(0, play("*02"));  // fails on the way
    ASSERT_EQ(0, play("*03"));
    ASSERT_EQ(0, play("*04"));
    ASSERT_EQ(0, SM_StartTask());
    ASSERT_TRUE(output->waitForGate());
    output->openGate();
    ASSERT_TRUE(output->waitForEnded(3));
    ASSERT_TRUE(idle());
    auto ended = output->ended();
    ASSERT_EQ(3u, ended.size());
    EXPECT_TRUE(ended[0].pcm.empty());  // prompt 2 wrote nothing
    EXPECT_EQ((std::vector<int>{3, 4}), promptsOf({ended[1], ended[2]}));
    EXPECT_EQ(4, output->opened());
}

TEST_F(SoundManagerTest, RequestsThatCannotBeQueuedAreRefused) {
    EXPECT_EQ(-2, SM_PlaySound(nullptr));
    auto r = request("*01");
    r.iParam2 = 1;
    EXPECT_EQ(-1, SM_PlaySound(&r));
    ASSERT_EQ(0, play(",,,"));  // says nothing: skipped
    ASSERT_EQ(0, play("*06"));
    ASSERT_TRUE(output->waitForEnded(1));
    ASSERT_TRUE(idle());
    EXPECT_EQ((std::vector<int>{6}), promptsOf(output->ended()));
    EXPECT_EQ(0, SM_Init());  // already there: nothing changes
    EXPECT_EQ(0, SM_StartTask());
}

// A process that leaves without the way out while prompts play ends normally (exit code 0):
// it neither aborts nor touches a manager that exit destroyed, and it still stops the sound
// task and joins the player's thread (under the thread sanitizer one left behind fails it).
TEST_F(SoundManagerTest, ProcessExitsNormallyWhilePromptsPlay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            play("*01");
            play("*02");
            waitFor([&] { return output->opened() >= 1; });
            std::error_code ec;
            fs::remove_all(folder.root(), ec);  // exit runs no destructor of this child's folder
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SoundManagerLife, WithoutAManagerEverythingIsRefused) {
    SM_Uninit();
    EXPECT_EQ(-1, play("*01"));
    EXPECT_EQ(0, SM_IsPlaying());
    EXPECT_EQ(-1, SM_Enable(1));
    EXPECT_EQ(-1, SM_CancelSound(0, 0, 0, 0, "*01"));
    EXPECT_EQ(0, SM_ClearSound());
    EXPECT_EQ(-1, SM_StartTask());
}

// No sound card here: the setting's folder receives each prompt as a WAV file.
TEST(SoundManagerLife, SpeaksIntoTheWavFolderOfTheSetting) {
    ResourceFolder folder;
    folder.addSpeechResource();
    folder.copyPrompt(12);
    folder.copyPrompt(15);
    folder.load();
    std::string out = (folder.root() / "played").string();
    setenv(pellox::audio::kAudioFolderEnv, out.c_str(), 1);
    pellox::audio::setCurrentOutput(nullptr);
    ASSERT_EQ(0, SM_Init());
    ASSERT_EQ(0, SM_StartTask());
    ASSERT_EQ(0, play("*12,前方路口右转"));
    ASSERT_EQ(0, play(",,,"));
    ASSERT_EQ(0, play("*15"));
    ASSERT_TRUE(idle());
    SM_Uninit();
    unsetenv(pellox::audio::kAudioFolderEnv);
    pellox::audio::setCurrentOutput(nullptr);

    ASSERT_TRUE(fs::exists(out + "/prompt-000002.wav"));
    EXPECT_FALSE(fs::exists(out + "/prompt-000003.wav"));
    Bytes first = readFile(out + "/prompt-000001.wav");
    pellox::audio::WavInfo info;
    ASSERT_TRUE(pellox::audio::parseWav(first.data(), first.size(), info));
    EXPECT_EQ(pellox::audio::kPromptFormat, info.format);
    Bytes lead = dataChunk(readFile(folder.res() / "12.wav"));
    ASSERT_GT(info.dataBytes, lead.size() + 16000);
    EXPECT_EQ(0, std::memcmp(first.data() + info.dataOffset, lead.data(), lead.size()));
    EXPECT_GT(rms(first.data() + info.dataOffset + lead.size(), info.dataBytes - lead.size()), 500.0);

    EXPECT_EQ(dataChunk(readFile(folder.res() / "15.wav")), dataChunk(readFile(out + "/prompt-000002.wav")));
}

TEST(SoundManagerLife, PromptsAreSkippedWithoutTheSpeechResourceUntilItIsThere) {
    ResourceFolder folder;
    folder.writePrompt(1, toneWav(100, 1600));
    folder.writePrompt(2, toneWav(200, 1600));
    folder.load();
    auto output = std::make_shared<FakeAudioOutput>();
    pellox::audio::setCurrentOutput(output);
    ASSERT_EQ(0, SM_Init());
    ASSERT_EQ(0, SM_StartTask());
    ASSERT_EQ(0, play("*01"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(0, output->opened());
    folder.addSpeechResource();
    ASSERT_EQ(0, play("*02"));
    ASSERT_TRUE(output->waitForEnded(1));
    EXPECT_EQ((std::vector<int>{2}), promptsOf(output->ended()));
    SM_Uninit();
    pellox::audio::setCurrentOutput(nullptr);
}

}  // namespace
