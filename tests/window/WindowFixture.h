// The real game window, built in-process on SDL's dummy video and audio drivers, with
// a clock stepped by hand, the error box and the name prompt answered by the test,
// and a settings store of its own, empty at the start.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BrikkonFrm.h"
#include "Dialogs.h"
#include "Forms.h"
#include "PlatformStartup.h"
#include "../support/ScreenCopy.h"
#include "../support/SyntheticEvents.h"
#include "../support/TestSystem.h"
#include "FormNative.h"
#include "SurfaceNative.h"

// Colours as the drawing surface reads them back, 0x00RRGGBB.
namespace colour {
inline constexpr std::uint32_t Black = 0x000000;
inline constexpr std::uint32_t Blue = 0x0000FF;     // the board's background
inline constexpr std::uint32_t Magenta = 0xFF40FF;  // the face of a button and of the banner
// Painted by the tests, never by the game: on the window before a pass (nothing presented
// yet), and on the surface about to be drawn on (nothing drawn there yet).
inline constexpr std::uint32_t Unpresented = 0x010203;
inline constexpr std::uint32_t Undrawn = 0x030201;
// The flat face at the centre of a square of kind 1 to 7 (index 0 unused).
inline constexpr std::uint32_t BlockFace[8] = {0, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0xFF00FF, 0x000084, 0x008484};
inline constexpr int Red(std::uint32_t C) { return static_cast<int>((C >> 16) & 0xFF); }
inline constexpr int Green(std::uint32_t C) { return static_cast<int>((C >> 8) & 0xFF); }
inline constexpr int BlueOf(std::uint32_t C) { return static_cast<int>(C & 0xFF); }
// Ink of the score digits (light red on black) and of the high-score text (red on black),
// with their smoothed edges: a clearly red pixel with little green or blue.
inline constexpr bool IsRedInk(std::uint32_t C) {
  return Red(C) >= 96 && Green(C) <= Red(C) / 3 && BlueOf(C) <= Red(C) / 3;
}
}  // namespace colour

class BrikkonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
    test_system::SetEnvironment("SDL_AUDIODRIVER", "dummy");
    Settings = std::make_unique<test_system::TFreshSettingsStore>();
    ConfigDir = Settings->Folder();
    Clock.SetTimeOfDay(SeedTimeOfDay);
    App = StartApplication();
    App->SetClock(Clock);
    App->OnShowException = [this](const std::string& Message) { Errors.push_back(Message); };
    InputBoxHook = [this](const std::string& Caption, const std::string& Prompt, const std::string&) {
      Prompts.push_back(Caption + "|" + Prompt);
      if (DuringPrompt) DuringPrompt();
      return PromptAnswer;
    };
  }

  void TearDown() override {
    delete Form;
    Form = nullptr;
    App.reset();
    InputBoxHook = nullptr;
    Settings.reset();
  }

  // The settings store, as the text of the settings file (a registry export), written before
  // the window starts.
  void WriteStore(const std::string& Text) { Settings->Write(Text); }
  std::string ReadStore() const { return Settings->Read(); }
  void ClearStore() const { Settings->Clear(); }

  // Builds and shows the window as the program does, then draws until nothing is marked.
  void Start() {
    Form = App->CreateForm<TBrikkonForm>();
    Settle();
    WaitForSoundDevice();
  }

  // The sound device opens on a thread of its own once the loop first goes idle after the
  // start-up sound; its opening reaches the window through the loop's messages. Where no device
  // ever opens, or the sound is switched off (nothing is played, nothing opened), there is
  // nothing to wait for.
  void WaitForSoundDevice() {
    if (!test_system::SoundDeviceMissing().empty() || !Form->SoundEnabled->Checked) return;
    const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Form != nullptr && !Form->DXSound->Initialized() && std::chrono::steady_clock::now() < Limit) {
      App->ProcessMessages();
      SDL_Delay(1);
    }
  }

  // Messages, then idle passes until the idle handler lets the application sleep.
  // Returns the number of frames drawn (idle passes that asked to be called again).
  int Settle(int MaxPasses = 50) {
    int Frames = 0;
    for (int Pass = 0; Pass < MaxPasses; ++Pass) {
      App->ProcessMessages();
      if (App->Idle()) return Frames;
      ++Frames;
    }
    return Frames;
  }

  // Time passes; due timer ticks are delivered (without drawing).
  void Advance(std::uint64_t Ms) {
    Clock.Advance(Ms);
    App->ProcessMessages();
  }
  // One full period of the gravity clock.
  void Tick() { Advance(Form->DXTimer->Interval()); }

  std::uint32_t WindowID() const { return SDL_GetWindowID(Form->Native()->Window); }

  void Key(SDL_Keycode Sym, Uint16 Mod = KMOD_NONE, bool Repeat = false) {
    synthetic::PushKeyDown(WindowID(), Sym, Mod, Repeat);
    App->ProcessMessages();
  }
  // Letters typed one after the other (lower case, as the keyboard reports them).
  void Type(const std::string& Letters, Uint16 Mod = KMOD_NONE) {
    for (char Letter : Letters) Key(static_cast<SDL_Keycode>(Letter), Mod);
  }

  void Click(int X, int Y, Uint8 Button = SDL_BUTTON_LEFT) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONDOWN;
    Event.button.windowID = WindowID();
    Event.button.button = Button;
    Event.button.state = SDL_PRESSED;
    Event.button.clicks = 1;
    Event.button.x = X;
    Event.button.y = Y;
    SDL_PushEvent(&Event);
    App->ProcessMessages();
  }

  // The client area takes a new size as when the player drags the window's edge; the
  // frames that follow are drawn.
  void Resize(int Width, int Height) {
    SDL_SetWindowSize(Form->Native()->Window, Width, Height);
    Settle();
  }

  // The drawing surface's colour at a pixel, 0x00RRGGBB.
  std::uint32_t Pixel(int X, int Y) const { return Form->DXDraw->Surface()->Pixel(X, Y); }
  // The colour at the centre of board square (Col, Row); Col may lie beside the board.
  std::uint32_t CellPixel(int Col, int Row) const {
    return Pixel(BoardLeft + Col * CellSize + CellSize / 2, BoardTop + Row * CellSize + CellSize / 2);
  }

  // True when the drawing surface holds, in Dest, exactly what the picture list draws for
  // picture Index scaled into a rectangle of that size: tells which picture lies where,
  // whatever scaling the platform uses.
  ::testing::AssertionResult DrawnAs(int Index, const TRect& Dest) const {
    TDirectDrawSurface Reference;
    Reference.SetSize(Dest.Width(), Dest.Height());
    Form->ImageList->Items[Index].StretchDraw(Reference, Rect(0, 0, Dest.Width(), Dest.Height()), 0);
    for (int Y = 0; Y < Dest.Height(); ++Y) {
      for (int X = 0; X < Dest.Width(); ++X) {
        if (Pixel(Dest.Left + X, Dest.Top + Y) != Reference.Pixel(X, Y)) {
          return ::testing::AssertionFailure()
                 << "picture " << Index << " differs at (" << Dest.Left + X << ", " << Dest.Top + Y << ")";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Frames as the screen shows them. A present sends what was drawn to the screen; before each
  // idle pass the tests paint the screen's copy with a colour the game never uses, and the
  // surface about to be drawn on with another: after the pass, the first colour means nothing
  // was presented, the second that the frame drew nothing there.
  SDL_Surface* Shown() const { return Screen->Of(Form->Native()->Window); }
  std::uint32_t ShownPixel(int X, int Y) const {
    SDL_Surface* Surface = Shown();
    Uint32 Value = 0;
    SDL_memcpy(&Value,
               static_cast<const Uint8*>(Surface->pixels) + static_cast<std::ptrdiff_t>(Y) * Surface->pitch +
                   static_cast<std::ptrdiff_t>(X) * 4,
               sizeof Value);
    Uint8 R = 0, G = 0, B = 0;
    SDL_GetRGB(Value, Surface->format, &R, &G, &B);
    return (static_cast<std::uint32_t>(R) << 16) | (static_cast<std::uint32_t>(G) << 8) | B;
  }
  static void Paint(SDL_Surface* Surface, std::uint32_t Colour) {
    if (Surface == nullptr) return;
    SDL_FillRect(Surface, nullptr,
                 SDL_MapRGB(Surface->format, static_cast<Uint8>(colour::Red(Colour)),
                            static_cast<Uint8>(colour::Green(Colour)), static_cast<Uint8>(colour::BlueOf(Colour))));
  }

  // A copy of a surface's pixels, to put back where a paint of the tests was left standing.
  class TSnapshot {
   public:
    explicit TSnapshot(SDL_Surface* Surface)
        : FCopy(Surface != nullptr ? SDL_ConvertSurface(Surface, Surface->format, 0) : nullptr) {}
    ~TSnapshot() {
      if (FCopy != nullptr) SDL_FreeSurface(FCopy);
    }
    TSnapshot(const TSnapshot&) = delete;
    TSnapshot& operator=(const TSnapshot&) = delete;
    void RestoreWhere(SDL_Surface* Surface, std::uint32_t Colour) const {
      if (FCopy == nullptr || Surface == nullptr || Surface->w != FCopy->w || Surface->h != FCopy->h ||
          Surface->format->format != FCopy->format->format)
        return;
      const Uint32 Painted =
          SDL_MapRGB(Surface->format, static_cast<Uint8>(colour::Red(Colour)),
                     static_cast<Uint8>(colour::Green(Colour)), static_cast<Uint8>(colour::BlueOf(Colour)));
      const Uint32 Mask = Surface->format->Rmask | Surface->format->Gmask | Surface->format->Bmask;
      for (int Y = 0; Y < Surface->h; ++Y) {
        auto* Row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(Surface->pixels) + Y * Surface->pitch);
        const auto* Old = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(FCopy->pixels) + Y * FCopy->pitch);
        for (int X = 0; X < Surface->w; ++X)
          if ((Row[X] & Mask) == (Painted & Mask)) Row[X] = Old[X];
      }
    }

   private:
    SDL_Surface* FCopy;
  };

  // What one idle pass did, read from the frame it presented.
  struct TPass {
    bool Again = false;      // the idle handler asked to be called again at once
    bool Presented = false;  // a frame reached the window
    // The regions the frame drew: the surface drawn on was painted over beforehand, so a
    // region not drawn in this frame shows that paint.
    bool Menu = false;
    bool Board = false;
    bool Score = false;
    bool Curtain = false;
  };
  TPass IdlePass() {
    App->ProcessMessages();
    SDL_Surface* Window = Shown();
    SDL_Surface* Page = Form->DXDraw->Surface() != nullptr ? SdlSurfaceOf(*Form->DXDraw->Surface()) : nullptr;
    const TSnapshot WindowBefore(Window);
    const TSnapshot PageBefore(Page);
    Paint(Window, colour::Unpresented);
    Paint(Page, colour::Undrawn);
    TPass Pass;
    Pass.Again = !App->Idle();
    for (int Y = 0; Y < Window->h && !Pass.Presented; ++Y)
      for (int X = 0; X < Window->w && !Pass.Presented; ++X) Pass.Presented = ShownPixel(X, Y) != colour::Unpresented;
    if (Pass.Presented) {
      const int c = CellSize;
      // The corner is touched only by the menu's clear. Board square (0, 19) is blue or a
      // square's colour once the board is drawn, black after a clear alone; the last digit
      // of the score has ink in every digit; the banner's face is magenta.
      Pass.Menu = ShownPixel(0, 0) != colour::Undrawn;
      const std::uint32_t Square = ShownPixel(BoardLeft + c / 2, BoardTop + 19 * c + c / 2);
      Pass.Board = Square != colour::Undrawn && Square != colour::Black;
      for (int Y = BoardTop + 10 * c; Y < BoardTop + 10 * c + (17 * c) / 12 && !Pass.Score; ++Y)
        for (int X = BoardLeft + 15 * c; X < BoardLeft + 16 * c && !Pass.Score; ++X)
          Pass.Score = colour::IsRedInk(ShownPixel(X, Y));
      Pass.Curtain = ShownPixel(BoardLeft + c / 2, BoardTop + Form->CurtainRow * c + c) == colour::Magenta;
    }
    // What the paint covered and the frame did not draw over is put back, so that later
    // frames and reads see what the game left there.
    PageBefore.RestoreWhere(Page, colour::Undrawn);
    WindowBefore.RestoreWhere(Window, colour::Unpresented);
    PageBefore.RestoreWhere(Window, colour::Undrawn);
    return Pass;
  }
  // The frames until the application would sleep: the idle passes that asked to be called
  // again. The pass that lets it sleep must present nothing.
  std::vector<TPass> IdlePasses(int MaxPasses = 20) {
    std::vector<TPass> Frames;
    for (int Pass = 0; Pass < MaxPasses; ++Pass) {
      const TPass Result = IdlePass();
      if (!Result.Again) {
        EXPECT_FALSE(Result.Presented) << "a frame presented by a pass that lets the application sleep";
        break;
      }
      Frames.push_back(Result);
    }
    return Frames;
  }
  // The number of frames presented until the application would sleep.
  int PresentedFrames() {
    int Frames = 0;
    for (const TPass& Pass : IdlePasses()) Frames += Pass.Presented ? 1 : 0;
    return Frames;
  }

  // The block that falls now settles on the next step where it stands, whatever lies below:
  // with the block still at its spawn place the block after it cannot come in, and the game ends.
  void LandHere() { Game->CanFall = false; }
  // A block that can turn, move either way and fall: a bar two rows down.
  static inline const TBlockCells Bar = {{{4, 2}, {3, 2}, {5, 2}, {6, 2}}};
  // The falling block becomes one of kind Kind at Cells.
  void PutBlock(std::uint8_t Kind, const TBlockCells& Cells) {
    Game->CurrentKind = Kind;
    Game->Current = Cells;
    Game->CanFall = true;
  }

  static constexpr std::uint32_t SeedTimeOfDay = 12345678;
  // Made before the window and gone after it.
  std::unique_ptr<TScreenCopy> Screen = std::make_unique<TScreenCopy>();
  TManualClock Clock;
  std::unique_ptr<TApplication> App;
  TBrikkonForm* Form = nullptr;
  std::unique_ptr<test_system::TFreshSettingsStore> Settings;
  // The settings folder of the test on Linux (the store is <ConfigDir>/Velmoc/Brikkon.reg).
  std::string ConfigDir;
  std::vector<std::string> Errors;
  std::vector<std::string> Prompts;
  std::optional<std::string> PromptAnswer = std::string("Tester");
  std::function<void()> DuringPrompt;
};
