/*
 * Tests a speech engine with a C interface, from creation with a voice resource to the PCM it
 * hands out, and the resampler that changes the rate of a voice. Text goes in as GBK or UTF-8
 * bytes, and sound comes back in pieces through an output callback, which here gathers the samples
 * so that length, level and peak can be measured. The fixture owns the working memory, the
 * resource text and the collecting object, all of which the engine is given by address. An output
 * function has to be set after creation before anything can be spoken. Most checks compare one
 * utterance with another, since the exact samples are not fixed.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/speech/Resampler.h"
#include "platform/speech/SpeechKit.h"

namespace {

// iconv() moves dst on and lowers outLeft as it writes, so the buffer size less outLeft is the
// length of the result. For the usual six-character prompt, 18 bytes of UTF-8 get a buffer of 40,
// 28 stay unused and 12 remain.
std::string toGbk(const std::string& utf8) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Serves a resource from the string in context. It copies no more than what is left after offset
// and leaves the rest of the buffer as it was; 1 means success, unlike collect(), where 0 does.
int readString(void* context, void* buffer, uint32_t offset, uint32_t length) {
    auto* text = static_cast<std::string*>(context);
    if (offset < text->size())
        std::memcpy(buffer, text->data() + offset, std::min<size_t>(length, text->size() - offset));
    return 1;
}

// Fails every read, to stand for a resource that cannot be loaded.
int refuseRead(void*, void*, uint32_t, uint32_t) {
    return 0;
}

// calls counts from 0, so the default stopAfter of -1 matches no call and everything is accepted.
struct Collected {
    std::vector<int16_t> samples;
    int calls = 0;
    int stopAfter = -1;  // refuse the call with this index
};

// The count is compared before it is raised: with stopAfter at 1, piece 0 is stored, and piece 1
// is refused without its samples being kept. A result other than 0 tells the engine to stop. The
// size comes in bytes, two to a sample.
int collect(void* cbParam, uint32_t, const void* pcm, uint32_t bytes) {
    auto* c = static_cast<Collected*>(cbParam);
    if (c->calls++ == c->stopAfter) return 1;
    const auto* p = static_cast<const int16_t*>(pcm);
    c->samples.insert(c->samples.end(), p, p + bytes / 2);
    return 0;
}

// At 16000 samples a second, 8000 samples are half a second.
double seconds(const Collected& c) {
    return c.samples.size() / 16000.0;
}

// Root mean square, used as the loudness of a whole utterance. An empty one gives 0 and not a
// division by zero.
double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

class SpeechKitTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SPEECHKIT_OK, create(engine, resource)); }
    void TearDown() override {
        // gtest calls TearDown even after a fatal failure in SetUp, when there may be no engine to
        // close.
        if (engine) SpeechKit_Exit(engine);
    }

    // Creates an engine and connects its output, returning the first error met. The pack keeps the
    // address of res and the engine that of out, so callers pass strings that live as long as the
    // engine.
    int create(SpeechKit_Handle& handle, std::string& res) {
        pack.context = &res;
        pack.read = readString;
        int r = SpeechKit_Create(&handle, heap.data(), static_cast<uint32_t>(heap.size()), &out, &pack, 1);
        if (r == SPEECHKIT_OK)
            r = SpeechKit_SetParam(handle, SPEECHKIT_PARAM_OUTPUT_FN, reinterpret_cast<intptr_t>(&collect));
        return r;
    }

    int speak(const std::string& text) {
        // Emptied in place, because the engine was given the address of this very object when it
        // was created.
        out = Collected{};
        return SpeechKit_SynthText(engine, text.data(), static_cast<uint32_t>(text.size()));
    }

    std::string resource = "pellox-speech 1\nvoice cmn\n";
    std::vector<uint8_t> heap = std::vector<uint8_t>(128000);
    SpeechKit_ResPack pack;
    SpeechKit_Handle engine = nullptr;
    Collected out;
};

// No code page is set at first, so this also shows that GBK is the default. The same sentence in
// UTF-8 must last as long within 2 percent; bytes read in the wrong code page would hardly do so.
TEST_F(SpeechKitTest, SpeaksGbkTextAsSixteenKilohertzPcmInPieces) {
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    EXPECT_GT(out.calls, 1);  // delivered while it is synthesised, not at the end only
    EXPECT_GT(seconds(out), 0.8);
    EXPECT_LT(seconds(out), 5.0);
    EXPECT_GT(rms(out.samples), 500.0);
    // Kept now, since the next speak() clears the samples.
    double gbkSeconds = seconds(out);

    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_CODEPAGE, SPEECHKIT_CODEPAGE_UTF8));
    ASSERT_EQ(SPEECHKIT_OK, speak("前方路口右转"));
    EXPECT_NEAR(seconds(out), gbkSeconds, gbkSeconds * 0.02);
}

TEST_F(SpeechKitTest, ReadsMarkedTextWithoutItsMarks) {
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    double plain = seconds(out);
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方[=路口]右转")));
    // Read with its marks the text runs about a quarter longer.
    EXPECT_NEAR(seconds(out), plain, plain * 0.08);
}

TEST_F(SpeechKitTest, ParametersWithAnEquivalentChangeTheVoice) {
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    double normalSeconds = seconds(out);
    double normalLevel = rms(out.samples);

    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_SPEED, 32767));
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    EXPECT_LT(seconds(out), normalSeconds * 0.75);
    // Back to the normal rate, so that the levels below are compared at the same speed as the
    // first utterance.
    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_SPEED, 0));

    // Half way down the lower range must be clearly quieter; the lowest value, -32768, must be
    // silence, hence an RMS below 1.
    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_VOLUME, -16384));
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    EXPECT_LT(rms(out.samples), normalLevel * 0.7);
    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_VOLUME, -32768));
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    EXPECT_LT(rms(out.samples), 1.0);
}

// At the loudest volume (the one the sound manager sets) a prompt keeps clear of full
// scale, and is still loud.
TEST_F(SpeechKitTest, TheLoudestPromptsLeaveHeadroom) {
    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_VOLUME, 32767));
    for (const char* text : {"欢迎使用导航,前方路口右转", "前方路口右转", "前方有测速照相，限速六十公里"}) {
        ASSERT_EQ(SPEECHKIT_OK, speak(toGbk(text)));
        int peak = 0;
        for (int16_t v : out.samples) peak = std::max(peak, std::abs(int(v)));
        // Full scale is 32767, and 1 dB below it is 32767 * 10^(-1/20), about 29204. The lower
        // bound, 16384, is half of full scale.
        EXPECT_LE(peak, 29204) << text;  // -1 dBFS
        EXPECT_GE(peak, 16384) << text;  // -6 dBFS
    }
}

// Callers may set options this engine has no counterpart for, even an unknown id such as 4242, and
// still get OK. Options it does act on are checked: 40000 and -40000 lie outside the signed 16-bit
// range.
TEST_F(SpeechKitTest, ParametersWithoutEquivalentAreAcceptedAndBadValuesRefused) {
    for (uint32_t id : {SPEECHKIT_PARAM_INPUT_MODE, SPEECHKIT_PARAM_TEXT_MARKS,
                        SPEECHKIT_PARAM_READ_DIGIT_ONE, SPEECHKIT_PARAM_NAV_STYLE, 4242u})
        EXPECT_EQ(SPEECHKIT_OK, SpeechKit_SetParam(engine, id, 1)) << id;
    EXPECT_EQ(SPEECHKIT_ERR_PARAM, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_CODEPAGE, 1252));
    EXPECT_EQ(SPEECHKIT_ERR_PARAM, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_VOLUME, 40000));
    EXPECT_EQ(SPEECHKIT_ERR_PARAM, SpeechKit_SetParam(engine, SPEECHKIT_PARAM_SPEED, -40000));
}

TEST_F(SpeechKitTest, BadTextAndHandlesAreErrors) {
    // A GBK trail byte is never below 0x40, so the space cannot complete the character. Blank
    // text, in contrast, is no error and simply gives no sound.
    EXPECT_EQ(SPEECHKIT_ERR_TEXT, speak("\x81\x20"));  // a GBK lead byte without its trail
    EXPECT_EQ(SPEECHKIT_ERR_ARGUMENT, SpeechKit_SynthText(engine, nullptr, 4));
    EXPECT_EQ(SPEECHKIT_OK, speak(" \t "));
    EXPECT_TRUE(out.samples.empty());
    EXPECT_EQ(SPEECHKIT_ERR_HANDLE, SpeechKit_SynthText(nullptr, "a", 1));
    EXPECT_EQ(SPEECHKIT_ERR_HANDLE, SpeechKit_SetParam(nullptr, SPEECHKIT_PARAM_VOLUME, 0));

    SpeechKit_Handle second = nullptr;
    // Created directly and not through create(), which would also set the output function whose
    // absence is tested next.
    ASSERT_EQ(SPEECHKIT_OK, SpeechKit_Create(&second, heap.data(), 128000, &out, &pack, 1));
    EXPECT_EQ(SPEECHKIT_ERR_ARGUMENT, SpeechKit_SynthText(second, "a", 1));  // no output function
    EXPECT_EQ(SPEECHKIT_OK, SpeechKit_Exit(second));
    // A handle that has been closed must be recognised as such and not closed again.
    EXPECT_EQ(SPEECHKIT_ERR_HANDLE, SpeechKit_Exit(second));
}

TEST_F(SpeechKitTest, AnOutputThatRefusesStopsThePieceAndTheNextSpeaksWhole) {
    ASSERT_EQ(SPEECHKIT_OK, speak(toGbk("前方路口右转")));
    size_t whole = out.samples.size();
    out = Collected{};
    // The first piece is accepted and the second refused. The engine is called directly below
    // because speak() would replace out and lose this setting.
    out.stopAfter = 1;
    std::string text = toGbk("前方路口右转");
    EXPECT_EQ(SPEECHKIT_ERR_ABORTED,
              SpeechKit_SynthText(engine, text.data(), static_cast<uint32_t>(text.size())));
    EXPECT_LT(out.samples.size(), whole / 2);
    // speak() clears stopAfter, so this run is heard to its end. Its length shows that nothing of
    // the stopped utterance is left over or missing.
    ASSERT_EQ(SPEECHKIT_OK, speak(text));
    EXPECT_NEAR(double(out.samples.size()), double(whole), whole * 0.02);
}

// Each case breaks one thing and expects its own error. A voice name with path characters counts
// as a bad resource, while a well-formed name that does not exist is a missing voice. The valid
// case also shows that CR LF line ends are accepted.
TEST(SpeechKitCreate, RefusesMissingPartsAndForeignResources) {
    std::vector<uint8_t> heap(128000);
    Collected out;
    struct Case {
        const char* name;
        std::string resource;
        SpeechKit_ReadFn read;
        int expected;
    } cases[] = {
        {"valid", "pellox-speech 1\r\nvoice cmn\r\n", readString, SPEECHKIT_OK},
        {"other format", "IRF\x01\x02\x03", readString, SPEECHKIT_ERR_RESOURCE},
        {"no voice line", "pellox-speech 1\n", readString, SPEECHKIT_ERR_RESOURCE},
        {"odd voice name", "pellox-speech 1\nvoice ../x\n", readString, SPEECHKIT_ERR_RESOURCE},
        {"unknown voice", "pellox-speech 1\nvoice zz-none\n", readString, SPEECHKIT_ERR_VOICE},
        {"unreadable", "pellox-speech 1\nvoice cmn\n", refuseRead, SPEECHKIT_ERR_RESOURCE},
    };
    for (auto& c : cases) {
        SpeechKit_ResPack pack;
        pack.context = &c.resource;
        pack.read = c.read;
        SpeechKit_Handle h = nullptr;
        EXPECT_EQ(c.expected, SpeechKit_Create(&h, heap.data(), 128000, &out, &pack, 1)) << c.name;
        // The handle must be set on success and stay null on every failure.
        EXPECT_EQ(c.expected == SPEECHKIT_OK, h != nullptr) << c.name;
        if (h) SpeechKit_Exit(h);
    }
    SpeechKit_ResPack pack;
    std::string res = "pellox-speech 1\nvoice cmn\n";
    pack.context = &res;
    pack.read = readString;
    SpeechKit_Handle h = nullptr;
    // Working memory and at least one resource pack are both required; the two calls leave out one
    // each.
    EXPECT_EQ(SPEECHKIT_ERR_ARGUMENT, SpeechKit_Create(&h, nullptr, 128000, &out, &pack, 1));
    EXPECT_EQ(SPEECHKIT_ERR_ARGUMENT, SpeechKit_Create(&h, heap.data(), 128000, &out, &pack, 0));
}

// A 1 kHz tone at 22050 Hz keeps its pitch and its length at 16000 Hz.
TEST(Resampler, KeepsPitchAndDurationAcrossTheRateChange) {
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(10000 * std::sin(2 * M_PI * 1000 * i / 22050.0));
    pellox::speech::Resampler resampler(22050, 16000);
    ASSERT_TRUE(resampler.valid());
    std::vector<int16_t> all, piece;
    // 22050 is ten times 2205, so the last piece ends exactly at the end of the tone.
    for (size_t at = 0; at < tone.size(); at += 2205) {  // in pieces, as the voice delivers
        ASSERT_TRUE(resampler.process(tone.data() + at, 2205, false, piece));
        all.insert(all.end(), piece.begin(), piece.end());
    }
    // The last call has no input and only the end flag, which lets the resampler hand over what it
    // still holds.
    ASSERT_TRUE(resampler.process(nullptr, 0, true, piece));
    all.insert(all.end(), piece.begin(), piece.end());
    // One second in must be one second out; 16 samples are 1 ms.
    EXPECT_NEAR(double(all.size()), 16000.0, 16.0);
    int crossings = 0;
    // A sine changes sign twice a period, so 14000 samples at 16000 Hz hold 2 * 1000 * 14000 /
    // 16000 = 1750 changes. The first and last 1000 samples are left out to keep the edges of the
    // tone from counting.
    for (size_t i = 1000; i < 15000; ++i) crossings += (all[i - 1] < 0) != (all[i] < 0);
    EXPECT_NEAR(crossings, 2 * 1000 * 14000 / 16000, 4);
}

}  // namespace
