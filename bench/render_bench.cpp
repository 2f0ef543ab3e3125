// What a frame of the game window costs: the real window on SDL's dummy video driver,
// its clock stepped by hand, the settings in a throw-away directory.
//
//   FullRepaint/W/H  every region marked (as after a view switch or a new surface), game
//                    view, a well heaped with settled squares: the menu column, the board,
//                    eighty-odd squares, the falling block and the score.
//   BannerFrame/W/H  the frame the clock makes while GAME OVER slides down: board and banner
//                    only, over the same heap.
//
//   FullScreenWhole/W/H  full screen on a monitor kept at W x H: a whole 640 x 480 page of
//                    the game scaled onto the window's surface (after a switch, a restore or
//                    an exposure): 2x at 1920 x 1080, fitted at 1.6 on 1024 x 768, 4x at 3840 x 2160.
//   FullScreenStep/W/H   the present of an ordinary full-screen frame: the falling block one row
//                    lower, so only the changed areas of the page are found, scaled and sent.
//
// The present step on the dummy driver copies nothing to a screen, so these figures are
// the drawing alone; on X11 the copy into the window comes on top.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "BenchWindow.h"
#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "RedrawSet.h"
#include "video/detail/PageScaler.h"
#include "SurfaceNative.h"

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

struct TSurfaceFree {
  void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

// Two frames of the game at 640 x 480: an empty well with the falling block in its middle, and
// the same block one row lower, as the two pages hold them after a clock tick.
struct TFramePair {
  TSurface Before;
  TSurface After;
};
std::optional<TFramePair> TickFrames() {
  TBenchWindow& W = Window();
  if (!W.Resize(640, 480)) return std::nullopt;
  TBrikkonForm& Form = W.Form();
  Game->GameOver = false;
  for (auto& Row : Game->Board) Row.fill(0);
  Game->CurrentKind = 3;
  Game->Current = BlockShapes[2];
  for (auto& Cell : Game->Current) Cell.Y = static_cast<std::uint8_t>(Cell.Y + 8);
  Form.RedrawSet.MarkAll();
  Form.RenderFrame();
  SDL_Surface* Page = SdlSurfaceOf(*Form.DXDraw->Surface());
  TFramePair Pair;
  Pair.Before.reset(SDL_ConvertSurface(Page, Page->format, 0));
  for (auto& Cell : Game->Current) Cell.Y = static_cast<std::uint8_t>(Cell.Y + 1);
  Form.RedrawSet.Mark(rrBoard);
  Form.RenderFrame();
  Pair.After.reset(SDL_ConvertSurface(Page, Page->format, 0));
  return Pair;
}

TSurface OutputFor(benchmark::State& State, const SDL_Surface* Page) {
  return TSurface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(State.range(0)), static_cast<int>(State.range(1)),
                                                 32, Page->format->format));
}

void FullScreenWhole(benchmark::State& State) {
  auto Frames = TickFrames();
  if (!Frames) {
    State.SkipWithError("the drawing surface did not follow the window's size");
    return;
  }
  SDL_Surface* Page = Frames->After.get();
  TSurface Output = OutputFor(State, Page);
  const TPagePlacement Placement = PlacePage(Output->w, Output->h, Page->w, Page->h);
  for (auto _ : State) {
    SDL_FillRect(Output.get(), nullptr, 0);
    benchmark::DoNotOptimize(ScalePageArea(Page, SDL_Rect{0, 0, Page->w, Page->h}, Output.get(), Placement));
  }
  State.counters["Factor"] = Placement.Factor;
  State.SetItemsProcessed(State.iterations());
}

void FullScreenStep(benchmark::State& State) {
  auto Frames = TickFrames();
  if (!Frames) {
    State.SkipWithError("the drawing surface did not follow the window's size");
    return;
  }
  SDL_Surface* Page = Frames->After.get();
  TSurface Output = OutputFor(State, Page);
  const TPagePlacement Placement = PlacePage(Output->w, Output->h, Page->w, Page->h);
  ScalePageArea(Frames->Before.get(), SDL_Rect{0, 0, Page->w, Page->h}, Output.get(), Placement);
  double Sent = 0;
  for (auto _ : State) {
    Sent = 0;
    for (const SDL_Rect& Area : ChangedAreas(Page, Frames->Before.get())) {
      const SDL_Rect Written = ScalePageArea(Page, Area, Output.get(), Placement);
      Sent += static_cast<double>(Written.w) * Written.h;
    }
  }
  State.counters["SentPixels"] = Sent;
  State.SetItemsProcessed(State.iterations());
}

void Monitors(benchmark::internal::Benchmark* B) {
  B->Args({1920, 1080})->Args({1024, 768})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

void Sizes(benchmark::internal::Benchmark* B) {
  B->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(FullRepaint)->Apply(Sizes);
BENCHMARK(BannerFrame)->Apply(Sizes);
BENCHMARK(FullScreenWhole)->Apply(Monitors);
BENCHMARK(FullScreenStep)->Apply(Monitors);

BENCHMARK_MAIN();
