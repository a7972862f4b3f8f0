// The main of every benchmark program: registers the game's types, then runs the benchmarks.
#include <benchmark/benchmark.h>

#include "tests/support/register_all_types.h"

int main(int argc, char** argv) {
  orv::test::RegisterAllTypes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
