// The least a frame can cost on this machine, for the frame benchmarks to print beside their
// own figures: clearing a buffer of the frame's size and presenting it, with nothing drawn.
// It does not go through the map's presentation, so it stays the same measure whatever that
// path does, and a frame's time over it reads the same on a faster or busier machine.
#pragma once

#include <benchmark/benchmark.h>

namespace benchfloor {

// The map's colour buffer, 1280 x 1920 (a 320 x 480 point view at four times its pixels),
// cleared by GL and all of it read back.
void BM_FloorClearAndReadMapBuffer(benchmark::State& state);
// The window's 640 x 960 frame cleared and painted with an empty view, as the window's host
// paints it.
void BM_FloorClearAndPaintWindow(benchmark::State& state);

// How every program registers them: ->Apply(benchfloor::asFloor).
void asFloor(benchmark::internal::Benchmark* floor);

}  // namespace benchfloor
