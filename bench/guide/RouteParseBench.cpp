// The drive route parser on a long reply of the sample city (about 53 km) fed in 1 KB
// pieces as the net layer gathers them, against what the net layer itself does with the
// same bytes: inflating the compressed body and copying it into the reply buffer.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "guide/parse/DriveParse.h"
#include "guide/parse/DriveParseHost.h"
#include "guide/route/RouteCalcResultInfo.h"

namespace {

constexpr size_t kPiece = 1024;

// Read from disk on the first call and shared by the benchmarks from then on. When the file is
// missing the throw leaves the static unset, so a later call tries again.
const std::vector<uint8_t>& longReply() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(PELLOX_BENCH_ROUTES) + "/replies/long.bin", std::ios::binary);
        if (!in) throw std::runtime_error("the sample city's route replies are missing");
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The reply as the server sends it: a gzip body.
const std::vector<uint8_t>& gzipped() {
    static const std::vector<uint8_t> bytes = [] {
        const std::vector<uint8_t>& plain = longReply();
        z_stream z{};
        // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead
        // of its own.
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        // Asked for after deflateInit2, since the bound depends on the stream's settings. With
        // this much room a single Z_FINISH call can write the whole body.
        std::vector<uint8_t> out(deflateBound(&z, plain.size()));
        z.next_in = const_cast<Bytef*>(plain.data());
        z.avail_in = static_cast<uInt>(plain.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        // Cuts off the unused end of the bound, so that only the gzip body is fed to inflate.
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }();
    return bytes;
}

// Answers the parser without doing any work and never cancels, so the timing holds next to nothing
// of the host. The result stays readable after the parse for the status check.
class Host : public DriveParseHost {
  public:
    RouteCalcResultInfo& currentResult() override { return result; }
    bool RouteCalcIsCancel() override { return false; }
    RouteCalcInfo headRequest() override { return {}; }
    void setCalcReturnCode(uint16_t) override {}
    void routeHandedOver(RouteCalcResultInfo&) override {}
    void firstPartUsable() override {}
    void routeCompleted(RouteCalcResultInfo&) override {}
    RouteCalcResultInfo result;
};

void BM_ParseLongReplyIn1KPieces(benchmark::State& state) {
    const std::vector<uint8_t>& reply = longReply();
    for (auto _ : state) {
        Host host;
        DriveParse parser(&host);
        // Each call passes the reply from its start with the length gathered so far, not just the
        // new piece: 2500 bytes would go in as 1024, 2048 and 2500.
        for (size_t have = 0; have < reply.size();) {
            have = std::min(reply.size(), have + kPiece);
            parser.ParseRequestData_size_data(reply.data(), have);
        }
        if (host.result.ulParseStatus != RouteCalcResultInfo::kComplete) state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(host.result.driveDataRoute.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseLongReplyIn1KPieces);

void BM_InflateAndCopyLongReplyIn1KPieces(benchmark::State& state) {
    const std::vector<uint8_t>& body = gzipped();
    const size_t plainSize = longReply().size();
    std::vector<uint8_t> buffer;
    uint8_t out[kPiece];
    for (auto _ : state) {
        // Clearing keeps the capacity, so rounds after the first copy without growing the buffer.
        buffer.clear();
        z_stream z{};
        inflateInit2(&z, 15 + 16);
        for (size_t at = 0; at < body.size(); at += kPiece) {
            z.next_in = const_cast<Bytef*>(body.data() + at);
            z.avail_in = static_cast<uInt>(std::min(kPiece, body.size() - at));
            // A full output buffer may mean more is waiting from the same input. A piece that
            // inflates to 2500 bytes comes out as 1024, 1024 and 452, and the short one ends the
            // loop.
            do {
                z.next_out = out;
                z.avail_out = sizeof(out);
                inflate(&z, Z_NO_FLUSH);
                buffer.insert(buffer.end(), out, out + (sizeof(out) - z.avail_out));
            } while (z.avail_out == 0);
        }
        inflateEnd(&z);
        if (buffer.size() != plainSize) state.SkipWithError("not inflated");
        benchmark::DoNotOptimize(buffer.data());
    }
    // Counts plain bytes, not compressed ones, so the rate compares directly with those of parsing
    // and copying.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plainSize));
    state.counters["gzip_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_InflateAndCopyLongReplyIn1KPieces);

void BM_CopyLongReplyIn1KPieces(benchmark::State& state) {
    const std::vector<uint8_t>& reply = longReply();
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        buffer.clear();
        for (size_t at = 0; at < reply.size(); at += kPiece) {
            // The end is capped at the reply's size, as the last piece may be shorter than kPiece.
            buffer.insert(buffer.end(), reply.begin() + static_cast<std::ptrdiff_t>(at),
                          reply.begin() + static_cast<std::ptrdiff_t>(std::min(reply.size(), at + kPiece)));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_CopyLongReplyIn1KPieces);

}  // namespace
