/* floor_bare: the least an SDL2 program does to draw as the game draws, the yardstick of
 * scripts/perf-floor.sh. SDL started for video and timers, a resizable 536 x 348 window
 * presented through its window surface (no accelerated framebuffer), and every 500 ms (the
 * clock at score 0) the surface filled with one colour and presented; between, it sleeps in
 * SDL_WaitEventTimeout. It ends with 0 when the window is closed or on SIGTERM.
 *
 * With --sound it also does the least a program with sound does: it opens a sound device as the
 * game asks for one (48 kHz, 16-bit, stereo, 1024 frames), plays 3 s of silence (as long as the
 * game's start-up sound) and then pauses it. (SDL still wakes its audio thread for every buffer of a
 * paused device, feeding it silence: the game rests its device between cues in a way of its own.)
 *
 *   floor_bare [TITLE] [--sound]      (default "floor_bare")
 *
 * Build: cc -O2 -o floor_bare floor_bare.c $(pkg-config --cflags --libs sdl2)
 */
#include <SDL.h>
#include <string.h>

static void silence(void *user, Uint8 *stream, int length) {
  (void)user;
  memset(stream, 0, (size_t)length);
}

int main(int argc, char **argv) {
  const char *title = argc > 1 && strcmp(argv[1], "--sound") != 0 ? argv[1] : "floor_bare";
  int sound = strcmp(argv[argc - 1], "--sound") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | (sound ? SDL_INIT_AUDIO : 0)) != 0) {
    SDL_Log("floor_bare: %s", SDL_GetError());
    return 1;
  }
  SDL_AudioDeviceID device = 0;
  Uint32 rest_at = 0;
  if (sound) {
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = silence;
    device = SDL_OpenAudioDevice(NULL, 0, &want, NULL, 0);
    if (device == 0) {
      SDL_Log("floor_bare: %s", SDL_GetError());
      SDL_Quit();
      return 1;
    }
    SDL_PauseAudioDevice(device, 0);
    rest_at = SDL_GetTicks() + 3000;
  }
  SDL_Window *window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 536, 348,
                                        SDL_WINDOW_RESIZABLE);
  if (window == NULL) {
    SDL_Log("floor_bare: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  Uint32 next = SDL_GetTicks();
  Uint8 shade = 0;
  for (;;) {
    const Uint32 now = SDL_GetTicks();
    if ((Sint32)(now - next) >= 0) {
      /* A clock step: a new colour over the whole surface (asked for again each time, as a
       * resize replaces it), then shown. */
      SDL_Surface *surface = SDL_GetWindowSurface(window);
      if (surface != NULL) {
        shade = (Uint8)(shade + 40);
        SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, shade, 64, 255));
        SDL_UpdateWindowSurface(window);
      }
      next += 500;
      if ((Sint32)(now - next) >= 0) next = now + 500;
      if (device != 0 && rest_at != 0 && (Sint32)(now - rest_at) >= 0) {
        SDL_PauseAudioDevice(device, 1);
        rest_at = 0;
      }
    }
    const Sint32 wait = (Sint32)(next - SDL_GetTicks());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait > 0 ? wait : 0) && event.type == SDL_QUIT) break;
  }
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
