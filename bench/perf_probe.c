/* perf_probe: starts a program and tells, in milliseconds after it was started, when its
 * window of a given title is shown (mapped and viewable) and when a given pixel of that
 * window first holds something other than black (the first frame). It watches the X
 * server only; the program is not changed. Used by scripts/perf.sh.
 *
 *   perf_probe TITLE X Y PROGRAM [ARGS...]     (X below 0: the window only, no frame)
 *
 * Prints "pid N", then "mapped MS" and "frame MS" (or "timeout"), then waits for the program
 * to end and exits with its exit code. Build: cc -O2 -o perf_probe perf_probe.c -lX11
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

/* A window may vanish or lie partly off the screen while it is looked at: not an error here. */
static int ignore_errors(Display *dpy, XErrorEvent *e) {
  (void)dpy;
  (void)e;
  return 0;
}

static int has_title(Display *dpy, Window w, const char *title) {
  char *name = NULL;
  int same = 0;
  if (XFetchName(dpy, w, &name) && name != NULL) {
    same = strcmp(name, title) == 0;
    XFree(name);
  }
  return same;
}

static int viewable(Display *dpy, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

static unsigned long pixel_at(Display *dpy, Window w, int x, int y, int *ok) {
  XImage *img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
  unsigned long p = 0;
  *ok = img != NULL;
  if (img != NULL) {
    p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
  }
  return p;
}

static void sleep_ms(double ms) {
  struct timespec t = {0, (long)(ms * 1e6)};
  nanosleep(&t, NULL);
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s TITLE X Y PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const char *title = argv[1];
  const int px = atoi(argv[2]);
  const int py = atoi(argv[3]);
  Display *dpy = XOpenDisplay(NULL);
  if (dpy == NULL) {
    fprintf(stderr, "perf_probe: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(dpy);
  /* Every top-level window created from now on is announced to us. */
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const double start = now_ms();
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  printf("pid %d\n", (int)pid);
  fflush(stdout);

  Window found = 0;
  Window seen[256];
  int nseen = 0;
  const double give_up = start + 20000.0;
  /* The window: created (announced on the root), titled, then mapped inside the window
   * manager's frame; it counts as shown once it is viewable. Every new window is looked at
   * each millisecond until one with the title is viewable. */
  while (found == 0 && now_ms() < give_up) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root && nseen < 256) {
        seen[nseen++] = ev.xcreatewindow.window;
      }
    }
    for (int i = 0; i < nseen && found == 0; ++i) {
      if (has_title(dpy, seen[i], title) && viewable(dpy, seen[i])) found = seen[i];
    }
    if (found == 0) sleep_ms(1.0);
  }
  if (found == 0) {
    printf("timeout\n");
  } else {
    printf("mapped %.1f\n", now_ms() - start);
    fflush(stdout);
    /* The first frame: the pixel turns from the empty window's black to a colour. */
    int drawn = px < 0;
    while (!drawn && now_ms() < give_up) {
      int ok = 0;
      unsigned long p = pixel_at(dpy, found, px, py, &ok);
      if (ok && (p & 0xFFFFFFul) != 0) {
        printf("frame %.1f\n", now_ms() - start);
        drawn = 1;
      } else {
        sleep_ms(1.0);
      }
    }
    if (!drawn) printf("timeout\n");
  }
  fflush(stdout);
  XCloseDisplay(dpy);
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
