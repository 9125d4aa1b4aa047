#pragma once
#include <benchmark/benchmark.h>

namespace bench {

// Reports per-iteration time as a share of a 60 fps frame: inverting a rate
// of iterations/60 per second gives the time per iteration divided by 1/60 s.
inline void ReportFrameShare(benchmark::State& state) {
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace bench
