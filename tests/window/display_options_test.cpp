// Full screen and the stored options: what a start reads from the settings file and what the
// end writes back, a full-screen start set up before the window is shown, the order of a
// switch and what carries on across it, the colour tables, and the window the game falls
// back to when no display mode fits.
//
// The dummy display offers one mode, 1024 x 768, which a request for 640 x 480 takes (the
// smallest mode at least that large of the same 4:3 shape). The layout for a surface of
// W x H: CellSize = min((H - 10) / 20, (W - 10) / 22), BoardTop = (H - 20 * CellSize) / 2,
// BoardLeft = (W - 10 * CellSize) / 2.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "BrikkonCtrl.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "ColorTable.h"
#include "DXDraws.h"
#include "Forms.h"
#include "RedrawSet.h"
#include "RegIniFile.h"
#include "SoundCues.h"
#include "../support/TestSystem.h"
#include "WindowFixture.h"

namespace {

struct TLayout {
  int Width, Height;
  int Cell, Top, Left;
};
// 536 x 348: min(338 / 20, 526 / 22) = min(16, 23) = 16; (348 - 320) / 2 = 14; (536 - 160) / 2 = 188.
constexpr TLayout WindowedLayout{536, 348, 16, 14, 188};
// 1024 x 768: min(758 / 20, 1014 / 22) = min(37, 46) = 37; (768 - 740) / 2 = 14; (1024 - 370) / 2 = 327.
constexpr TLayout FullScreenLayout{1024, 768, 37, 14, 327};

std::string OptionsFile(const std::string& Lines) {
  return "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\Options]\r\n" +
         Lines;
}

class DisplayTest : public BrikkonWindowTest {
 protected:
  // A stored option as its text; another type than text makes the read throw.
  std::string Stored(const char* Name) const {
    TRegIniFile Reg(StoreKey);
    return Reg.ReadString("Options", Name, "<missing>");
  }
  // The end of the program: the window is destroyed.
  void Close() {
    delete Form;
    Form = nullptr;
  }
  bool FullScreenRequested() const { return (Form->DXDraw->Options & doFullScreen) != 0; }
  // Menu slot 1 to 5, from the top.
  static TRect Slot(int Number) {
    const int c = CellSize;
    return Rect(c, (2 * Number - 1) * c, 6 * c, 2 * Number * c);
  }

  // Everything that tells the two display states apart, the layout included.
  void ExpectDisplay(bool Full) const {
    const TLayout& L = Full ? FullScreenLayout : WindowedLayout;
    EXPECT_EQ(Form->FullScreen->Checked, Full);
    EXPECT_EQ(FullScreenRequested(), Full);
    EXPECT_EQ(Form->PageFlipping, Full);
    EXPECT_EQ(Form->BorderStyle(), Full ? TBorderStyle::bsNone : TBorderStyle::bsSizeable);
    EXPECT_TRUE(Form->DXDraw->Initialized());
    EXPECT_EQ(Form->DXDraw->SurfaceWidth(), L.Width);
    EXPECT_EQ(Form->DXDraw->SurfaceHeight(), L.Height);
    EXPECT_EQ(CellSize, L.Cell);
    EXPECT_EQ(BoardTop, L.Top);
    EXPECT_EQ(BoardLeft, L.Left);
    if (!Full) {
      EXPECT_EQ(Form->CurrentClientWidth(), WindowedLayout.Width);
      EXPECT_EQ(Form->CurrentClientHeight(), WindowedLayout.Height);
    }
  }
};

// ---- Reading and writing the options ------------------------------------------------------

struct TReadCase {
  const char* Name;
  const char* File;  // the "Options" lines, or nullptr for no settings file at all
  bool FullScreen;
  bool Sound;
  const char* FullScreenAtEnd;
  const char* SoundAtEnd;
};

// Any number other than 0 is on; a word or an empty text reads as the default (full screen
// off, sound on). Whatever was read, the end writes both as "0" or "1".
const TReadCase ReadCases[] = {
    {"NoSettingsFile", nullptr, false, true, "0", "1"},
    {"EmptySection", "", false, true, "0", "1"},
    {"FullScreenOne", "\"FullScreen\"=\"1\"\r\n", true, true, "1", "1"},
    {"FullScreenTwo", "\"FullScreen\"=\"2\"\r\n", true, true, "1", "1"},
    {"FullScreenMinusOne", "\"FullScreen\"=\"-1\"\r\n", true, true, "1", "1"},
    {"FullScreenZero", "\"FullScreen\"=\"0\"\r\n", false, true, "0", "1"},
    {"FullScreenWord", "\"FullScreen\"=\"yes\"\r\n", false, true, "0", "1"},
    {"FullScreenEmpty", "\"FullScreen\"=\"\"\r\n", false, true, "0", "1"},
    {"SoundZero", "\"Sound\"=\"0\"\r\n", false, false, "0", "0"},
    {"SoundWord", "\"Sound\"=\"off\"\r\n", false, true, "0", "1"},
    {"SoundEmpty", "\"Sound\"=\"\"\r\n", false, true, "0", "1"},
    {"SoundThree", "\"Sound\"=\"3\"\r\n", false, true, "0", "1"},
    {"FullScreenAndSilent", "\"FullScreen\"=\"1\"\r\n\"Sound\"=\"0\"\r\n", true, false, "1", "0"},
};

void PrintTo(const TReadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class DisplayOptionsRead : public DisplayTest, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(DisplayOptionsRead, StartFollowsTheStoredTextsAndTheEndWritesThemBack) {
  const TReadCase& Case = GetParam();
  if (Case.File != nullptr) WriteStore(OptionsFile(Case.File));
  Start();
  ASSERT_TRUE(Errors.empty()) << Errors.front();

  EXPECT_EQ(Form->SoundEnabled->Checked, Case.Sound);
  ExpectDisplay(Case.FullScreen);
  // The buttons show the options: FULL SCREEN pressed in full screen, SOUND raised when silent.
  EXPECT_TRUE(DrawnAs(Case.FullScreen ? imgFullScreenOn : imgFullScreenOff, Slot(2)));
  EXPECT_TRUE(DrawnAs(Case.Sound ? imgSoundOn : imgSoundOff, Slot(4)));

  Close();
  EXPECT_EQ(Stored("FullScreen"), Case.FullScreenAtEnd);
  EXPECT_EQ(Stored("Sound"), Case.SoundAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Texts, DisplayOptionsRead, ::testing::ValuesIn(ReadCases),
                         [](const ::testing::TestParamInfo<TReadCase>& Info) { return Info.param.Name; });

struct TTypeErrorCase {
  const char* Name;
  const char* File;
  const char* Message;
  // Written back by the half-built window: the states the actions had when the read failed,
  // the resource's (full screen off, sound on) for a value not read yet.
  const char* FullScreenAfter;
  const char* SoundAfter;
};

const TTypeErrorCase TypeErrorCases[] = {
    // Full screen is read first: sound is never read, and its stored "0" is overwritten.
    {"FullScreenAsNumber", "\"FullScreen\"=dword:00000001\r\n\"Sound\"=\"0\"\r\n", "Invalid data type for 'FullScreen'",
     "0", "1"},
    {"SoundAsNumber", "\"FullScreen\"=\"1\"\r\n\"Sound\"=dword:00000000\r\n", "Invalid data type for 'Sound'", "1",
     "1"},
};

void PrintTo(const TTypeErrorCase& Case, std::ostream* Out) { *Out << Case.Name; }

class DisplayOptionsTypeError : public DisplayTest, public ::testing::WithParamInterface<TTypeErrorCase> {};

TEST_P(DisplayOptionsTypeError, StartFailsAndTheWriteBackLetsTheNextStartRead) {
  const TTypeErrorCase& Case = GetParam();
  WriteStore(OptionsFile(Case.File));
  std::string Message = "<no exception>";
  try {
    App->CreateForm<TBrikkonForm>();
  } catch (const std::exception& E) {
    Message = E.what();
  }
  EXPECT_EQ(Message, Case.Message);
  EXPECT_EQ(App->MainForm, nullptr);
  EXPECT_EQ(Game, nullptr);
  EXPECT_TRUE(Errors.empty()) << "reported by the program's end, not by the window's error box";
  EXPECT_EQ(Stored("FullScreen"), Case.FullScreenAfter);
  EXPECT_EQ(Stored("Sound"), Case.SoundAfter);

  Start();
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  ExpectDisplay(std::strcmp(Case.FullScreenAfter, "1") == 0);
  EXPECT_TRUE(Form->SoundEnabled->Checked);
}

INSTANTIATE_TEST_SUITE_P(Types, DisplayOptionsTypeError, ::testing::ValuesIn(TypeErrorCases),
                         [](const ::testing::TestParamInfo<TTypeErrorCase>& Info) { return Info.param.Name; });

// The checked states are the only copy while the program runs: changes reach the file at the
// end (a killed process keeps what was stored before) and apply at the next start.
TEST_F(DisplayTest, OptionsChangedDuringARunAreStoredAtTheEndOnly) {
  WriteStore(OptionsFile("\"FullScreen\"=\"0\"\r\n\"Sound\"=\"1\"\r\n"));
  // As the store holds it: the file's own bytes, or the registry's export of the key.
  const std::string Before = ReadStore();
  Start();
  Form->SoundEnabled->Execute();
  Key(SDLK_F4);
  Settle();
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_FALSE(Form->SoundEnabled->Checked);
  ExpectDisplay(true);
  EXPECT_EQ(ReadStore(), Before);

  Close();
  EXPECT_EQ(Stored("FullScreen"), "1");
  EXPECT_EQ(Stored("Sound"), "0");

  Start();
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  ExpectDisplay(true);
  EXPECT_FALSE(Form->SoundEnabled->Checked);
}

// ---- A full-screen start ------------------------------------------------------------------

// The window's state at the moment it is shown, and every initialization of the drawing
// component after that. The handlers are bound inside the constructor, so they are watched
// from the show on: the system's "shown" notice reaches the test before the component's own
// first-show set-up runs.
class DisplayStart : public DisplayTest {
 protected:
  struct TAtShow {
    bool Seen = false;
    bool Initialized = false;
    bool PageFlipping = false;
    TBorderStyle Border = TBorderStyle::bsSizeable;
    int Width = 0, Height = 0;
    int Cell = 0, Top = 0, Left = 0;
  };

  void StartWatched() {
    SDL_AddEventWatch(&DisplayStart::Watch, this);
    Form = App->CreateForm<TBrikkonForm>();
    SDL_DelEventWatch(&DisplayStart::Watch, this);
  }

  TAtShow AtShow;
  std::vector<std::string> InitsAfterShow;

 private:
  static int Watch(void* Data, SDL_Event* Event) {
    auto* Self = static_cast<DisplayStart*>(Data);
    if (Event->type == SDL_WINDOWEVENT && Event->window.event == SDL_WINDOWEVENT_SHOWN && !Self->AtShow.Seen)
      Self->RecordShow();
    return 1;
  }
  void RecordShow() {
    auto* Window = static_cast<TBrikkonForm*>(App->MainForm);
    TDXDraw& Draw = *Window->DXDraw;
    AtShow.Seen = true;
    AtShow.Initialized = Draw.Initialized();
    AtShow.PageFlipping = Window->PageFlipping;
    AtShow.Border = Window->BorderStyle();
    AtShow.Width = Draw.SurfaceWidth();
    AtShow.Height = Draw.SurfaceHeight();
    AtShow.Cell = CellSize;
    AtShow.Top = BoardTop;
    AtShow.Left = BoardLeft;
    const TObjectEvent Initializing = Draw.OnInitializing;
    Draw.OnInitializing = [this, Initializing](TObject* Sender) {
      InitsAfterShow.push_back("Initializing");
      Initializing(Sender);
    };
    const TObjectEvent InitializeSurface = Draw.OnInitializeSurface;
    Draw.OnInitializeSurface = [this, &Draw, InitializeSurface](TObject* Sender) {
      InitsAfterShow.push_back("InitializeSurface " + std::to_string(Draw.SurfaceWidth()) + "x" +
                               std::to_string(Draw.SurfaceHeight()));
      InitializeSurface(Sender);
    };
  }
};

// Stored "1": full screen is complete, layout included, before the window is shown, and
// nothing initializes the component afterwards. A windowed start, for contrast, shows the
// window first and sets itself up once, at the window's size.
TEST_F(DisplayStart, FullScreenIsSetUpBeforeTheWindowIsShownAndOnlyThen) {
  if (const std::string Missing = test_system::DummyFullScreenMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  WriteStore(OptionsFile("\"FullScreen\"=\"1\"\r\n"));
  CellSize = BoardTop = BoardLeft = -1;  // left from an earlier window in this process
  StartWatched();
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  ASSERT_TRUE(AtShow.Seen);
  EXPECT_TRUE(AtShow.Initialized);
  EXPECT_TRUE(AtShow.PageFlipping);
  EXPECT_EQ(AtShow.Border, TBorderStyle::bsNone);
  EXPECT_EQ(AtShow.Width, FullScreenLayout.Width);
  EXPECT_EQ(AtShow.Height, FullScreenLayout.Height);
  EXPECT_EQ(AtShow.Cell, FullScreenLayout.Cell);
  EXPECT_EQ(AtShow.Top, FullScreenLayout.Top);
  EXPECT_EQ(AtShow.Left, FullScreenLayout.Left);
  EXPECT_EQ(InitsAfterShow, std::vector<std::string>{});

  Settle();
  ExpectDisplay(true);
  EXPECT_EQ(InitsAfterShow, std::vector<std::string>{}) << "the size the window takes in full screen is no new layout";
  EXPECT_EQ(Shown()->w, FullScreenLayout.Width);
  EXPECT_EQ(Shown()->h, FullScreenLayout.Height);
}

TEST_F(DisplayStart, WindowedStartSetsUpWhenShown) {
  StartWatched();
  ASSERT_TRUE(AtShow.Seen);
  EXPECT_FALSE(AtShow.Initialized);
  EXPECT_EQ(AtShow.Width, 0);
  EXPECT_EQ(InitsAfterShow, (std::vector<std::string>{"Initializing", "InitializeSurface 536x348"}));
  Settle();
  ExpectDisplay(false);
}

// A start whose full-screen mode fails cannot be staged here: the display settings are set
// inside the window's constructor, just before the full-screen set-up uses them.

// ---- Switching ----------------------------------------------------------------------------

class DisplaySwitch : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    Recorder.Open();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    Recorder.Close();
    DisplayTest::TearDown();
  }

  // Records the steps of the next switches; each step checks what must already hold when it
  // comes, for a switch to full screen when Full, back to the window otherwise.
  void Watch(const bool& Full) {
    TDXDraw& Draw = *Form->DXDraw;
    Draw.OnFinalize = [this, &Full](TObject*) {
      Steps.push_back("Finalize");
      EXPECT_EQ(Form->FullScreen->Checked, Full) << "toggled before finalizing";
      EXPECT_EQ(FullScreenRequested(), !Full) << "the options change once finalized";
    };
    const TObjectEvent Initializing = Draw.OnInitializing;
    Draw.OnInitializing = [this, &Full, &Draw, Initializing](TObject* Sender) {
      Steps.push_back("Initializing");
      // The click came first: heard, and its menu mark alone is pending.
      EXPECT_EQ(Recorder.Take(*Form->DXWaveList), std::vector<int>{sndButtonClick});
      EXPECT_TRUE(Form->RedrawSet.FirstFrame(rrMenu));
      EXPECT_FALSE(Form->RedrawSet.Marked(rrBoard));
      EXPECT_EQ(FullScreenRequested(), Full);
      EXPECT_FALSE(Draw.Initialized());
      EXPECT_EQ(Draw.Surface(), nullptr);
      Initializing(Sender);
      EXPECT_EQ(Form->PageFlipping, Full);
      EXPECT_EQ(Form->BorderStyle(), Full ? TBorderStyle::bsNone : TBorderStyle::bsSizeable);
    };
    const TObjectEvent InitializeSurface = Draw.OnInitializeSurface;
    Draw.OnInitializeSurface = [this, &Full, &Draw, InitializeSurface](TObject* Sender) {
      Steps.push_back("InitializeSurface");
      const TLayout& L = Full ? FullScreenLayout : WindowedLayout;
      EXPECT_EQ(Draw.SurfaceWidth(), L.Width);
      EXPECT_EQ(Draw.SurfaceHeight(), L.Height);
      InitializeSurface(Sender);
      EXPECT_EQ(CellSize, L.Cell);
      EXPECT_EQ(BoardTop, L.Top);
      EXPECT_EQ(BoardLeft, L.Left);
    };
    const TObjectEvent RestoreSurface = Draw.OnRestoreSurface;
    Draw.OnRestoreSurface = [this, &Draw, RestoreSurface](TObject* Sender) {
      Steps.push_back("RestoreSurface");
      EXPECT_EQ(Pixel(Draw.SurfaceWidth() / 2, Draw.SurfaceHeight() / 2), colour::Black) << "cleared";
      EXPECT_TRUE(Form->ImageList->Items[imgBackground].Loaded()) << "pictures reloaded before";
      RestoreSurface(Sender);
    };
  }

  TCueRecorder Recorder;
  std::vector<std::string> Steps;
};

// There and back: the same steps in the same order each way, the layout worked out for the
// new surface each time, and the window back at its size.
TEST_F(DisplaySwitch, EachSwitchRunsItsStepsInOrder) {
  if (const std::string Missing = test_system::DummyFullScreenMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  if (const std::string Missing = test_system::SoundDeviceMissing(); !Missing.empty()) GTEST_SKIP() << Missing;
  Start();
  ASSERT_TRUE(Recorder.Shared());
  bool Full = false;
  Watch(Full);
  for (const bool To : {true, false}) {
    SCOPED_TRACE(To ? "to full screen" : "back to the window");
    Recorder.Take(*Form->DXWaveList);
    Steps.clear();
    Full = To;
    Form->FullScreen->Execute();
    EXPECT_EQ(Steps, (std::vector<std::string>{"Finalize", "Initializing", "InitializeSurface", "RestoreSurface"}));
    for (const TRedrawRegion Region : {rrScore, rrMenu, rrBoard, rrCurtain})
      EXPECT_TRUE(Form->RedrawSet.FirstFrame(Region)) << "everything marked at the end";
    Settle();
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    ExpectDisplay(To);
    EXPECT_TRUE(DrawnAs(To ? imgFullScreenOn : imgFullScreenOff, Slot(2)));
    EXPECT_EQ(Shown()->w, Form->DXDraw->SurfaceWidth());
    EXPECT_EQ(Shown()->h, Form->DXDraw->SurfaceHeight());
  }
}

// The engine and the clock are not touched: the board, the block and the score stay, the
// interval stays and the next tick comes when it would have come.
TEST_F(DisplaySwitch, GameAndClockCarryOnAcrossF4) {
  Start();
  Game->SetScore(42);  // 50000 / 142: a period of 352 ms, starting now
  Game->Board[19][0] = 3;
  Game->Board[18][9] = 6;
  Tick();
  Tick();
  for (const bool To : {true, false}) {
    SCOPED_TRACE(To ? "to full screen" : "back to the window");
    Advance(100);
    const auto Board = Game->Board;
    const TBlockCells Current = Game->Current;
    const std::uint8_t Kind = Game->CurrentKind;
    Key(SDLK_F4);
    ASSERT_EQ(Form->FullScreen->Checked, To);
    EXPECT_EQ(Game->Board, Board);
    EXPECT_EQ(Game->Current, Current);
    EXPECT_EQ(Game->CurrentKind, Kind);
    EXPECT_EQ(Game->Score, 42);
    EXPECT_FALSE(Game->GameOver);
    EXPECT_EQ(Form->DXTimer->Interval(), 352u);
    EXPECT_TRUE(Form->DXTimer->Enabled());
    Advance(351 - 100);
    EXPECT_EQ(Game->Current, Current) << "no tick before the period ends";
    Advance(1);
    EXPECT_EQ(Game->Current[0].Y, Current[0].Y + 1) << "the tick at the period's end";
    Settle();
    // The settled squares and the score, drawn in the new layout.
    EXPECT_EQ(CellPixel(0, 19), colour::BlockFace[3]);
    EXPECT_EQ(CellPixel(9, 18), colour::BlockFace[6]);
  }
  EXPECT_TRUE(Errors.empty());
}

// The view and the banner are window state the switch leaves alone.
TEST_F(DisplaySwitch, HighScoreViewAndBannerCarryOnAcrossF4) {
  Start();
  Form->HighScores->Execute();
  for (const bool To : {true, false}) {
    SCOPED_TRACE(To ? "high-score view, to full screen" : "high-score view, back to the window");
    Key(SDLK_F4);
    Settle();
    EXPECT_EQ(Form->ViewMode, vmHighScores);
    EXPECT_TRUE(DrawnAs(imgHighScoresOn, Slot(3)));
  }
  Form->HighScores->Execute();
  ASSERT_EQ(Form->ViewMode, vmGame);

  LandHere();
  Tick();
  ASSERT_TRUE(Game->GameOver);
  for (int Ticks = 0; Ticks < 5; ++Ticks) Tick();
  const std::int32_t Row = Form->CurtainRow;
  ASSERT_GT(Row, 0);
  for (const bool To : {true, false}) {
    SCOPED_TRACE(To ? "banner, to full screen" : "banner, back to the window");
    Key(SDLK_F4);
    Settle();
    EXPECT_EQ(Form->CurtainRow, Row);
    EXPECT_TRUE(Game->GameOver);
    EXPECT_TRUE(DrawnAs(imgGameOver, Rect(BoardLeft, BoardTop + Row * CellSize, BoardLeft + 10 * CellSize,
                                          BoardTop + (Row + 2) * CellSize)));
  }
  EXPECT_TRUE(Errors.empty());
}

// ---- Colour tables --------------------------------------------------------------------------

struct TRgb {
  int R, G, B;
};
bool Same(const TRGBQuad& Entry, TRgb Colour) {
  return Entry.rgbRed == Colour.R && Entry.rgbGreen == Colour.G && Entry.rgbBlue == Colour.B;
}

// The sixteen system colours at entries 0-7 and 248-255.
const TRgb FixedLow[8] = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                          {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
const TRgb FixedHigh[8] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                           {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

bool IsFixed(TRgb Colour) {
  for (int I = 0; I < 8; ++I) {
    const TRgb& Low = FixedLow[I];
    const TRgb& High = FixedHigh[I];
    if ((Low.R == Colour.R && Low.G == Colour.G && Low.B == Colour.B) ||
        (High.R == Colour.R && High.G == Colour.G && High.B == Colour.B))
      return true;
  }
  return false;
}

// The colours of a picture file's palette, in order (none above 8 bits per pixel).
std::vector<TRgb> PaletteOf(std::span<const std::uint8_t> Bmp) {
  auto U32 = [&Bmp](std::size_t At) {
    return static_cast<std::uint32_t>(Bmp[At]) | static_cast<std::uint32_t>(Bmp[At + 1]) << 8 |
           static_cast<std::uint32_t>(Bmp[At + 2]) << 16 | static_cast<std::uint32_t>(Bmp[At + 3]) << 24;
  };
  const std::uint32_t HeaderSize = U32(14);
  const int Bits = Bmp[28] | Bmp[29] << 8;
  if (Bits > 8) return {};
  std::uint32_t Count = U32(46);
  if (Count == 0) Count = 1u << Bits;
  std::vector<TRgb> Colours;
  for (std::uint32_t I = 0; I < Count; ++I) {
    const std::size_t At = 14 + HeaderSize + 4 * I;
    Colours.push_back(TRgb{Bmp[At + 2], Bmp[At + 1], Bmp[At]});
  }
  return Colours;
}

// After construction, windowed or full screen, both tables of the drawing component are the
// picture list's. Picture 0's sixteen standard colours are all system colours, so entry 8 is
// the first colour of picture 1's palette that is not; the navy and teal faces of kinds 6 and
// 7 are no system colours and must be among the pictures' entries.
TEST_F(DisplayTest, ColourTablesAreThePictureListsAfterConstruction) {
  for (const char* FullScreen : {"0", "1"}) {
    SCOPED_TRACE(std::string("stored FullScreen ") + FullScreen);
    WriteStore(OptionsFile(std::string("\"FullScreen\"=\"") + FullScreen + "\"\r\n"));
    Start();
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    const TColorTable& Pictures = Form->ImageList->Items.ColorTable;
    EXPECT_TRUE(Form->DXDraw->ColorTable == Pictures);
    EXPECT_TRUE(Form->DXDraw->DefColorTable == Pictures);

    for (int I = 0; I < 8; ++I) {
      EXPECT_TRUE(Same(Pictures[static_cast<std::size_t>(I)], FixedLow[I])) << "entry " << I;
      EXPECT_TRUE(Same(Pictures[static_cast<std::size_t>(248 + I)], FixedHigh[I])) << "entry " << 248 + I;
    }
    TRgb FirstNew{-1, -1, -1};
    for (const TRgb& Colour : PaletteOf(Form->ImageList->Items[imgBlock1].BmpFile())) {
      if (!IsFixed(Colour)) {
        FirstNew = Colour;
        break;
      }
    }
    EXPECT_TRUE(Same(Pictures[8], FirstNew));
    for (const TRgb Face : {TRgb{0, 0, 132}, TRgb{0, 132, 132}}) {
      bool Found = false;
      for (std::size_t I = 8; I < 248; ++I) Found = Found || Same(Pictures[I], Face);
      EXPECT_TRUE(Found) << Face.R << "," << Face.G << "," << Face.B;
    }
    Close();
  }
}

// ---- No full-screen mode ------------------------------------------------------------------

// Where no display mode fits, the switch reports it once and the game goes on in a normal,
// drawn window with the option off, rather than in a borderless window where nothing is
// drawn; so the end stores the option off. The window is back before the box shows: the game
// is drawn behind the box, and the loop sleeps between ticks as usual.
TEST_F(DisplayTest, SwitchWithoutAFittingModeReportsItAndStaysInAWindow) {
  Start();
  Form->DXDraw->Display.Width = 5000;
  Form->DXDraw->Display.Height = 4000;
  // Idle passes until one lets the loop sleep, as the box's loop makes them; -1 when none does.
  auto FramesUntilSleep = [this] {
    const int Frames = Settle();
    return Frames < 50 ? Frames : -1;
  };
  std::vector<int> FramesBehindTheBox;
  App->OnShowException = [&](const std::string& Message) {
    Errors.push_back(Message);
    ExpectDisplay(false);
    FramesBehindTheBox.push_back(FramesUntilSleep());
    if (Form->DXDraw->Initialized()) {
      EXPECT_EQ(CellPixel(5, 19), colour::Blue) << "the board is drawn behind the box";
    }
    Tick();
    FramesBehindTheBox.push_back(FramesUntilSleep());
  };
  Key(SDLK_F4);
  EXPECT_EQ(Errors, std::vector<std::string>{"Display mode cannot be changed (5000x4000 8bit)"});
  EXPECT_EQ(FramesBehindTheBox, (std::vector<int>{1, 1})) << "a frame, then sleep; a tick, a frame, then sleep";
  ExpectDisplay(false);
  EXPECT_GE(PresentedFrames(), 1);
  EXPECT_TRUE(DrawnAs(imgFullScreenOff, Slot(2)));
  EXPECT_EQ(CellPixel(5, 19), colour::Blue) << "the board is drawn";
  EXPECT_EQ(Errors.size(), 1u);

  Close();
  EXPECT_EQ(Stored("FullScreen"), "0");
}

}  // namespace
