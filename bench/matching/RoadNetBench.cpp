// Parse and model build of the sample city's road-network blocks, against reading the
// same bytes through the bounds-counting cursor: blocks and bytes per second.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "matching/network/Block.h"
#include "matching/network/BlockedDataParser.h"
#include "matching/network/makeBlockData.h"
#include "roadnet/CityNetwork.h"

namespace {

// Loaded once and kept for the whole run. The final 0 of setenv leaves a PELLOX_SAMPLECITY already
// in the environment in force. Blocks with an empty body are dropped, so every block here has
// bytes to parse.
const std::vector<roadnettest::CityBlock>& blocks() {
    static const std::vector<roadnettest::CityBlock> all = [] {
        setenv("PELLOX_SAMPLECITY", PELLOX_BENCH_SAMPLECITY, 0);
        std::vector<roadnettest::CityBlock> withRoads;
        for (auto& b : roadnettest::cityBlocks())
            if (!b.body.empty()) withRoads.push_back(std::move(b));
        return withRoads;
    }();
    return all;
}

// Turns one pass into totals: 10 iterations over 30 blocks report 300 blocks, which kIsRate
// divides by the elapsed time.
void report(benchmark::State& state, size_t bytesPerPass) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerPass));
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(state.iterations() * blocks().size()),
                                                  benchmark::Counter::kIsRate);
}

size_t totalBytes() {
    size_t n = 0;
    for (const auto& b : blocks()) n += b.body.size();
    return n;
}

void BM_ParseAndBuild(benchmark::State& state) {
    // This first call also loads the city, which keeps the loading out of the timed loop.
    if (blocks().empty()) {
        state.SkipWithError("no road-network blocks in the sample city");
        return;
    }
    for (auto _ : state) {
        for (const auto& b : blocks()) {
            const BlockDataID id(b.x, b.y);
            // A fresh Block for each body, so its construction and destruction are part of the
            // measured cost.
            Block block;
            block.initWithBlockID(id);
            if (!block.parse(b.body.data(), b.body.size())) state.SkipWithError("a block did not parse");
            auto data = makeBlockData::fromBlock_blockID(block, id);
            benchmark::DoNotOptimize(data);
        }
    }
    report(state, totalBytes());
}
BENCHMARK(BM_ParseAndBuild);

// The floor: every byte read once through the same cursor, nothing built.
void BM_ReadBytes(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& b : blocks()) {
            BlockedDataParser in(b.body.data(), b.body.size());
            uint32_t sum = 0;
            // Summing gives every read a use, and DoNotOptimize below keeps the compiler from
            // removing the loop.
            for (size_t i = 0; i < b.body.size(); ++i) sum += in.readUnsingedByte();
            benchmark::DoNotOptimize(sum);
        }
    }
    report(state, totalBytes());
}
BENCHMARK(BM_ReadBytes);

}  // namespace
