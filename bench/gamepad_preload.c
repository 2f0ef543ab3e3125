/* gamepad_preload: a virtual game controller for measuring the program, loaded with
 * LD_PRELOAD and never part of the program itself. Used by scripts/perf-gamepad.sh.
 *
 * When the program sets up SDL's controller support, one virtual controller is plugged in.
 * With BRIKKON_PAD_PRESSES=N it then presses the D-pad left and right in turn, N times, at
 * irregular moments (one every 300 to 450 ms, each held 120 ms, the first 2 s after the
 * controller was plugged in). A press is made at the first reading of the controllers after
 * its moment, as the hardware's state would change at that moment and wait for the next
 * reading; the time counted starts at the moment itself. For each press it notes when the
 * program takes the press event off SDL's queue, and when the next frame is presented
 * after that. At exit it writes to BRIKKON_PAD_REPORT (default stderr):
 *   presses N
 *   handled MEDIAN MAX      (ms from press to the event taken)
 *   shown MEDIAN MAX        (ms from press to the next frame presented)
 *
 * Build: cc -O2 -shared -fPIC -o gamepad_preload.so gamepad_preload.c $(pkg-config --cflags --libs sdl2) -ldl
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_PRESSES 256

static SDL_Joystick *pad;
static int presses_wanted;
static int presses_made;
static double next_press_at;  /* ms, monotonic */
static double pressed_at;     /* the moment of the press under way; 0 when none */
static int button_down;       /* the D-pad button held now, or -1 */
static double awaiting_frame_since; /* the moment of a press handled and not yet shown; 0 when none */
static double handled[MAX_PRESSES];
static double shown[MAX_PRESSES];
static int handled_count;
static int shown_count;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

/* Looked up once: a lookup on every call would be counted as the program's own cost. */
#define REAL(name)                 \
  static __typeof__(&name) real_##name; \
  if (real_##name == NULL) real_##name = (__typeof__(&name))real(#name)

static void *real(const char *name) {
  void *f = dlsym(RTLD_NEXT, name);
  if (f == NULL) {
    fprintf(stderr, "gamepad_preload: no %s\n", name);
    abort();
  }
  return f;
}

static void plug_in(void) {
  SDL_VirtualJoystickDesc desc;
  memset(&desc, 0, sizeof desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0 || (pad = SDL_JoystickOpen(index)) == NULL) {
    fprintf(stderr, "gamepad_preload: no virtual controller: %s\n", SDL_GetError());
    return;
  }
  const char *wanted = getenv("BRIKKON_PAD_PRESSES");
  presses_wanted = wanted != NULL ? atoi(wanted) : 0;
  if (presses_wanted > MAX_PRESSES) presses_wanted = MAX_PRESSES;
  next_press_at = now_ms() + 2000;
  button_down = -1;
}

int SDL_InitSubSystem(Uint32 flags) {
  REAL(SDL_InitSubSystem);
  int rc = real_SDL_InitSubSystem(flags);
  if (rc == 0 && (flags & SDL_INIT_GAMECONTROLLER) && pad == NULL) plug_in();
  return rc;
}

void SDL_GameControllerUpdate(void) {
  REAL(SDL_GameControllerUpdate);
  double now = now_ms();
  if (pad != NULL && button_down >= 0 && now >= pressed_at + 120) {
    SDL_JoystickSetVirtualButton(pad, button_down, SDL_RELEASED);
    button_down = -1;
    pressed_at = 0;
    /* 300 to 450 ms apart, spread over the reading period. */
    next_press_at = now + 180 + (double)((presses_made * 37) % 150);
  } else if (pad != NULL && button_down < 0 && presses_made < presses_wanted && now >= next_press_at) {
    button_down = presses_made % 2 == 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    SDL_JoystickSetVirtualButton(pad, button_down, SDL_PRESSED);
    pressed_at = next_press_at;
    ++presses_made;
  }
  real_SDL_GameControllerUpdate();
}

int SDL_PollEvent(SDL_Event *event) {
  REAL(SDL_PollEvent);
  int rc = real_SDL_PollEvent(event);
  if (rc == 1 && event != NULL && event->type == SDL_CONTROLLERBUTTONDOWN && pressed_at > 0 &&
      handled_count < MAX_PRESSES) {
    handled[handled_count++] = now_ms() - pressed_at;
    awaiting_frame_since = pressed_at;
  }
  return rc;
}

static void frame_presented(void) {
  if (awaiting_frame_since > 0 && shown_count < MAX_PRESSES) shown[shown_count++] = now_ms() - awaiting_frame_since;
  awaiting_frame_since = 0;
}

int SDL_UpdateWindowSurface(SDL_Window *window) {
  REAL(SDL_UpdateWindowSurface);
  int rc = real_SDL_UpdateWindowSurface(window);
  frame_presented();
  return rc;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count) {
  REAL(SDL_UpdateWindowSurfaceRects);
  int rc = real_SDL_UpdateWindowSurfaceRects(window, rects, count);
  frame_presented();
  return rc;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static void summary(FILE *out, const char *name, double *values, int count) {
  if (count == 0) {
    fprintf(out, "%s - -\n", name);
    return;
  }
  qsort(values, (size_t)count, sizeof *values, by_value);
  fprintf(out, "%s %.1f %.1f\n", name, values[count / 2], values[count - 1]);
}

__attribute__((destructor)) static void report(void) {
  if (pad == NULL) return;
  const char *path = getenv("BRIKKON_PAD_REPORT");
  FILE *out = path != NULL ? fopen(path, "w") : stderr;
  if (out == NULL) return;
  fprintf(out, "presses %d\n", presses_made);
  summary(out, "handled", handled, handled_count);
  summary(out, "shown", shown, shown_count);
  if (out != stderr) fclose(out);
}
