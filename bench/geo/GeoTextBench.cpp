// Code-page conversion against the system's iconv on the same long Chinese text, and the
// cost of offsetting one GPS fix.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/geo/LocationEncode.h"
#include "engine/text/CodePage.h"

namespace {

// The size is tested before each append, so the text ends on a whole paragraph, at 64 KiB or a
// little over, and no UTF-8 sequence is cut in half.
std::string longChineseText() {
    const std::string paragraph =
        "前方三百米右转进入长安街，然后沿建国门内大街直行两公里，"
        "在东单路口左转，前方有电子眼拍照，请减速慢行。目的地在您的右侧，本次导航结束。"
        "Route 2 km, 5 min. ";
    std::string text;
    while (text.size() < 64 * 1024)
        text += paragraph;
    return text;
}

// Built on the first call and kept, so the reference stays valid and every caller sees the same
// length.
const std::string& utf8Text() {
    static const std::string text = longChineseText();
    return text;
}

// UTF-8 -> GBK -> UTF-8 through the code-page functions; returns the GBK size.
size_t ourRoundTrip(const std::string& utf8, std::vector<UPF_WChar>& wide, std::vector<char>& gbk,
                    std::vector<char>& back) {
    const int n = UPF_MultiByteToWideChar(UPF_CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    // Takes exactly the n units written above; explicit lengths are passed throughout, so no step
    // depends on a terminator.
    const int g = UPF_WideCharToMultiByte(UPF_CP_GBK, 0, wide.data(), n, gbk.data(),
                                          static_cast<int>(gbk.size()), nullptr, nullptr);
    // Overwrites the wide buffer, which is free again once the GBK bytes have been made from it.
    const int m = UPF_MultiByteToWideChar(UPF_CP_GBK, 0, gbk.data(), g, wide.data(),
                                          static_cast<int>(wide.size()));
    UPF_WideCharToMultiByte(UPF_CP_UTF8, 0, wide.data(), m, back.data(), static_cast<int>(back.size()),
                            nullptr, nullptr);
    return static_cast<size_t>(g);
}

size_t convert(iconv_t cd, const char* in, size_t len, std::vector<char>& out) {
    // Null arguments put the descriptor back into its initial state, so nothing carries over from
    // the previous iteration's conversion.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inp = const_cast<char*>(in);
    char* outp = out.data();
    size_t outLeft = out.size();
    // iconv advances both pointers and counts down both lengths, so the bytes written are the
    // buffer size less what is left: 100 with 40 left means 60.
    iconv(cd, &inp, &len, &outp, &outLeft);
    return out.size() - outLeft;
}

size_t iconvRoundTrip(iconv_t toGbk, iconv_t toUtf8, const std::string& utf8, std::vector<char>& gbk,
                      std::vector<char>& back) {
    const size_t g = convert(toGbk, utf8.data(), utf8.size(), gbk);
    convert(toUtf8, gbk.data(), g, back);
    return g;
}

// Sized from the UTF-8 text, the longest of the forms: a Chinese character here takes three bytes
// in UTF-8, two in GBK and one wide unit. Making the buffers also builds the text before timing
// starts.
struct Buffers {
    std::vector<UPF_WChar> wide = std::vector<UPF_WChar>(utf8Text().size() + 1);
    std::vector<char> gbk = std::vector<char>(utf8Text().size() + 1);
    std::vector<char> back = std::vector<char>(utf8Text().size() + 1);
};

void BM_GbkRoundTrip(benchmark::State& state) {
    Buffers b;
    for (auto _ : state)
        benchmark::DoNotOptimize(ourRoundTrip(utf8Text(), b.wide, b.gbk, b.back));
    // Counts the UTF-8 input once per iteration, although each iteration converts it there and
    // back.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8Text().size()));
}
BENCHMARK(BM_GbkRoundTrip);

void BM_GbkRoundTripIconv(benchmark::State& state) {
    Buffers b;
    // iconv_open takes the target encoding first, then the source.
    iconv_t toGbk = iconv_open("CP936", "UTF-8");
    iconv_t toUtf8 = iconv_open("UTF-8", "CP936");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconvRoundTrip(toGbk, toUtf8, utf8Text(), b.gbk, b.back));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8Text().size()));
    iconv_close(toGbk);
    iconv_close(toUtf8);
}
BENCHMARK(BM_GbkRoundTripIconv);

// Both conversions in the same run; the counter is our time over iconv's (below 1: faster).
void BM_GbkRoundTripRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Buffers b;
    iconv_t toGbk = iconv_open("CP936", "UTF-8");
    iconv_t toUtf8 = iconv_open("UTF-8", "CP936");
    Clock::duration ours{};
    Clock::duration theirs{};
    // Both run within each iteration on the same buffers, so a change in machine load during the
    // run tends to affect both sums.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ourRoundTrip(utf8Text(), b.wide, b.gbk, b.back));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(iconvRoundTrip(toGbk, toUtf8, utf8Text(), b.gbk, b.back));
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // With 3 ms against 4 ms the counter reads 0.75; the test avoids dividing by zero when no time
    // was recorded.
    state.counters["ours_over_iconv"] =
        theirs.count() > 0 ? static_cast<double>(ours.count()) / static_cast<double>(theirs.count()) : 0.0;
    iconv_close(toGbk);
    iconv_close(toUtf8);
}
BENCHMARK(BM_GbkRoundTripRatio);

void BM_LocationEncode(benchmark::State& state) {
    std::vector<GeoLocation> fixes;
    for (int i = 0; i < 256; ++i)
        fixes.emplace_back(1072000000 + i * 9000, 367000000 + i * 7000);  // around Beijing
    size_t i = 0;
    GeoLocation out;
    for (auto _ : state) {
        // The mask wraps the index because the list holds 256 fixes, a power of two: the call with
        // i at 256 reads entry 0 again.
        LocationEncode(&fixes[i++ & 255], &out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocationEncode);

}  // namespace
