/*
 * Plays small generated WAV files into a fake output and checks which samples arrived and how the
 * end was told. Creating a player checks the WAV data, preparing or playing opens the output, and
 * the samples are then written in the background, so the tests wait for the output or the delegate
 * before they read results. A play that runs out or fails on the way is reported to the delegate
 * once, while a refused start and a stop are not reported. The fake output can refuse to open,
 * fail a write or hold one at its gate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "support/audio/FakeAudioOutput.h"
#include "platform/audio/Wav.h"
#include "support/wait/WaitFor.h"

using namespace pellox::audio;
using pellox::test::FakeAudioOutput;

namespace {

// Samples 0, 1, 2, ... so that any piece shows where it came from.
AudioPlayer::Bytes wavOf(size_t samples) {
    auto header = makeWavHeader(kPromptFormat, uint32_t(samples * 2));
    auto bytes = std::make_shared<std::vector<uint8_t>>(header.begin(), header.end());
    for (size_t i = 0; i < samples; ++i) {
        // Samples are 16 bits with the low byte first: sample 258 becomes the bytes 2 and 1.
        bytes->push_back(uint8_t(i));
        bytes->push_back(uint8_t(i >> 8));
    }
    return bytes;
}

std::vector<uint8_t> samplesOf(const AudioPlayer::Bytes& wav, size_t fromSample = 0) {
    // Skips the 44 bytes of header and two bytes for each sample left out, so starting at sample
    // 12000 skips 24044 bytes.
    return std::vector<uint8_t>(wav->begin() + 44 + long(fromSample * 2), wav->end());
}

class Delegate : public AudioPlayerDelegate {
  public:
    void audioPlayerDidFinishPlaying_successfully(AudioPlayer* player, bool ok) override {
        // Before the count: a test that waits on the count then reads what was reported.
        lastOk = ok;
        calls++;
        if (onFinish) onFinish(player);
    }
    // Atomic because the player reports from its own thread while the test reads.
    std::atomic<int> calls{0};
    std::atomic<bool> lastOk{false};
    std::function<void(AudioPlayer*)> onFinish;
};

class AudioPlayerTest : public ::testing::Test {
  protected:
    // Fixture members outlive the players, which are locals of the tests, so a player never
    // reports to a delegate that is gone.
    std::shared_ptr<FakeAudioOutput> output = std::make_shared<FakeAudioOutput>();
    Delegate delegate;
};

TEST_F(AudioPlayerTest, PlaysTheSamplesAndReportsTheEndOnce) {
    auto wav = wavOf(8000);  // 0.5 s, several pieces
    auto player = AudioPlayer::create(wav, &delegate, output);
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(0.5, player->duration());
    ASSERT_TRUE(player->prepareToPlay());
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(output->waitForEnded(1));
    // The end of the stream and the call to the delegate are separate events, so each has its own
    // wait.
    ASSERT_TRUE(pellox::test::waitFor([&] { return delegate.calls >= 1; }));
    EXPECT_TRUE(delegate.lastOk);
    auto ended = output->ended();
    ASSERT_EQ(1u, ended.size());
    EXPECT_TRUE(ended[0].finished);
    EXPECT_EQ(kPromptFormat, ended[0].format);
    EXPECT_EQ(samplesOf(wav), ended[0].pcm);
    EXPECT_FALSE(player->isPlaying());
    // Releasing a player that has finished must not report the end a second time.
    player.reset();
    EXPECT_EQ(1, delegate.calls);
}

TEST_F(AudioPlayerTest, PlaysFromTheCurrentTime) {
    auto wav = wavOf(16000);
    auto player = AudioPlayer::create(wav, &delegate, output);
    ASSERT_TRUE(player);
    // At 16000 samples a second, 0.75 s is sample 12000, which is where the output must begin.
    player->setCurrentTime(0.75);
    EXPECT_DOUBLE_EQ(0.75, player->currentTime());
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(output->waitForEnded(1));
    EXPECT_EQ(samplesOf(wav, 12000), output->ended()[0].pcm);
}

TEST_F(AudioPlayerTest, RefusesWhatItCannotPlay) {
    EXPECT_FALSE(AudioPlayer::create(nullptr, &delegate, output));
    auto notWav = std::make_shared<std::vector<uint8_t>>(100, 7);
    EXPECT_FALSE(AudioPlayer::create(notWav, &delegate, output));

    output->refuseOpen = [](int) { return true; };
    auto player = AudioPlayer::create(wavOf(100), &delegate, output);
    // The output is not opened by create, so a refusing one shows only in prepareToPlay and play.
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->prepareToPlay());
    EXPECT_FALSE(player->play());
    player.reset();
    EXPECT_EQ(0, delegate.calls);
}

TEST_F(AudioPlayerTest, AnOutputFailingOnTheWayEndsThePlayUnsuccessfully) {
    output->failWrite = [](int) { return true; };
    auto player = AudioPlayer::create(wavOf(8000), &delegate, output);
    // The output opens, so play itself succeeds; the failing write can be told only later, through
    // the delegate.
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(pellox::test::waitFor([&] { return delegate.calls >= 1; }));
    EXPECT_FALSE(delegate.lastOk);
    player.reset();
    EXPECT_EQ(1, delegate.calls);
}

TEST_F(AudioPlayerTest, StopCutsAPlayWithoutTheEndCall) {
    // The closed gate holds the first write, so the stop below is sure to meet a play that is
    // still under way.
    output->closeGate();
    auto player = AudioPlayer::create(wavOf(8000), &delegate, output);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(output->waitForGate());
    player->stop();  // the held write returns at once
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(0, delegate.calls);
    // No wait is needed: by the time stop returns, the stream has been ended, and as unfinished.
    ASSERT_EQ(1u, output->ended().size());
    EXPECT_FALSE(output->ended()[0].finished);
}

TEST_F(AudioPlayerTest, TheDelegateMayReleaseThePlayerInItsEndCall) {
    std::unique_ptr<AudioPlayer> player = AudioPlayer::create(wavOf(800), &delegate, output);
    std::atomic<bool> released{false};
    delegate.onFinish = [&](AudioPlayer* p) {
        EXPECT_EQ(player.get(), p);
        // The player is destroyed inside its own call to the delegate, so it must neither wait for
        // the calling thread nor use its members after the call returns.
        player.reset();
        released = true;
    };
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(pellox::test::waitFor([&] { return delegate.calls >= 1; }));
    // The count goes up before onFinish runs, so the first wait may end while the callback is
    // still at work on this test's locals; the second keeps them alive until it is done.
    ASSERT_TRUE(pellox::test::waitFor([&] { return released.load(); }));
}

}  // namespace
