// The real game window for benchmarks, on SDL's dummy video driver, its clock stepped by hand,
// the settings in a throw-away directory.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BrikkonFrm.h"
#include "Dialogs.h"
#include "Forms.h"
#include "PlatformStartup.h"
#include "FormNative.h"

namespace bench {

class TBenchWindow {
 public:
  TBenchWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char Template[] = "/tmp/brikkon-bench-XXXXXX";
    FConfigDir = mkdtemp(Template);
    setenv("XDG_CONFIG_HOME", FConfigDir.c_str(), 1);
    FClock.SetTimeOfDay(12345678);
    FApp = StartApplication();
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
inline TBenchWindow& Window() {
  static TBenchWindow Instance;
  return Instance;
}

}  // namespace bench
