// The real game window, built in-process on SDL's dummy video and audio drivers, with
// a clock stepped by hand, the error box and the name prompt answered by the test,
// and the settings file in a fresh directory of its own.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BrikkonFrm.h"
#include "Dialogs.h"
#include "Forms.h"
#include "detail/FormNative.h"

class BrikkonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char Template[] = "/tmp/brikkon-window-XXXXXX";
    ConfigDir = mkdtemp(Template);
    setenv("XDG_CONFIG_HOME", ConfigDir.c_str(), 1);
    Clock.SetTimeOfDay(SeedTimeOfDay);
    App = std::make_unique<TApplication>();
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
    std::filesystem::remove_all(ConfigDir);
  }

  // The settings file, written before the window starts.
  void WriteStore(const std::string& Text) {
    std::filesystem::create_directories(ConfigDir + "/Velmoc");
    std::ofstream(ConfigDir + "/Velmoc/Brikkon.reg", std::ios::binary) << Text;
  }
  std::string ReadStore() const {
    std::ifstream In(ConfigDir + "/Velmoc/Brikkon.reg", std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
  }

  // Builds and shows the window as the program does, then draws until nothing is marked.
  void Start() {
    Form = App->CreateForm<TBrikkonForm>();
    Settle();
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

  std::uint32_t WindowID() const { return SDL_GetWindowID(Form->Native()->Window); }

  void Key(SDL_Keycode Sym, Uint16 Mod = KMOD_NONE, bool Repeat = false) {
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.windowID = WindowID();
    Event.key.state = SDL_PRESSED;
    Event.key.repeat = Repeat ? 1 : 0;
    Event.key.keysym.sym = Sym;
    Event.key.keysym.scancode = SDL_GetScancodeFromKey(Sym);
    Event.key.keysym.mod = Mod;
    SDL_PushEvent(&Event);
    App->ProcessMessages();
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

  // The drawing surface's colour at a pixel, 0x00RRGGBB.
  std::uint32_t Pixel(int X, int Y) const { return Form->DXDraw->Surface()->Pixel(X, Y); }

  static constexpr std::uint32_t SeedTimeOfDay = 12345678;
  TManualClock Clock;
  std::unique_ptr<TApplication> App;
  TBrikkonForm* Form = nullptr;
  std::string ConfigDir;
  std::vector<std::string> Errors;
  std::vector<std::string> Prompts;
  std::optional<std::string> PromptAnswer = std::string("Tester");
  std::function<void()> DuringPrompt;
};
