// The display server's errors on X11. The X library ends the program on any error it is told
// of: a request for a window that a window manager has just destroyed, or for one it has not
// shown yet, would end the game in progress. Its handlers are replaced here, in the copy of the
// library that SDL has loaded (found, not loaded: a system without X11, or a game on Wayland,
// loads nothing more, and the program needs no link to the library).
#include "DisplayErrors.h"

#include <atomic>

#if defined(__unix__) && __has_include(<X11/Xlib.h>)
#define BRIKKON_X11_ERRORS 1
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#endif

namespace {
std::atomic<bool> Lost{false};
}  // namespace

bool detail::DisplayLost() { return Lost.load(); }

#ifndef BRIKKON_X11_ERRORS
void detail::WatchDisplayErrors(SDL_Window* /*Window*/) {}
#else

namespace {

using TSetErrorHandler = XErrorHandler (*)(XErrorHandler);
using TSetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using TSetIOErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
using TGetErrorText = int (*)(Display*, int, char*, int);
using TGetErrorDatabaseText = int (*)(Display*, const char*, const char*, const char*, char*, int);

TGetErrorText GetErrorText = nullptr;
TGetErrorDatabaseText GetErrorDatabaseText = nullptr;

// Each kind of refusal (error and request) is said once: a window manager that keeps a window
// in a state the game does not expect may cause the same refusal at every frame.
std::mutex SaidLock;
std::array<unsigned long, 32> Said{};
std::size_t SaidCount = 0;

bool FirstTime(unsigned long Kind) {
  std::lock_guard<std::mutex> Lock(SaidLock);
  for (std::size_t I = 0; I < SaidCount; ++I)
    if (Said[I] == Kind) return false;
  if (SaidCount == Said.size()) return false;
  Said[SaidCount++] = Kind;
  return true;
}

// A refused request had no effect, and the connection goes on: the request is dropped. What
// asked for it tries again when it needs to (the dialogs take the focus back at every pass of
// their loop, a window is placed again at its next set-up). The handler may read the library's
// own texts but must not talk to the server.
int OnError(Display* Dpy, XErrorEvent* Event) {
  const unsigned long Kind = (static_cast<unsigned long>(Event->error_code) << 16) |
                             (static_cast<unsigned long>(Event->request_code) << 8) | Event->minor_code;
  if (!FirstTime(Kind)) return 0;
  std::array<char, 128> Error{};
  std::array<char, 64> Request{};
  const std::string Code = std::to_string(Event->request_code);
  GetErrorText(Dpy, Event->error_code, Error.data(), static_cast<int>(Error.size()));
  GetErrorDatabaseText(Dpy, "XRequest", Code.c_str(), Code.c_str(), Request.data(), static_cast<int>(Request.size()));
  std::fprintf(stderr, "brikkon: the display refused a request and the game goes on (%s, request %s)\n", Error.data(),
               Request.data());
  return 0;
}

// The connection is gone. Returning leaves the library to the exit handler below, which
// returns too: the display then answers nothing, and the loop ends the program in order.
int OnIOError(Display* Dpy) {
  if (!Lost.exchange(true))
    std::fprintf(stderr, "brikkon: the connection to the display %s is lost\n", DisplayString(Dpy));
  return 0;
}

void OnIOErrorExit(Display* /*Dpy*/, void* /*Data*/) {}

}  // namespace

void detail::WatchDisplayErrors(SDL_Window* GameWindow) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (GameWindow == nullptr || SDL_GetWindowWMInfo(GameWindow, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11 ||
      Info.info.x11.display == nullptr)
    return;
  static void* const Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (Library == nullptr) return;
  const auto SetErrorHandler = reinterpret_cast<TSetErrorHandler>(dlsym(Library, "XSetErrorHandler"));
  const auto SetIOErrorHandler = reinterpret_cast<TSetIOErrorHandler>(dlsym(Library, "XSetIOErrorHandler"));
  // Since libX11 1.7: without it, a lost display ends the program in the library, as before.
  const auto SetIOErrorExitHandler = reinterpret_cast<TSetIOErrorExitHandler>(dlsym(Library, "XSetIOErrorExitHandler"));
  GetErrorText = reinterpret_cast<TGetErrorText>(dlsym(Library, "XGetErrorText"));
  GetErrorDatabaseText = reinterpret_cast<TGetErrorDatabaseText>(dlsym(Library, "XGetErrorDatabaseText"));
  if (SetErrorHandler == nullptr || GetErrorText == nullptr || GetErrorDatabaseText == nullptr) return;
  // Set again for every window: SDL puts its own handler back when its video starts again.
  SetErrorHandler(OnError);
  if (SetIOErrorHandler != nullptr && SetIOErrorExitHandler != nullptr) {
    SetIOErrorHandler(OnIOError);
    SetIOErrorExitHandler(Info.info.x11.display, OnIOErrorExit, nullptr);
  }
}

#endif
