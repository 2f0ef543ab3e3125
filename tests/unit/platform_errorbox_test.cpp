// The error box: the program's own modal window on the dummy driver. Each way of closing it
// (Enter, Esc, its close box, a click on OK) ends it; timers tick while it is open; an error
// while one is open brings no second box; a long message is broken into lines that fit.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PlatformTestApp.h"
#include "SysUtils.h"
#include "dialogs/detail/ErrorBoxForm.h"

namespace {

class ErrorBoxTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    App->OnShowException = nullptr;  // the real box
    Main = NewForm("Brikkon");
  }
  void TearDown() override {
    Inside.reset();
    PlatformTest::TearDown();
  }

  // Runs Act with the open box on a tick of a timer inside the box's loop; the clock then moves
  // on 10 ms a tick, so the ticks go on while the box stays open.
  void WhileBoxIsOpen(std::function<void(detail::TErrorBoxForm& Box)> Act) {
    Inside = std::make_unique<TTimer>();
    Inside->SetInterval(10);
    Inside->OnTimer = [this, Act](TObject*) {
      ++Ticks;
      auto* Box = dynamic_cast<detail::TErrorBoxForm*>(App->ModalForm());
      ASSERT_NE(Box, nullptr);
      if (Ticks == 3) Act(*Box);
      Clock.Advance(10);
    };
    Clock.Advance(10);
  }

  static void PushClick(const TDXForm* Form, const TRect& Where) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONDOWN;
    Event.button.windowID = WindowIdOf(Form);
    Event.button.button = SDL_BUTTON_LEFT;
    Event.button.state = SDL_PRESSED;
    Event.button.clicks = 1;
    Event.button.x = (Where.Left + Where.Right) / 2;
    Event.button.y = (Where.Top + Where.Bottom) / 2;
    SDL_PushEvent(&Event);
  }

  TDXForm* Main = nullptr;
  std::unique_ptr<TTimer> Inside;
  int Ticks = 0;
};

TEST_F(ErrorBoxTest, EachWayOfClosingItEndsTheBoxWhileTheClockTicksBehindIt) {
  struct TCase {
    const char* Label;
    std::function<void(detail::TErrorBoxForm&)> Close;
  };
  const TCase Cases[] = {
      {"Enter", [](detail::TErrorBoxForm& Box) { PushKey(&Box, SDLK_RETURN); }},
      {"Esc", [](detail::TErrorBoxForm& Box) { PushKey(&Box, SDLK_ESCAPE); }},
      {"close box", [](detail::TErrorBoxForm& Box) { PushWindowEvent(&Box, SDL_WINDOWEVENT_CLOSE); }},
      {"click on OK", [](detail::TErrorBoxForm& Box) { PushClick(&Box, Box.OkRect); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    Ticks = 0;
    std::string Caption;
    WhileBoxIsOpen([&](detail::TErrorBoxForm& Box) {
      Caption = Box.Caption;
      EXPECT_EQ(Box.Lines, std::vector<std::string>{"Disk full"});
      // The main window is disabled: its keys do not reach the box.
      PushKey(Main, SDLK_RETURN);
      Case.Close(Box);
    });
    App->ShowException(Exception("Disk full"));
    EXPECT_EQ(Caption, "Brikkon");
    EXPECT_GE(Ticks, 3);
    EXPECT_EQ(App->ModalForm(), nullptr);
  }
}

TEST_F(ErrorBoxTest, AnErrorWhileABoxIsOpenBringsNoSecondBox) {
  bool SameBox = false;
  WhileBoxIsOpen([&](detail::TErrorBoxForm& Box) {
    App->ShowException(Exception("again"));  // returns at once
    SameBox = App->ModalForm() == &Box;
    PushKey(&Box, SDLK_RETURN);
  });
  App->ShowException(Exception("first"));
  EXPECT_TRUE(SameBox);
  EXPECT_EQ(App->ModalForm(), nullptr);
}

// On the way out, after the loop has ended, a failure (settings that cannot be saved) still
// waits in its box for the player who closed the window, and the loop stays ended after it.
// After a signal or a logout no one is there to answer: standard error has it, and no box opens.
TEST_F(ErrorBoxTest, AfterThePlayerClosedTheWindowTheBoxStillWaits) {
  Main->Close();
  ASSERT_TRUE(App->Terminated());
  std::vector<std::string> Shown;
  WhileBoxIsOpen([&](detail::TErrorBoxForm& Box) {
    Shown = Box.Lines;
    PushKey(&Box, SDLK_RETURN);
  });
  App->ShowException(Exception("Disk full"));
  EXPECT_EQ(Shown, std::vector<std::string>{"Disk full"});
  EXPECT_GE(Ticks, 3);
  EXPECT_TRUE(App->Terminated());
}

TEST_F(ErrorBoxTest, AfterASignalEndedTheLoopNoBoxOpens) {
  PushQuit();
  App->ProcessMessages();
  ASSERT_TRUE(App->Terminated());
  WhileBoxIsOpen([](detail::TErrorBoxForm& Box) { PushKey(&Box, SDLK_RETURN); });
  App->ShowException(Exception("Disk full"));
  EXPECT_EQ(Ticks, 0);
  EXPECT_TRUE(App->Terminated());
}

TEST_F(ErrorBoxTest, ALongMessageIsBrokenIntoLinesThatFit) {
  const std::string Path = "/home/someone/.config/" + std::string(90, 'x') + "/Velmoc/Brikkon.reg";
  const std::string Message = "Cannot write the settings file '" + Path + "': No space left on device";
  detail::TErrorBoxForm Box("Brikkon", Message + "\nSecond line");
  ASSERT_GE(Box.Lines.size(), 3u);
  EXPECT_EQ(Box.Lines.back(), "Second line");
  std::string Joined;
  for (std::size_t I = 0; I + 1 < Box.Lines.size(); ++I) Joined += Box.Lines[I];
  std::string Compact = Message;
  std::erase(Compact, ' ');
  std::erase(Joined, ' ');
  EXPECT_EQ(Joined, Compact) << "nothing lost but the spaces where lines break";
  EXPECT_LE(Box.ClientWidth, 560);
  EXPECT_GE(Box.OkRect.Top, Box.TextRect.Bottom);
}

}  // namespace
