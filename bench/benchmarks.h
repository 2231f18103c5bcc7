#ifndef DAR_BENCH_BENCHMARKS_H
#define DAR_BENCH_BENCHMARKS_H

// Registers every benchmark with Google Benchmark.
void registerBenchmarks();

#endif
