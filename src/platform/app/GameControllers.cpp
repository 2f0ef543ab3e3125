// Game controllers: opened as they come, closed as they go, read by the message loop when
// their devices speak or at a fixed pace, and turned into presses: buttons once per press,
// directions of the D-pad and the left stick also repeating while held.
#include "detail/GameControllers.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "Controller.h"
#include "Forms.h"

namespace detail {

namespace {

constexpr int DirectionCount = 4;  // cbLeft, cbRight, cbUp, cbDown
constexpr unsigned FromDpad = 1;
constexpr unsigned FromStick = 2;

int DirectionIndex(TControllerButton Button) { return static_cast<int>(Button); }
TControllerButton DirectionButton(int Index) { return static_cast<TControllerButton>(Index); }

TControllerButton ButtonFromSdl(int Button) {
  switch (Button) {
    case SDL_CONTROLLER_BUTTON_A: return TControllerButton::cbA;
    case SDL_CONTROLLER_BUTTON_B: return TControllerButton::cbB;
    case SDL_CONTROLLER_BUTTON_X: return TControllerButton::cbX;
    case SDL_CONTROLLER_BUTTON_Y: return TControllerButton::cbY;
    case SDL_CONTROLLER_BUTTON_START: return TControllerButton::cbStart;
    case SDL_CONTROLLER_BUTTON_BACK: return TControllerButton::cbBack;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return TControllerButton::cbLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return TControllerButton::cbRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return TControllerButton::cbUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return TControllerButton::cbDown;
    default: return TControllerButton::cbOther;
  }
}

bool IsDirection(TControllerButton Button) { return DirectionIndex(Button) < DirectionCount; }

// The event by which the watch on the devices wakes the loop; 0 until registered.
std::atomic<Uint32> WakeEvent{0};

void WakeTheLoop() {
  SDL_Event Event{};
  Event.type = WakeEvent;
  if (Event.type != 0) SDL_PushEvent(&Event);
}

std::string SdlDevicePath(std::int32_t Id) {
  SDL_GameController* Handle = SDL_GameControllerFromInstanceID(Id);
  const char* Path = Handle != nullptr ? SDL_GameControllerPath(Handle) : nullptr;
  return Path != nullptr ? Path : "";
}

}  // namespace

struct TGameControllers::TController {
  SDL_GameController* Handle = nullptr;
  unsigned Sources[DirectionCount] = {};          // what holds each direction down: D-pad, stick
  std::uint64_t NextRepeat[DirectionCount] = {};  // 0: not repeating
  int Side[SDL_CONTROLLER_AXIS_MAX] = {};         // each axis: -1, 0 or +1, past the dead zone or not
};

TGameControllers::TGameControllers(TPressHandler OnPress)
    : FOnPress(std::move(OnPress)), FDevicePath(SdlDevicePath), FWatch(WakeTheLoop, ControllerPollMs) {}

TGameControllers::~TGameControllers() { Stop(); }

void TGameControllers::Start(std::uint64_t Now) {
  if (FTried) return;
  FTried = true;
  FLastPoll = Now;
  // The loop reads the controllers itself: left to SDL, its event wait would poll every millisecond.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // Whether the game has the focus is judged by the loop, for controllers as for keys.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  static const Uint32 Registered = SDL_RegisterEvents(1);
  if (Registered != static_cast<Uint32>(-1)) WakeEvent = Registered;
  FStarted = true;
  for (int Index = 0; Index < SDL_NumJoysticks(); ++Index) Open(Index);
}

void TGameControllers::Stop() {
  FWatch.ForgetAll();
  for (auto& Entry : FControllers) SDL_GameControllerClose(Entry.second->Handle);
  FControllers.clear();
  if (FStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  FStarted = false;
}

void TGameControllers::Open(int DeviceIndex) {
  // A joystick SDL knows no controller layout for is left alone, without a word.
  if (!SDL_IsGameController(DeviceIndex)) return;
  const SDL_JoystickID Id = SDL_JoystickGetDeviceInstanceID(DeviceIndex);
  if (Id < 0 || FControllers.contains(Id)) return;
  SDL_GameController* Handle = SDL_GameControllerOpen(DeviceIndex);
  if (Handle == nullptr) return;
  auto Controller = std::make_unique<TController>();
  Controller->Handle = Handle;
  FControllers.emplace(Id, std::move(Controller));
  // Without an event registered for it the watch could not wake the loop.
  if (WakeEvent != 0) FWatch.Watch(Id, FDevicePath(Id));
}

bool TGameControllers::HandleEvent(const SDL_Event& Event, std::uint64_t Now) {
  // A device spoke: the reading is Update's.
  if (Event.type == WakeEvent && Event.type != 0) return true;
  switch (Event.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(Event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Whatever it held is let go with it; the others carry on.
      const auto It = FControllers.find(Event.cdevice.which);
      if (It != FControllers.end()) {
        FWatch.Forget(It->first);
        SDL_GameControllerClose(It->second->Handle);
        FControllers.erase(It);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::int32_t Id = Event.cbutton.which;
      if (!FControllers.contains(Id)) return true;
      const bool Down = Event.type == SDL_CONTROLLERBUTTONDOWN;
      const TControllerButton Button = ButtonFromSdl(Event.cbutton.button);
      if (IsDirection(Button)) {
        SetDirection(Id, DirectionIndex(Button), FromDpad, Down, Now);
      } else if (Down) {
        FOnPress(Button);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (FControllers.contains(Event.caxis.which)) Axis(Event.caxis.which, Event.caxis.axis, Event.caxis.value, Now);
      return true;
    default: return false;
  }
}

void TGameControllers::SetDirection(std::int32_t Id, int Direction, unsigned Source, bool Held, std::uint64_t Now) {
  TController& Controller = *FControllers.at(Id);
  const bool Was = Controller.Sources[Direction] != 0;
  if (Held) {
    Controller.Sources[Direction] |= Source;
  } else {
    Controller.Sources[Direction] &= ~Source;
  }
  const bool Is = Controller.Sources[Direction] != 0;
  if (Was == Is) return;
  Controller.NextRepeat[Direction] = 0;
  if (!Is) return;
  const bool Taken = FOnPress(DirectionButton(Direction));
  // The press may have opened a modal window whose loop read the controllers meanwhile: this
  // one may be gone, or let go and pressed again.
  const auto It = FControllers.find(Id);
  if (Taken && It != FControllers.end() && It->second->Sources[Direction] != 0 &&
      It->second->NextRepeat[Direction] == 0) {
    It->second->NextRepeat[Direction] = Now + ControllerRepeatDelayMs;
  }
}

void TGameControllers::Axis(std::int32_t Id, int AxisIndex, int Value, std::uint64_t Now) {
  if (AxisIndex < 0 || AxisIndex >= SDL_CONTROLLER_AXIS_MAX) return;
  TController& Controller = *FControllers.at(Id);
  const int Old = Controller.Side[AxisIndex];
  int New = Old;
  if (Value >= StickPressAt) {
    New = 1;
  } else if (Value <= -StickPressAt) {
    New = -1;
  } else if (std::abs(Value) < StickReleaseBelow) {
    New = 0;
  }
  if (New == Old) return;
  Controller.Side[AxisIndex] = New;
  if (AxisIndex == SDL_CONTROLLER_AXIS_LEFTX || AxisIndex == SDL_CONTROLLER_AXIS_LEFTY) {
    // Up is the negative end of the vertical axis.
    const TControllerButton Negative =
        AxisIndex == SDL_CONTROLLER_AXIS_LEFTX ? TControllerButton::cbLeft : TControllerButton::cbUp;
    const TControllerButton Positive =
        AxisIndex == SDL_CONTROLLER_AXIS_LEFTX ? TControllerButton::cbRight : TControllerButton::cbDown;
    // Letting go delivers nothing, so the controller is still there for the press.
    if (Old != 0) SetDirection(Id, DirectionIndex(Old < 0 ? Negative : Positive), FromStick, false, Now);
    if (New != 0) SetDirection(Id, DirectionIndex(New < 0 ? Negative : Positive), FromStick, true, Now);
  } else if (New != 0) {
    FOnPress(TControllerButton::cbOther);
  }
}

std::uint64_t TGameControllers::PollPeriod(bool Focused) const {
  if (!Focused) return ControllerIdlePollMs;
  for (const auto& Entry : FControllers) {
    if (!FWatch.Watching(Entry.first)) return ControllerPollMs;
  }
  return ControllerIdlePollMs;
}

bool TGameControllers::Update(std::uint64_t Now, bool Focused) {
  if (!FStarted) return false;
  // Without the focus the controllers count for nothing: what their devices say waits for the
  // slow readings, and wakes nobody.
  FWatch.Pause(!Focused);
  // A wake-up for something else (a clock tick, an event) takes the reading along once it is
  // half due, so that the readings add few wake-ups of their own.
  if (FWatch.TakeSignal() || Now >= FLastPoll + PollPeriod(Focused) / 2) {
    FLastPoll = Now;
    SDL_GameControllerUpdate();
    // An untouched controller queues nothing: the pass goes on to sleep without another look
    // at the queue, which would cost a round of system calls on every reading.
    if (SDL_HasEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) == SDL_TRUE) return true;
  }

  // The repeat due first, one per call.
  std::int32_t DueId = 0;
  int DueDirection = -1;
  std::uint64_t DueAt = 0;
  for (const auto& [Id, Controller] : FControllers) {
    for (int Direction = 0; Direction < DirectionCount; ++Direction) {
      const std::uint64_t At = Controller->NextRepeat[Direction];
      if (At != 0 && At <= Now && (DueDirection < 0 || At < DueAt)) {
        DueId = Id;
        DueDirection = Direction;
        DueAt = At;
      }
    }
  }
  if (DueDirection < 0) return false;
  // A loop that woke late does not make up for it with a burst.
  std::uint64_t Next = DueAt + ControllerRepeatMs;
  if (Next <= Now) Next = Now + ControllerRepeatMs;
  FControllers.at(DueId)->NextRepeat[DueDirection] = 0;
  const bool Taken = FOnPress(DirectionButton(DueDirection));
  const auto It = FControllers.find(DueId);
  if (Taken && It != FControllers.end() && It->second->Sources[DueDirection] != 0 &&
      It->second->NextRepeat[DueDirection] == 0) {
    It->second->NextRepeat[DueDirection] = Next;
  }
  return true;
}

std::uint64_t TGameControllers::Deadline(bool Focused) const {
  if (!FStarted) return 0;
  std::uint64_t Next = FLastPoll + PollPeriod(Focused);
  for (const auto& Entry : FControllers) {
    for (const std::uint64_t At : Entry.second->NextRepeat) {
      if (At != 0 && At < Next) Next = At;
    }
  }
  return Next;
}

}  // namespace detail
