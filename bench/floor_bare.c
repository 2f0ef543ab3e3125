/* floor_bare: the least an SDL2 program does to draw as the game draws, the yardstick of
 * scripts/perf-floor.sh. SDL started for video and timers, a resizable 536 x 348 window
 * presented through its window surface (no accelerated framebuffer), and every 500 ms (the
 * clock at score 0) the surface filled with one colour and presented; between, it sleeps in
 * SDL_WaitEventTimeout. It ends with 0 when the window is closed or on SIGTERM.
 *
 *   floor_bare [TITLE]      (default "floor_bare")
 *
 * Build: cc -O2 -o floor_bare floor_bare.c $(pkg-config --cflags --libs sdl2)
 */
#include <SDL.h>

int main(int argc, char **argv) {
  const char *title = argc > 1 ? argv[1] : "floor_bare";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    SDL_Log("floor_bare: %s", SDL_GetError());
    return 1;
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
    }
    const Sint32 wait = (Sint32)(next - SDL_GetTicks());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait > 0 ? wait : 0) && event.type == SDL_QUIT) break;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
