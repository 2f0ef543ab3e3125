// A game window that cannot be built: the options are written back first, the window goes with
// everything it hooked into the application, and the error box that says why runs the loop on
// its own, reaching nothing of the window that is gone.
#include <SDL.h>

#include <exception>
#include <string>
#include <vector>

#include "../support/SyntheticEvents.h"
#include "BrikkonFrm.h"
#include "Classes.h"
#include "ExtCtrls.h"
#include "SysUtils.h"
#include "WindowFixture.h"
#include "dialogs/detail/ErrorBoxForm.h"

namespace {

// A window whose first windowed set-up fails, as when the system cannot give it a surface.
class TWindowWithoutSurface : public TBrikkonForm {
 public:
  TWindowWithoutSurface() {
    DXDraw->OnInitializing = [](TObject*) { throw Exception("Surface cannot be made"); };
  }
};

class FailedStart : public BrikkonWindowTest {
 protected:
  // Builds the window as the program does; returns the message of what stopped it.
  template <typename TWindow>
  std::string Build() {
    try {
      App->CreateForm<TWindow>();
    } catch (const std::exception& E) {
      return E.what();
    }
    return "<built>";
  }

  // The program's way out of a failed start: the real error box, closed with Enter once the
  // loop inside it has gone idle a few times on ticks that move the clock on.
  std::vector<std::string> ShowInTheBox(const std::string& Message) {
    App->OnShowException = nullptr;
    std::vector<std::string> Shown;
    int Ticks = 0;
    TTimer Inside;
    Inside.SetInterval(10);
    Inside.OnTimer = [&](TObject*) {
      auto* Box = dynamic_cast<detail::TErrorBoxForm*>(App->ModalForm());
      ASSERT_NE(Box, nullptr);
      if (++Ticks == 3) {
        Shown = Box->Lines;
        synthetic::PushKeyDown(SDL_GetWindowID(Box->Native()->Window), SDLK_RETURN);
      }
      Clock.Advance(10);
    };
    Clock.Advance(10);
    App->ShowException(Exception(Message));
    EXPECT_GE(Ticks, 3);
    return Shown;
  }
};

TEST_F(FailedStart, TheBoxTellsWhyWithNothingOfTheWindowLeftBehind) {
  struct TCase {
    const char* Label;
    const char* HighScoreLines;
    bool WithoutSurface;
    const char* Message;
  };
  const TCase Cases[] = {
      {"the high-score table cannot be read", "\"Count\"=dword:00000003\r\n", false, "Invalid data type for 'Count'"},
      {"the first windowed set-up fails", "", true, "Surface cannot be made"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    ClearStore();
    WriteStore(std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Velmoc\\Brikkon\\HighScore]\r\n") +
               Case.HighScoreLines);
    const std::string Message = Case.WithoutSurface ? Build<TWindowWithoutSurface>() : Build<TBrikkonForm>();
    EXPECT_EQ(Message, Case.Message);
    EXPECT_EQ(App->MainForm, nullptr);
    EXPECT_EQ(Game, nullptr);
    EXPECT_FALSE(App->OnIdle) << "the idle handler still reaches the window that is gone";
    EXPECT_TRUE(Errors.empty()) << "told by the program's end, not by the window";
    const std::string Stored = ReadStore();
    EXPECT_NE(Stored.find("\"FullScreen\"=\"0\""), std::string::npos) << Stored;
    EXPECT_NE(Stored.find("\"Sound\"=\"1\""), std::string::npos) << Stored;

    EXPECT_EQ(ShowInTheBox(Message), std::vector<std::string>{Case.Message});
    App->OnShowException = [this](const std::string& Text) { Errors.push_back(Text); };
  }
}

}  // namespace
