/* gamepad_preload: a virtual game controller for measuring the program, loaded with
 * LD_PRELOAD and never part of the program itself. Used by scripts/perf-gamepad.sh.
 *
 * When the program sets up SDL's controller support, one virtual controller is plugged in.
 * SDL's virtual controllers have no device node. With BRIKKON_PAD_DEVICE=PATH it gets one:
 * a named pipe made at PATH, which SDL_GameControllerPath reports as its node and which
 * speaks (a byte is written to it) at each change of the controller, as a controller's evdev
 * node would; without, the program reads it at its fixed pace.
 * With BRIKKON_PAD_PRESSES=N it then presses the D-pad left and right in turn, N times, at
 * irregular moments (one every 300 to 450 ms, each held 120 ms, the first 2 s after the
 * controller was plugged in), on a thread of its own, as the hardware's state would change at
 * that moment and wait for the program's next reading. For each press it notes when the
 * program takes the press event off SDL's queue, and when the next frame is presented
 * after that. At exit it writes to BRIKKON_PAD_REPORT (default stderr):
 *   presses N
 *   handled MEDIAN MAX      (ms from press to the event taken)
 *   shown MEDIAN MAX        (ms from press to the next frame presented)
 *
 * Build: cc -O2 -shared -fPIC -o gamepad_preload.so gamepad_preload.c $(pkg-config --cflags --libs sdl2) -ldl -lpthread
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define MAX_PRESSES 256

static SDL_Joystick *pad;
static char *device_path;  /* the pad's device node, or NULL */
static int device_fd = -1; /* its writing end */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER; /* the press under way and the counts */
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

static void sleep_until(double ms) {
  struct timespec t;
  t.tv_sec = (time_t)(ms / 1000);
  t.tv_nsec = (long)((ms - (double)t.tv_sec * 1000) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
  }
}

/* The controller's node speaks: one packet per change, as an evdev node sends. */
static void speak(void) {
  if (device_fd >= 0) {
    const char packet = 1;
    if (write(device_fd, &packet, 1) < 0) perror("gamepad_preload: the device node");
  }
}

static void set_button(int button, int down) {
  SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED);
  speak();
}

static void *presser(void *unused) {
  (void)unused;
  for (int i = 0; i < presses_wanted; ++i) {
    sleep_until(next_press_at);
    pthread_mutex_lock(&lock);
    button_down = i % 2 == 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    pressed_at = next_press_at;
    ++presses_made;
    pthread_mutex_unlock(&lock);
    set_button(button_down, 1);
    sleep_until(pressed_at + 120);
    pthread_mutex_lock(&lock);
    pressed_at = 0;
    pthread_mutex_unlock(&lock);
    set_button(button_down, 0);
    button_down = -1;
    /* 300 to 450 ms apart. */
    next_press_at = now_ms() + 180 + (double)((i * 37) % 150);
  }
  return NULL;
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
  const char *node = getenv("BRIKKON_PAD_DEVICE");
  if (node != NULL && *node != '\0') {
    unlink(node);
    /* Opened for reading and writing, a pipe never reports its writer gone. */
    if (mkfifo(node, 0600) != 0 || (device_fd = open(node, O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
      perror("gamepad_preload: the device node");
    } else {
      device_path = strdup(node);
    }
  }
  const char *wanted = getenv("BRIKKON_PAD_PRESSES");
  presses_wanted = wanted != NULL ? atoi(wanted) : 0;
  if (presses_wanted > MAX_PRESSES) presses_wanted = MAX_PRESSES;
  next_press_at = now_ms() + 2000;
  button_down = -1;
  pthread_t thread;
  if (presses_wanted > 0 && pthread_create(&thread, NULL, presser, NULL) == 0) pthread_detach(thread);
}

int SDL_InitSubSystem(Uint32 flags) {
  REAL(SDL_InitSubSystem);
  int rc = real_SDL_InitSubSystem(flags);
  if (rc == 0 && (flags & SDL_INIT_GAMECONTROLLER) && pad == NULL) plug_in();
  return rc;
}

const char *SDL_GameControllerPath(SDL_GameController *controller) {
  REAL(SDL_GameControllerPath);
  if (pad != NULL && device_path != NULL && SDL_GameControllerGetJoystick(controller) == pad) return device_path;
  return real_SDL_GameControllerPath(controller);
}

int SDL_PollEvent(SDL_Event *event) {
  REAL(SDL_PollEvent);
  int rc = real_SDL_PollEvent(event);
  if (rc == 1 && event != NULL && event->type == SDL_CONTROLLERBUTTONDOWN) {
    pthread_mutex_lock(&lock);
    if (pressed_at > 0 && handled_count < MAX_PRESSES) {
      handled[handled_count++] = now_ms() - pressed_at;
      awaiting_frame_since = pressed_at;
    }
    pthread_mutex_unlock(&lock);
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
  if (device_path != NULL) unlink(device_path);
}
