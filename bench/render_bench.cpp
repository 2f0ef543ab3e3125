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
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BrikkonFrm.h"
#include "Dialogs.h"
#include "Forms.h"
#include "detail/FormNative.h"

namespace {

class TBenchWindow {
 public:
  TBenchWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char Template[] = "/tmp/brikkon-bench-XXXXXX";
    FConfigDir = mkdtemp(Template);
    setenv("XDG_CONFIG_HOME", FConfigDir.c_str(), 1);
    FClock.SetTimeOfDay(12345678);
    FApp = std::make_unique<TApplication>();
    FApp->SetClock(FClock);
    FApp->OnShowException = [](const std::string&) {};
    InputBoxHook = [](const std::string&, const std::string&, const std::string&) -> std::optional<std::string> {
      return std::nullopt;
    };
    FForm = FApp->CreateForm<TBrikkonForm>();
    Settle();
  }

  ~TBenchWindow() {
    delete FForm;
    FApp.reset();
    InputBoxHook = nullptr;
    std::error_code Ignored;
    std::filesystem::remove_all(FConfigDir, Ignored);
  }

  TBrikkonForm& Form() { return *FForm; }

  // Gives the window a client area of Width × Height; false when the surface did not follow.
  bool Resize(int Width, int Height) {
    SDL_SetWindowSize(FForm->Native()->Window, Width, Height);
    FApp->ProcessMessages();
    if (FForm->DXDraw->SurfaceWidth() != Width || FForm->DXDraw->SurfaceHeight() != Height) {
      FForm->DXDraw->ClientResized();
    }
    Settle();
    return FForm->DXDraw->SurfaceWidth() == Width && FForm->DXDraw->SurfaceHeight() == Height;
  }

  // A well heaped up to row 2: every row from 2 down holds squares of all seven kinds and
  // one gap, so no row is full; the falling block stays free above it.
  void HeapTheWell() {
    Game->GameOver = false;
    for (int Row = 0; Row < BoardRows; ++Row) {
      for (int Col = 0; Col < BoardCols; ++Col) {
        const bool Settled = Row >= 2 && Col != (Row * 3) % BoardCols;
        Game->Board[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Col)] =
            Settled ? static_cast<std::uint8_t>(1 + (Row + Col) % 7) : std::uint8_t{0};
      }
    }
    Game->SetScore(12345);
    Settle();
  }

  // Draws until nothing is marked.
  void Settle() {
    for (int Pass = 0; Pass < 50; ++Pass) {
      FApp->ProcessMessages();
      if (FApp->Idle()) return;
    }
  }

 private:
  TManualClock FClock;
  std::unique_ptr<TApplication> FApp;
  TBrikkonForm* FForm = nullptr;
  std::string FConfigDir;
};

// One window for the whole run: the application object is one per process.
TBenchWindow& Window() {
  static TBenchWindow Instance;
  return Instance;
}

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
