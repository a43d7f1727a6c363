// Launch to the first frame that shows the demonstration map: each run lays
// out a fresh run folder (tools/run-demo --prepare, not timed), starts the
// real lurmapocket of this build on the headless screen with "demo.cjt" and
// takes frames through its control socket until one shows the demo map's
// bands over half of the map area; beside it, posix_spawn of /bin/true to
// its end in the same run. Counter "ratio": our time over the spawn's.
//
// Goal: the map within 1 s in every run of five.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "journeys/driver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Spawn_True() {
  char programa[] = "/bin/true";
  char* argv[] = {programa, nullptr};
  const auto inicio = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, programa, nullptr, nullptr, argv, environ) != 0) return 0;
  waitpid(pid, nullptr, 0);
  return std::chrono::duration<double>(Clock::now() - inicio).count();
}

void Lanzamiento_Hasta_El_Mapa(benchmark::State& state) {
  double nuestro = 0, par = 0;
  for (auto _ : state) {
    journey::Session s("bench-first-map");
    std::string why;
    if (!s.prepare(why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    const auto inicio = Clock::now();
    if (!s.start({"demo.cjt"}, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    journey::Frame f;
    const bool visto = s.wait_for(
        [](const journey::Frame& frame) {
          const journey::Box mapa{0, 0, frame.width, frame.height * 65 / 100};
          const journey::ColourMeasure m = journey::colour_share(frame, mapa, journey::demo_bands());
          return m.share >= 0.5 && m.distinct >= 4;
        },
        f, "first-map", 10000);
    const double t = std::chrono::duration<double>(Clock::now() - inicio).count();
    state.SetIterationTime(t);
    if (!visto) {
      state.SkipWithError("the demo map was not shown");
      return;
    }
    nuestro += t;
    par += Spawn_True();
  }
  state.counters["first_map_ms"] = 1000.0 * nuestro / static_cast<double>(state.iterations());
  state.counters["true_spawn_ms"] = 1000.0 * par / static_cast<double>(state.iterations());
  if (par > 0) state.counters["ratio"] = nuestro / par;
}
BENCHMARK(Lanzamiento_Hasta_El_Mapa)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace
