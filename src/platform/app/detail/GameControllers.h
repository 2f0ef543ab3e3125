// Game controllers through SDL's game controller interface. Platform-internal.
//
// SDL offers no blocking wait for controllers: once one is connected and SDL reads them by
// itself, its event wait stops sleeping on the display and polls every millisecond. So SDL
// is told not to read them, and the message loop reads them here instead. A controller whose
// device node can be watched is read when the node says it has something to tell (see
// ControllerWatch.h), so an untouched one costs nothing; any other is read at about 60 Hz
// while the game has the focus. Otherwise they are read about once a second (to notice one
// being plugged in). What a reading finds arrives as ordinary SDL events, which the loop
// hands back to HandleEvent.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Controller.h"
#include "ControllerWatch.h"

union SDL_Event;
class TDXForm;

namespace detail {

// Timing, in milliseconds.
inline constexpr std::uint64_t ControllerPollMs = 18;          // unwatched, with the focus: a press acts within this
inline constexpr std::uint64_t ControllerIdlePollMs = 1000;    // otherwise, to notice one plugged in
inline constexpr std::uint64_t ControllerRepeatDelayMs = 500;  // a held direction first repeats after this,
inline constexpr std::uint64_t ControllerRepeatMs = 33;        // then every this (30 a second)

// A stick counts as pushed past half its travel, and as let go again below three eighths:
// the gap keeps a stick resting near the edge from chattering.
inline constexpr int StickPressAt = 16384;
inline constexpr int StickReleaseBelow = 12288;

class TGameControllers {
 public:
  // Hands a press on; returns whether it was taken. A hold whose press or repeat was not
  // taken (the game did not have the focus) stops repeating until pressed again.
  using TPressHandler = std::function<bool(TControllerButton Button)>;

  // The device node of the controller with SDL's instance id Id; empty for none.
  using TDevicePath = std::function<std::string(std::int32_t Id)>;

  explicit TGameControllers(TPressHandler OnPress);
  ~TGameControllers();
  TGameControllers(const TGameControllers&) = delete;
  TGameControllers& operator=(const TGameControllers&) = delete;

  // Sets up SDL's game controller support and opens the controllers already connected.
  // Done once; when SDL cannot, the game goes on without controllers and says nothing.
  // The first reading is due a period after Now.
  void Start(std::uint64_t Now);
  bool Started() const { return FStarted; }
  // Closes the controllers and shuts SDL's support down again.
  void Stop();

  // Takes a controller's event (connected, removed, a button, a stick); false for any other.
  bool HandleEvent(const SDL_Event& Event, std::uint64_t Now);
  // Reads the controllers when a reading is due, else delivers one due repeat; true when it
  // did either. Focused: whether the game has the input focus (it sets the pace).
  bool Update(std::uint64_t Now, bool Focused);
  // When the loop must wake next for the controllers; 0 for never (not started).
  std::uint64_t Deadline(bool Focused) const;

  // The controllers open now.
  std::size_t Count() const { return FControllers.size(); }
  // Where the device nodes are found: SDL's device path unless replaced (the tests give
  // their controllers a node of their own). Takes effect for controllers opened after.
  void SetDevicePath(TDevicePath DevicePath) { FDevicePath = std::move(DevicePath); }

 private:
  struct TController;
  void Open(int DeviceIndex);
  void SetDirection(std::int32_t Id, int Direction, unsigned Source, bool Held, std::uint64_t Now);
  void Axis(std::int32_t Id, int Axis, int Value, std::uint64_t Now);
  std::uint64_t PollPeriod(bool Focused) const;

  TPressHandler FOnPress;
  bool FTried = false;
  bool FStarted = false;
  std::uint64_t FLastPoll = 0;
  std::map<std::int32_t, std::unique_ptr<TController>> FControllers;  // by SDL's instance id
  TDevicePath FDevicePath;
  TControllerWatch FWatch;
};

}  // namespace detail
