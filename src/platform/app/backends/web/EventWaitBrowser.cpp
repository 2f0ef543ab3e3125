// The wait in a browser: the program's one thread is the page's, so the loop hands it back to the
// browser (the program is suspended and resumed by Emscripten's Asyncify) until the player does
// something the game hears (a key, a click, the wheel, the page resized or its full-screen state
// or visibility changed, a controller connected) or the time is up. SDL's own wait would look at
// its queue every millisecond instead, keeping the page busy while the game sleeps.
//
// Before it sleeps, the loop catches up with what the page changed under the game (the canvas's
// size in the screen's pixels, a full screen the browser ended by itself), and the page with the
// windows the game showed or hid.
#include <SDL.h>
#include <emscripten.h>

#include "detail/EventWait.h"

namespace {

// The promise is resolved in a task of its own after the event's dispatch, once SDL's handlers
// have queued what it means for the game: resolved at once, the program would resume between
// two handlers of the same event and find nothing. The page's listeners are installed by the
// first wait and stay: each wait only leaves its resolver for them (or for its timer) to call.
//
// A program that was suspended ends without the runtime hearing of it (the page's call of main
// returned long before): the first wait asks to be told when it really ends, and tells the page
// (Module.onExit), which says that the game has ended.
// clang-format off
EM_ASYNC_JS(void, BrikkonAwaitInput, (int TimeoutMs), {
  let wait = Module["brikkonWait"];
  if (!wait) {
    wait = Module["brikkonWait"] = {resolve: null, timer: 0};
    Asyncify.whenDone().then((code) => { if (Module["onExit"]) Module["onExit"](code); });
    wait.wake = () => {
      const resolve = wait.resolve;
      if (!resolve) return;
      wait.resolve = null;
      clearTimeout(wait.timer);
      setTimeout(resolve, 0);
    };
    const kinds = ["keydown", "keyup", "mousedown", "mouseup", "pointerdown", "pointerup", "wheel", "resize",
                   "fullscreenchange", "webkitfullscreenchange", "visibilitychange", "focus", "blur",
                   "gamepadconnected", "gamepaddisconnected", "brikkonwake"];
    for (const kind of kinds) window.addEventListener(kind, wait.wake, true);
  }
  await new Promise((resolve) => {
    wait.resolve = resolve;
    // The time is up: nothing is being dispatched, the program resumes at once.
    if (TimeoutMs >= 0) {
      wait.timer = setTimeout(() => {
        if (wait.resolve !== resolve) return;
        wait.resolve = null;
        resolve();
      }, TimeoutMs);
    }
  });
});

// The canvas's size on the page in the screen's own pixels (its size in CSS pixels times the
// device pixel ratio), into Size[0] and Size[1].
EM_JS(void, BrikkonCanvasDevicePixels, (int* Size), {
  const canvas = Module["canvas"];
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  HEAP32[Size >> 2] = Math.round(box.width * ratio);
  HEAP32[(Size >> 2) + 1] = Math.round(box.height * ratio);
});

// Whether the player left full screen with the browser's own key (Esc), or the browser refused
// the game's request, since the last call: windowed where the program asked for full screen.
// Installs its watch on the first call.
EM_JS(int, BrikkonBrowserLeftFullScreen, (), {
  let state = Module["brikkonFullScreen"];
  if (!state) {
    state = Module["brikkonFullScreen"] = {left: false, asked: false};
    const exit = document.exitFullscreen ? document.exitFullscreen.bind(document) : null;
    if (exit) {
      document.exitFullscreen = () => {
        state.asked = true;
        return exit();
      };
    }
    document.addEventListener("fullscreenchange", () => {
      if (document.fullscreenElement) return;
      if (!state.asked) state.left = true;
      state.asked = false;
    });
    // A request the browser refused (no recent gesture of the player's) leaves the page windowed,
    // with the canvas sized for the screen until full screen changes: said as a change back to
    // windowed, the canvas, SDL and the game come back as after the browser's Esc.
    document.addEventListener("fullscreenerror", () => document.dispatchEvent(new Event("fullscreenchange")));
  }
  const left = state.left;
  state.left = false;
  return left ? 1 : 0;
});

// A full screen the game asked for outside the player's key or click (a controller's button): SDL
// leaves the browser's request (its only one the game makes) for the next key or click, which
// would switch the page long after. The browser grants it while the page still has the player's
// recent gesture: asked at once then; otherwise it is dropped and the game told, as when the
// browser leaves full screen by itself.
EM_JS(void, BrikkonSettleFullScreenRequest, (), {
  if (typeof JSEvents === "undefined" || JSEvents.deferredCalls.length === 0) return;
  if (navigator.userActivation && !navigator.userActivation.isActive) {
    JSEvents.deferredCalls.length = 0;
    if (Module["brikkonFullScreen"]) Module["brikkonFullScreen"].left = true;
    return;
  }
  // Emscripten runs them only from its own handlers of the player's input.
  for (const call of JSEvents.deferredCalls.splice(0)) call.targetFunction.apply(null, call.argsList);
});

// Shows or hides the canvas of a window after the first (the name prompt, an error box): SDL's
// Emscripten driver gives each such window a canvas of its own over the page, but hides none.
EM_JS(void, BrikkonShowWindowCanvas, (unsigned Id, int Shown), {
  const canvas = document.getElementById("SDL-window-" + Id);
  if (canvas) canvas.style.display = Shown ? "" : "none";
});

// Gives the keyboard to the canvas of the window Id (0: the game's own canvas): each window's keys
// are taken from its own canvas. Taken from another of the program's canvases, or from nowhere
// (a canvas hidden or removed leaves the page's body with it) when the window that should have it
// changed; the page's own elements keep it.
EM_JS(void, BrikkonFocusWindowCanvas, (unsigned Id), {
  const canvas = (Id !== 0 && document.getElementById("SDL-window-" + Id)) || Module["canvas"];
  const now = document.activeElement;
  const changed = Module["brikkonKeysTo"] !== canvas;
  Module["brikkonKeysTo"] = canvas;
  if (now === canvas) return;
  const ours = now === Module["canvas"] || (now && now.classList.contains("SDL-window"));
  if (ours || (changed && (!now || now === document.body))) canvas.focus();
});
// clang-format on

// The page shows the windows the program shows: SDL hides none of the canvases its windows after
// the first are drawn on. Window ids are given in order and never again, so the windows there
// are, are among the ids up to the highest one made. The keyboard goes to the newest window
// shown (a dialog over another dialog, or over the game), whatever order the canvases were
// made, hidden or removed in: a dialog made before the last one was hidden must not lose it to
// the game's canvas.
void ShowShownWindows() {
  static Uint32 Highest = 0;
  while (SDL_GetWindowFromID(Highest + 1) != nullptr) ++Highest;
  Uint32 Newest = 0;
  for (Uint32 Id = 1; Id <= Highest; ++Id) {
    SDL_Window* Window = SDL_GetWindowFromID(Id);
    if (Window == nullptr) continue;
    const bool Shown = (SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN) != 0;
    BrikkonShowWindowCanvas(Id, Shown ? 1 : 0);
    if (Shown) Newest = Id;
  }
  BrikkonFocusWindowCanvas(Newest);
}

// The game leaves full screen by its FULL SCREEN action (F4), which also unchecks the action and
// the stored option. When the browser ends full screen by itself (its own Esc), the game is told
// by the same key, so that what it shows and stores follows what is on the screen.
void FollowBrowserFullScreen() {
  BrikkonSettleFullScreenRequest();
  if (BrikkonBrowserLeftFullScreen() == 0) return;
  SDL_Window* Window = SDL_GetKeyboardFocus();
  SDL_Event Event{};
  Event.key.windowID = Window != nullptr ? SDL_GetWindowID(Window) : 0;
  Event.key.keysym.scancode = SDL_SCANCODE_F4;
  Event.key.keysym.sym = SDLK_F4;
  Event.type = SDL_KEYDOWN;
  Event.key.state = SDL_PRESSED;
  SDL_PushEvent(&Event);
  Event.type = SDL_KEYUP;
  Event.key.state = SDL_RELEASED;
  SDL_PushEvent(&Event);
}

// SDL sizes the page's one window to the canvas's size in CSS pixels: on a high-density screen
// the game would be drawn at a fraction of the screen's pixels and stretched. The window is made
// as large as the screen's pixels under the canvas (SDL reports the resize to the game), so the
// game lays itself out for them and is drawn crisp. In full screen the browser sizes it.
void FitWindowToScreenPixels() {
  SDL_Window* Window = SDL_GetKeyboardFocus();
  if (Window == nullptr ||
      (SDL_GetWindowFlags(Window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_RESIZABLE)) != SDL_WINDOW_RESIZABLE)
    return;
  int Size[2] = {0, 0};
  BrikkonCanvasDevicePixels(Size);
  int Width = 0, Height = 0;
  SDL_GetWindowSize(Window, &Width, &Height);
  if (Size[0] > 0 && Size[1] > 0 && (Size[0] != Width || Size[1] != Height))
    SDL_SetWindowSize(Window, Size[0], Size[1]);
}

}  // namespace

void detail::WaitForEvent(int TimeoutMs) {
  FollowBrowserFullScreen();
  FitWindowToScreenPixels();
  ShowShownWindows();
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
  BrikkonAwaitInput(TimeoutMs);
}
