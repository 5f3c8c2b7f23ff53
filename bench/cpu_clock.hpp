#pragma once

// CPU time of this process, all threads: what the benchmarks compare, since wall time
// on a shared machine mostly measures the neighbours.
#include <time.h>

namespace tintorel::bench {

inline double cpu_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU seconds per call of `work`, over `rounds` calls after one that is not counted.
template <class Work>
double cpu_seconds_per_call(int rounds, Work work) {
  work();
  const double start = cpu_seconds();
  for (int i = 0; i < rounds; ++i) work();
  return (cpu_seconds() - start) / rounds;
}

}  // namespace tintorel::bench
