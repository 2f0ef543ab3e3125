// An application on SDL's dummy video driver with a hand-stepped clock and the error
// box replaced by a list of messages, plus helpers that push synthetic SDL events.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "PlatformStartup.h"
#include "../support/SyntheticEvents.h"
#include "../support/TestSystem.h"
#include "FormNative.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_system::SetEnvironment("SDL_VIDEODRIVER", "dummy");
    App = StartApplication();
    App->SetClock(Clock);
    App->OnShowException = [this](const std::string& Message) { Errors.push_back(Message); };
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    App.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // A shown form with a system window, owned by the application.
  TDXForm* NewForm(const std::string& Caption) {
    TDXForm* Form = App->CreateForm<TDXForm>();
    Form->Caption = Caption;
    Form->ClientWidth = 200;
    Form->ClientHeight = 100;
    Form->Show();
    return Form;
  }

  // Event helpers, also used from test tables.
 public:
  static std::uint32_t WindowIdOf(const TDXForm* Form) { return Form->Native()->WindowID; }

  static void PushKey(const TDXForm* Form, SDL_Keycode Sym, Uint16 Mod = KMOD_NONE, bool Repeat = false) {
    synthetic::PushKeyDown(WindowIdOf(Form), Sym, Mod, Repeat);
  }

  static void PushWindowEvent(const TDXForm* Form, Uint8 What) {
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.windowID = WindowIdOf(Form);
    Event.window.event = What;
    SDL_PushEvent(&Event);
  }

  static void PushQuit() {
    SDL_Event Event{};
    Event.type = SDL_QUIT;
    SDL_PushEvent(&Event);
  }

 protected:
  TManualClock Clock;
  std::unique_ptr<TApplication> App;
  std::vector<std::string> Errors;
};
