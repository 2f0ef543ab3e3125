// The application object: SDL start-up, the message loop with its idle processing and
// timers, and the error box. The routing of SDL's events to the forms is FormsEventDispatch.cpp.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Controller.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "SysUtils.h"
#include "SystemErrorBox.h"
#include "DisplayErrors.h"
#include "FormNative.h"
#include "detail/EventWait.h"
#include "detail/GameControllers.h"
#include "detail/NoDisplay.h"

TApplication* Application = nullptr;

namespace {

// Calls posted from any thread, waiting for the loop on the main thread.
std::mutex PostedLock;
std::vector<std::function<void()>> Posted;
// The event that wakes a sleeping loop for them; 0 while no application exists.
std::atomic<Uint32> PostedWakeEvent{0};

}  // namespace

TApplication::TApplication()
    : FControllers(std::make_unique<detail::TGameControllers>(
          [this](TControllerButton Button) { return DeliverControllerButton(Button); })) {
  // A full-screen game must stay on screen while its name prompt (a second window) has
  // the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // An input method's composition comes whole, with the input method's cursor. Without this, a
  // composition longer than 31 bytes (more than ten Chinese characters) comes in pieces that name no
  // cursor.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // The close box closes the main window through its own event; SDL's quit, which would follow
  // it for the last window, is kept for signals and logouts, so that it can tell them apart.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Audio is started separately by the sound component: a failing sound device must not
  // take the display down with it.
  const std::string NoDisplay = detail::NoDisplayMessage();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw Exception(NoDisplay + ": " + SDL_GetError());
  // Without a display SDL falls back to drivers that draw nowhere; the game would run
  // unseen. They are taken only when asked for by name (the tests do).
  const std::string Driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* Requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((Driver == "offscreen" || Driver == "dummy") &&
      (Requested == nullptr || std::string(Requested).find(Driver) == std::string::npos)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw Exception(NoDisplay + ".");
  }
  // The X11 driver presents a window surface through shared memory when told not to
  // emulate it with the OpenGL stack, which would cost ten times the memory. Other
  // drivers (Wayland) have no such framebuffer: there the hint would make the window
  // surface fail, so SDL's default stays. The hint is read when a window surface is
  // first made, so setting it after start-up is in time.
  if (Driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL starts with text input on; only the name prompt wants it.
  SDL_StopTextInput();
  // Nothing follows the mouse: not waking up for every motion keeps the loop asleep.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  static const Uint32 WakeEvent = SDL_RegisterEvents(1);
  if (WakeEvent != static_cast<Uint32>(-1)) PostedWakeEvent = WakeEvent;
  Application = this;
}

TApplication::~TApplication() {
  // The forms go first, the last created first, while the display still exists.
  while (!FOwnedForms.empty()) {
    TDXForm* Form = FOwnedForms.back();
    FOwnedForms.pop_back();
    delete Form;
  }
  FTimers.clear();
  FForms.clear();
  FModalForms.clear();
  MainForm = nullptr;
  FFocusedForm = nullptr;
  FControllers->Stop();
  if (Application == this) Application = nullptr;
  PostedWakeEvent = 0;
  {
    std::lock_guard<std::mutex> Lock(PostedLock);
    Posted.clear();
  }
  // With the display gone, SDL would wait for ever for the server to confirm its windows' end.
  if (!detail::DisplayLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void TApplication::Run() {
  while (!FTerminated) {
    try {
      HandleMessage();
    } catch (const std::exception& E) {
      ShowException(E);
    }
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage() && Idle()) WaitMessage();
  // With its display gone the program can show nothing more: it ends as when its window is
  // closed (what it keeps is saved), and says by its exit code that it did not end well.
  if (detail::DisplayLost() && !FTerminated) {
    ExitCode = 1;
    if (MainForm != nullptr) MainForm->Close();
    Terminate();
  }
}

bool TApplication::ProcessMessage() {
  // Timers are low-priority messages: a tick is delivered only when nothing else waits.
  return RunPosted() || DispatchOneEvent() || UpdateControllers() || DeliverDueTimer();
}

void TApplication::Post(std::function<void()> Call) {
  {
    std::lock_guard<std::mutex> Lock(PostedLock);
    Posted.push_back(std::move(Call));
  }
  // The event only wakes the loop (it is dispatched as nothing); the calls are run from
  // the list, so one whose event was flushed away still runs at the next message pass.
  const Uint32 WakeEvent = PostedWakeEvent;
  if (WakeEvent == 0) return;
  SDL_Event Event{};
  Event.type = WakeEvent;
  SDL_PushEvent(&Event);
}

bool TApplication::RunPosted() {
  std::vector<std::function<void()>> Calls;
  {
    std::lock_guard<std::mutex> Lock(PostedLock);
    Calls.swap(Posted);
  }
  RunCalls(Calls, "Unknown error in a posted call");
  return !Calls.empty();
}

void TApplication::RunCalls(const std::vector<std::function<void()>>& Calls, const char* UnknownError) {
  for (const auto& Call : Calls) {
    try {
      Call();
    } catch (const std::exception& E) {
      ShowException(E);
    } catch (...) {
      ShowException(Exception(UnknownError));
    }
  }
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

bool TApplication::Idle() {
  bool Done = true;
  if (OnIdle) {
    try {
      OnIdle(this, Done);
    } catch (const std::exception& E) {
      // Sleeping after a failed idle pass keeps a handler that fails every time from
      // stacking error boxes at full speed.
      Done = true;
      ShowException(E);
    } catch (...) {
      Done = true;
      ShowException(Exception("Unknown error in the idle handler"));
    }
  }
  if (Done && !FWhenIdle.empty()) {
    std::vector<std::function<void()>> Calls;
    Calls.swap(FWhenIdle);
    RunCalls(Calls, "Unknown error in start-up work");
  }
  return Done;
}

void TApplication::WaitMessage() { WaitMessageUntil(0); }

void TApplication::WaitMessageUntil(std::uint64_t Limit) {
  // The first frame is out by the time the loop first sleeps.
  FControllers->Start(FClock->NowMs());
  // A hand-stepped clock never reaches a deadline by itself: waiting for it would hang.
  if (FClock->IsManual()) {
    SDL_PumpEvents();
    return;
  }
  std::uint64_t Next = Limit;
  for (const TTimer* Timer : FTimers) {
    const std::uint64_t Deadline = Timer->Deadline();
    if (Deadline != 0 && (Next == 0 || Deadline < Next)) Next = Deadline;
  }
  const std::uint64_t ControllersDue = FControllers->Deadline(FFocusedForm != nullptr);
  if (ControllersDue != 0 && (Next == 0 || ControllersDue < Next)) Next = ControllersDue;
  if (Next == 0) {
    detail::WaitForEvent(-1);
    return;
  }
  const std::uint64_t Now = FClock->NowMs();
  if (Next <= Now) return;
  const std::uint64_t Wait = std::min<std::uint64_t>(Next - Now, INT_MAX);
  detail::WaitForEvent(static_cast<int>(Wait));
}

void TApplication::ShowException(const std::exception& E) {
  const std::string Message = E.what();
  std::fprintf(stderr, "%s: %s\n", Title.c_str(), Message.c_str());
  if (OnShowException) {
    OnShowException(Message);
    return;
  }
  ShowErrorBox(Message);
}

void TApplication::ShowErrorBox(const std::string& Message) {
  // The box runs the loop, and the loop may fail again (an idle handler that fails on every
  // pass): one box at a time, the rest is on standard error already.
  if (FErrorBoxOpen) return;
  // A form under construction has no handlers in place yet for the ticks the box's loop would
  // deliver: its box waits for the loop to run.
  if (FBuildingForms > 0) {
    Post([Message] {
      if (Application != nullptr) Application->ShowErrorBox(Message);
    });
    return;
  }
  // After the loop has ended, a failure on the way out (settings that cannot be saved) waits in
  // its box for the player who closed the window. After a signal or a logout no one is there to
  // answer it: standard error has said it.
  const bool Ended = FTerminated;
  if (Ended && FQuitBySystem) return;
  FTerminated = false;
  FErrorBoxOpen = true;
  try {
    if (ErrorBox) ErrorBox(Title, Message);
  } catch (const std::exception&) {
    // No window of the program's can be made (no display left, or none to begin with): the
    // message went to standard error, and the system's own box shows it where that reaches no one.
    ShowSystemErrorBox(Title, Message);
  }
  FErrorBoxOpen = false;
  if (Ended) FTerminated = true;
}

void TApplication::WaitBusy(unsigned Ms) {
  // Before the main window is up and after the loop has ended there are no frames to keep
  // coming, and handlers that a tick would reach may be half built or gone.
  if (MainForm == nullptr || !MainForm->Showing() || FTerminated) {
    SDL_Delay(Ms);
    return;
  }
  // An invisible modal form: every window is disabled, so keys, clicks and close boxes are
  // dropped, as behind a dialog.
  TDXForm Busy;
  PushModal(&Busy);
  const std::uint64_t End = FClock->NowMs() + Ms;
  while (!FTerminated && FClock->NowMs() < End) {
    // A frame after every message: the wait is short, and what a tick changed is seen at once.
    const bool Handled = ProcessMessage();
    if (!Idle() || Handled) continue;
    // A hand-stepped clock moves only when a tick moves it: nothing more to wait for.
    if (FClock->IsManual()) break;
    WaitMessageUntil(End);
  }
  // Busy leaves the modal list as it goes.
}

void TApplication::AddTimer(TTimer* Timer) {
  if (std::find(FTimers.begin(), FTimers.end(), Timer) == FTimers.end()) FTimers.push_back(Timer);
}

void TApplication::RemoveTimer(TTimer* Timer) { std::erase(FTimers, Timer); }

void TApplication::AddForm(TDXForm* Form) {
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TApplication::RemoveForm(TDXForm* Form) {
  std::erase(FForms, Form);
  std::erase(FModalForms, Form);
  std::erase(FOwnedForms, Form);
  if (MainForm == Form) MainForm = nullptr;
  if (FFocusedForm == Form) FFocusedForm = nullptr;
}

bool TApplication::DeliverDueTimer() {
  const std::uint64_t Now = FClock->NowMs();
  TTimer* Due = nullptr;
  for (TTimer* Timer : FTimers) {
    const std::uint64_t Deadline = Timer->Deadline();
    if (Deadline != 0 && Deadline <= Now && (Due == nullptr || Deadline < Due->Deadline())) Due = Timer;
  }
  if (Due == nullptr) return false;
  try {
    Due->Tick();
  } catch (const std::exception& E) {
    ShowException(E);
  } catch (...) {
    ShowException(Exception("Unknown error in a timer"));
  }
  return true;
}

bool TApplication::UpdateControllers() {
  try {
    return FControllers->Update(FClock->NowMs(), FFocusedForm != nullptr);
  } catch (const std::exception& E) {
    ShowException(E);
  } catch (...) {
    ShowException(Exception("Unknown error in a controller handler"));
  }
  return true;
}

bool TApplication::DeliverControllerButton(TControllerButton Button) {
  // Like keys, a controller counts only while the game has the focus. It speaks to the window
  // that takes input now: the modal one while one is open.
  if (FFocusedForm == nullptr) return false;
  TDXForm* Form = ModalForm() != nullptr ? ModalForm() : MainForm;
  if (Form == nullptr || !Form->OnControllerButton) return false;
  Form->OnControllerButton(Form, Button);
  return true;
}

void TApplication::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  const std::vector<TDXForm*> Forms = FForms;
  for (TDXForm* Form : Forms) Form->NotifyFocus(Value);
}
