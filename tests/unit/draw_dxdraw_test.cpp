// The drawing component on SDL's dummy video driver: its initialization steps, the surface that
// follows the client area, the two flipping pages of full screen, presenting, and the restore of
// lost surfaces inside the can-draw query.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes.h"
#include "DXDraws.h"
#include "PlatformTestApp.h"
#include "SysUtils.h"
#include "draw_test_support.h"
#include "../support/ScreenCopy.h"

namespace {

using drawtest::CountOther;
using drawtest::SolidBmp;
using drawtest::White;

constexpr std::uint32_t Teal = 0x008080;
constexpr std::uint32_t Plum = 0x8E4585;

class DXDrawTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Form = App->CreateForm<TDXForm>();
    Form->ClientWidth = 200;
    Form->ClientHeight = 100;
    Draw = std::make_unique<TDXDraw>(*Form);
    Draw->OnInitializing = [this](TObject*) { Record("Initializing"); };
    Draw->OnInitialize = [this](TObject*) { Record("Initialize"); };
    Draw->OnInitializeSurface = [this](TObject*) { Record("InitializeSurface"); };
    Draw->OnRestoreSurface = [this](TObject*) { Record("RestoreSurface"); };
    Draw->OnFinalize = [this](TObject*) { Record("Finalize"); };
    Images = std::make_unique<TDXImageList>(*Draw);
    Images->Items.Add("Plum", PlumFile);
  }
  void TearDown() override {
    // The component and its list go before the form that the application owns.
    Images.reset();
    Draw.reset();
    PlatformTest::TearDown();
  }

  void Record(const std::string& Event) {
    Events.push_back(Event);
    Sizes.push_back(std::to_string(Draw->SurfaceWidth()) + "x" + std::to_string(Draw->SurfaceHeight()));
    if (ProbeCanDraw) CanDrawDuring.push_back(Draw->CanDraw());
  }
  SDL_Window* Window() const { return Form->Native()->Window; }
  // What the screen shows of the window.
  SDL_Surface* Screen() const { return Presented->Of(Window()); }
  // The colour the screen shows at (X, Y), as 0x00RRGGBB.
  std::uint32_t Shown(int X, int Y) const {
    SDL_Surface* Output = Screen();
    Uint32 Value = 0;
    SDL_memcpy(&Value, static_cast<Uint8*>(Output->pixels) + Y * Output->pitch + X * 4, 4);
    Uint8 R = 0, G = 0, B = 0;
    SDL_GetRGB(Value, Output->format, &R, &G, &B);
    return (static_cast<std::uint32_t>(R) << 16) | (static_cast<std::uint32_t>(G) << 8) | B;
  }
  // Fills the drawing surface; its layout is 0x00RRGGBB.
  void Paint(std::uint32_t Colour) { Draw->Surface()->Fill(Colour); }
  std::uint32_t Drawn(int X, int Y) { return Draw->Surface()->Pixel(X, Y); }

  const std::vector<std::uint8_t> PlumFile = SolidBmp(4, 4, Plum);
  std::unique_ptr<TScreenCopy> Presented = std::make_unique<TScreenCopy>();
  TDXForm* Form = nullptr;
  std::unique_ptr<TDXDraw> Draw;
  std::unique_ptr<TDXImageList> Images;
  std::vector<std::string> Events;
  std::vector<std::string> Sizes;
  bool ProbeCanDraw = false;
  std::vector<bool> CanDrawDuring;
};

TEST_F(DXDrawTest, ShowingTheFormInitializesOnceInTheFixedOrder) {
  EXPECT_FALSE(Draw->CanDraw());
  EXPECT_EQ(Draw->Surface(), nullptr);
  EXPECT_EQ(Draw->SurfaceWidth(), 0);
  ProbeCanDraw = true;
  Form->Show();
  ProbeCanDraw = false;
  ASSERT_TRUE(Draw->Initialized());
  EXPECT_EQ(Events, (std::vector<std::string>{"Initializing", "Initialize", "InitializeSurface", "RestoreSurface"}));
  // No surface yet while the handler of OnInitializing runs; the final size from OnInitializeSurface on.
  EXPECT_EQ(Sizes, (std::vector<std::string>{"0x0", "200x100", "200x100", "200x100"}));
  EXPECT_EQ(CanDrawDuring, (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(Draw->CanDraw());
  EXPECT_TRUE(Images->Items[0].Loaded());
  EXPECT_EQ(CountOther(*Draw->Surface(), Rect(0, 0, 200, 100), 0), 0);

  // Shown again, or shown after finalizing: no second automatic initialization.
  Events.clear();
  Form->Show();
  Draw->Finalize();
  Draw->FormShown();
  EXPECT_EQ(Events, (std::vector<std::string>{"Finalize"}));
  EXPECT_FALSE(Draw->Initialized());
  EXPECT_FALSE(Draw->CanDraw());
  EXPECT_FALSE(Images->Items[0].Loaded());
}

TEST_F(DXDrawTest, WithoutAutoInitializeShowingLeavesItToTheProgram) {
  Draw->AutoInitialize = false;
  Form->Show();
  EXPECT_FALSE(Draw->Initialized());
  EXPECT_TRUE(Events.empty());
  Draw->Initialize();
  EXPECT_TRUE(Draw->CanDraw());
}

TEST_F(DXDrawTest, PresentCopiesTheSurfaceIntoTheWindowAndRepaintShowsItAgain) {
  Form->Show();
  Paint(Teal);
  Draw->Flip();
  EXPECT_EQ(Shown(0, 0), Teal);
  EXPECT_EQ(Shown(199, 99), Teal);
  // Windowed, the surface keeps its frame after presenting.
  EXPECT_EQ(Drawn(100, 50), Teal);
  // The screen lost the window's pixels.
  SDL_FillRect(Screen(), nullptr, 0);
  Draw->Paint();
  EXPECT_EQ(Shown(100, 50), Teal);
}

TEST_F(DXDrawTest, EveryResizeMakesTheSurfaceAgainAndRestoresBeforeTheNextFrame) {
  Form->Show();
  for (const auto& [Width, Height] : {std::pair{320, 240}, std::pair{30, 30}, std::pair{536, 348}}) {
    Paint(White);
    Events.clear();
    SDL_SetWindowSize(Window(), Width, Height);
    App->ProcessMessages();
    const std::string Size = std::to_string(Width) + "x" + std::to_string(Height);
    EXPECT_EQ(Events, (std::vector<std::string>{"InitializeSurface"})) << Size;
    EXPECT_EQ(Sizes.back(), Size);
    EXPECT_EQ(Draw->SurfaceWidth(), Width);
    EXPECT_EQ(Draw->SurfaceHeight(), Height);
    ASSERT_TRUE(Draw->CanDraw());
    EXPECT_EQ(Events, (std::vector<std::string>{"InitializeSurface", "RestoreSurface"})) << Size;
    EXPECT_EQ(CountOther(*Draw->Surface(), Rect(0, 0, Width, Height), 0), 0) << Size;
    Paint(Teal);
    Draw->Flip();
    EXPECT_EQ(Shown(Width - 1, Height - 1), Teal) << Size;
  }
}

// Windowed, the frame is drawn on the window's own surface. The window may change size between a
// frame's drawing and the form hearing of it: that surface is then given up, and what was drawn
// on it never reaches the screen; the next frame is drawn whole, and the page follows the window
// once the form hears of its size.
TEST_F(DXDrawTest, AFrameDrawnBeforeAResizeIsHeardIsDrawnAgainWhole) {
  Form->Show();
  Paint(Teal);
  Draw->Flip();
  SDL_SetWindowSize(Window(), 320, 240);
  Paint(Plum);
  Events.clear();
  Draw->Flip();
  EXPECT_EQ(Shown(100, 50), Teal);
  ASSERT_TRUE(Draw->CanDraw());
  EXPECT_EQ(Events, (std::vector<std::string>{"RestoreSurface"}));
  EXPECT_EQ(CountOther(*Draw->Surface(), Rect(0, 0, Draw->SurfaceWidth(), Draw->SurfaceHeight()), 0), 0);
  App->ProcessMessages();
  EXPECT_EQ(Draw->SurfaceWidth(), 320);
  EXPECT_EQ(Draw->SurfaceHeight(), 240);
  ASSERT_TRUE(Draw->CanDraw());
  Paint(Plum);
  Draw->Flip();
  EXPECT_EQ(Shown(319, 239), Plum);
  Draw->Paint();
  EXPECT_EQ(Shown(0, 0), Plum);
}

TEST_F(DXDrawTest, LostSurfacesAreRestoredInsideTheCanDrawQuery) {
  Form->Show();
  Paint(White);
  Images->Items[0].Unload();
  Events.clear();
  Draw->SurfacesLost();
  EXPECT_TRUE(Events.empty());
  ASSERT_TRUE(Draw->CanDraw());
  EXPECT_EQ(Events, (std::vector<std::string>{"RestoreSurface"}));
  EXPECT_EQ(CountOther(*Draw->Surface(), Rect(0, 0, 200, 100), 0), 0);
  EXPECT_TRUE(Images->Items[0].Loaded());
  // Restored once: the next query draws at once.
  EXPECT_TRUE(Draw->CanDraw());
  EXPECT_EQ(Events.size(), 1u);
}

TEST_F(DXDrawTest, BoundPicturesDrawOnTheSurfaceOnlyWhileLoaded) {
  TDirectDrawSurface Elsewhere;
  Elsewhere.SetSize(10, 10);
  Images->Items[0].StretchDraw(Elsewhere, Rect(0, 0, 10, 10), 0);
  EXPECT_EQ(CountOther(Elsewhere, Rect(0, 0, 10, 10), 0), 0);
  Form->Show();
  Images->Items[0].StretchDraw(*Draw->Surface(), Rect(10, 10, 40, 30), 0);
  EXPECT_EQ(CountOther(*Draw->Surface(), Rect(10, 10, 40, 30), Plum), 0);
}

TEST_F(DXDrawTest, FullScreenFlipsTwoPagesOfTheModeSize) {
  Form->Show();
  Events.clear();
  Draw->Finalize();
  Draw->Options |= doFullScreen;
  Draw->Initialize();
  // The dummy display offers only 1024 × 768, a 4:3 mode at least 640 × 480.
  EXPECT_EQ(Draw->SurfaceWidth(), 1024);
  EXPECT_EQ(Draw->SurfaceHeight(), 768);
  // Full screen at the desktop's own mode: the monitor is never switched.
  EXPECT_EQ(SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
  EXPECT_EQ(Events, (std::vector<std::string>{"Finalize", "Initializing", "Initialize", "InitializeSurface",
                                              "RestoreSurface"}));
  ASSERT_TRUE(Draw->CanDraw());
  TDirectDrawSurface* First = Draw->Surface();
  Paint(Teal);
  Draw->Flip();
  // The other page, cleared by the restore, is drawn on now.
  EXPECT_NE(Draw->Surface(), First);
  EXPECT_EQ(Drawn(512, 384), 0u);
  Paint(Plum);
  Draw->Flip();
  // Back to the page of the frame before last.
  EXPECT_EQ(Draw->Surface(), First);
  EXPECT_EQ(Drawn(512, 384), Teal);
  // The restore clears both pages.
  Draw->SurfacesLost();
  ASSERT_TRUE(Draw->CanDraw());
  EXPECT_EQ(Drawn(512, 384), 0u);
  Draw->Flip();
  EXPECT_EQ(Drawn(512, 384), 0u);
}

TEST_F(DXDrawTest, FinalizingFullScreenGivesTheWindowBackAtItsSize) {
  Form->Show();
  Draw->Options |= doFullScreen;
  Draw->Initialize();
  Draw->Finalize();
  EXPECT_EQ(SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN, 0u);
  Draw->Options &= ~static_cast<TDXDrawOptions>(doFullScreen);
  Draw->Initialize();
  EXPECT_EQ(Draw->SurfaceWidth(), 200);
  EXPECT_EQ(Draw->SurfaceHeight(), 100);
  TDirectDrawSurface* Only = Draw->Surface();
  Draw->Flip();
  EXPECT_EQ(Draw->Surface(), Only);
}

TEST_F(DXDrawTest, ARefusedDisplayModeFailsWithTheMessageAndLeavesNothingInitialized) {
  Form->Show();
  Events.clear();
  Draw->Display.Width = 4000;
  Draw->Display.Height = 3000;
  Draw->Options |= doFullScreen;
  try {
    Draw->Initialize();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Display mode cannot be changed (4000x3000 8bit)");
  }
  EXPECT_EQ(Events, (std::vector<std::string>{"Finalize", "Initializing"}));
  EXPECT_FALSE(Draw->Initialized());
  EXPECT_FALSE(Draw->CanDraw());
  EXPECT_EQ(Draw->Surface(), nullptr);
  EXPECT_EQ(SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN, 0u);
  // A window works again afterwards.
  Draw->Options &= ~static_cast<TDXDrawOptions>(doFullScreen);
  Draw->Initialize();
  EXPECT_TRUE(Draw->CanDraw());
}

TEST_F(DXDrawTest, AFailingInitializingHandlerLeavesItFinalized) {
  Draw->AutoInitialize = false;
  Form->Show();
  Draw->OnInitializing = [](TObject*) { throw Exception("border"); };
  EXPECT_THROW(Draw->Initialize(), Exception);
  EXPECT_FALSE(Draw->Initialized());
  EXPECT_FALSE(Draw->CanDraw());
}

TEST_F(DXDrawTest, MousePressesArriveInSurfacePixels) {
  std::vector<std::string> Presses;
  Draw->OnMouseDown = [&Presses](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Presses.push_back(std::to_string(X) + "," + std::to_string(Y));
  };
  Form->Show();
  Draw->MousePressed(TMouseButton::mbLeft, ssLeft, 17, 42);
  EXPECT_EQ(Presses, (std::vector<std::string>{"17,42"}));
}

TEST_F(DXDrawTest, FullScreenOnAWindowTheSystemScalesMapsPressesBack) {
  std::vector<std::string> Presses;
  Draw->OnMouseDown = [&Presses](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Presses.push_back(std::to_string(X) + "," + std::to_string(Y));
  };
  // The dummy driver leaves a hidden window at its size when it goes full screen: the window
  // stays 200 × 100 for a 1024 × 768 page. The page is fitted, 4:3 into 2:1, to 133 × 100 from
  // x = 33, and presses are mapped back; presses on the black bars beside it reach nobody.
  Form->HandleNeeded();
  Draw->Options |= doFullScreen;
  Draw->Initialize();
  int Width = 0, Height = 0;
  SDL_GetWindowSize(Window(), &Width, &Height);
  if (Width != 200 || Height != 100) GTEST_SKIP() << "this SDL switches the dummy window's size";
  Draw->MousePressed(TMouseButton::mbLeft, ssLeft, 32, 0);
  Draw->MousePressed(TMouseButton::mbLeft, ssLeft, 33, 0);
  Draw->MousePressed(TMouseButton::mbLeft, ssLeft, 99, 50);
  Draw->MousePressed(TMouseButton::mbLeft, ssLeft, 165, 99);
  Draw->MousePressed(TMouseButton::mbLeft, ssLeft, 166, 50);
  EXPECT_EQ(Presses, (std::vector<std::string>{"0,0", "508,384", "1016,760"}));
  // The picture goes through the same fit: black bars beside it, the page inside.
  Paint(Teal);
  Draw->Flip();
  EXPECT_EQ(Shown(10, 50), 0u);
  EXPECT_EQ(Shown(100, 50), Teal);
  EXPECT_EQ(Shown(190, 50), 0u);
}

// A scaled present sends only what differs from the page on show, which the window still shows.
// Whenever the window may show anything else (a restore cleared the pages, the system asked for
// a repaint) the next present is whole again.
TEST_F(DXDrawTest, ScaledPresentsSendTheChangesUntilTheWindowMayShowAnythingElse) {
  constexpr std::uint32_t Stale = 0x010203;
  Form->HandleNeeded();
  Draw->Options |= doFullScreen;
  Draw->Initialize();
  int Width = 0, Height = 0;
  SDL_GetWindowSize(Window(), &Width, &Height);
  if (Width != 200 || Height != 100) GTEST_SKIP() << "this SDL switches the dummy window's size";
  SDL_Surface* Output = Screen();
  const auto Smear = [Output] { SDL_FillRect(Output, nullptr, SDL_MapRGB(Output->format, 1, 2, 3)); };
  // The page at 133 × 100 from x = 33: output (100, 50) shows page (508, 384), (40, 10) page (52, 76).
  ASSERT_TRUE(Draw->CanDraw());
  Paint(Teal);
  Draw->Flip();
  EXPECT_EQ(Shown(100, 50), Teal);
  EXPECT_EQ(Shown(10, 50), 0u) << "black bars";

  // The other page: teal too, with a plum square at the centre. Only the square is sent.
  Paint(Teal);
  Draw->Surface()->FillRect(Rect(480, 360, 540, 410), Plum);
  Smear();
  Draw->Flip();
  EXPECT_EQ(Shown(100, 50), Plum);
  EXPECT_EQ(Shown(40, 10), Stale) << "an unchanged part was sent again";

  // The system asks for the window's contents: all of the page on show, bars included.
  Draw->Paint();
  EXPECT_EQ(Shown(40, 10), Teal);
  EXPECT_EQ(Shown(100, 50), Plum);
  EXPECT_EQ(Shown(10, 50), 0u);

  // Lost surfaces: the restore clears both pages, so the next frame is sent whole.
  Draw->SurfacesLost();
  ASSERT_TRUE(Draw->CanDraw());
  Smear();
  Draw->Surface()->FillRect(Rect(480, 360, 540, 410), White);
  Draw->Flip();
  EXPECT_EQ(Shown(100, 50), White);
  EXPECT_EQ(Shown(40, 10), 0u);
  EXPECT_EQ(Shown(10, 50), 0u);
}

}  // namespace
