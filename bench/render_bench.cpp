// What a frame of the game window costs: the real window on SDL's dummy video driver,
// its clock stepped by hand, the settings in a throw-away directory.
//
//   FullRepaint/W/H  every region marked (as after a view switch or a new surface), game
//                    view, a well heaped with settled squares: the menu column, the board,
//                    eighty-odd squares, the falling block and the score.
//   BannerFrame/W/H  the frame the clock makes while GAME OVER slides down: board and banner
//                    only, over the same heap.
//
// The present step on the dummy driver copies nothing to a screen, so these figures are
// the drawing alone; on X11 the copy into the window comes on top.
#include <benchmark/benchmark.h>

#include "BenchWindow.h"

namespace {

using bench::TBenchWindow;
using bench::Window;

// The window at the benchmark's surface size with a heaped well; nullptr when the size was refused.
TBrikkonForm* PrepareWindow(benchmark::State& State) {
  TBenchWindow& W = Window();
  if (!W.Resize(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)))) {
    State.SkipWithError("the drawing surface did not follow the window's size");
    return nullptr;
  }
  W.HeapTheWell();
  return &W.Form();
}

void FullRepaint(benchmark::State& State) {
  TBrikkonForm* Prepared = PrepareWindow(State);
  if (Prepared == nullptr) return;
  TBrikkonForm& Form = *Prepared;
  for (auto _ : State) {
    Form.RedrawSet.MarkAll();
    Form.RenderFrame();
  }
  State.counters["CellSize"] = CellSize;
  State.SetItemsProcessed(State.iterations());
}

void BannerFrame(benchmark::State& State) {
  TBrikkonForm* Prepared = PrepareWindow(State);
  if (Prepared == nullptr) return;
  TBrikkonForm& Form = *Prepared;
  // The game has ended; the clock moves the banner one row per tick and marks board and banner.
  Game->GameOver = true;
  Form.CurtainRow = 9;
  for (auto _ : State) {
    Form.RedrawSet.Mark(rrBoard);
    Form.RedrawSet.Mark(rrCurtain);
    Form.RenderFrame();
  }
  Game->GameOver = false;
  Form.CurtainRow = 0;
  State.SetItemsProcessed(State.iterations());
}

void Sizes(benchmark::internal::Benchmark* B) {
  B->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(FullRepaint)->Apply(Sizes);
BENCHMARK(BannerFrame)->Apply(Sizes);

BENCHMARK_MAIN();
