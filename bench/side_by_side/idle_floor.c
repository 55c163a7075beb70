/* The floor for a scene that shows no frame: a mapped window that, RATE times a second,
 * wakes, reads whatever events the X server has sent (input, exposure, the window's
 * changes) and goes back to sleep until the next deadline. It draws and sends nothing.
 * Any program that must answer a touch within a frame pays this much while nothing on
 * its screen changes; a program that sleeps until the next event pays less, but cannot
 * run timers or animations on a frame clock.
 *
 *   idle_floor WIDTH HEIGHT RATE SECONDS
 *
 * Build: cc -O2 -o idle_floor idle_floor.c -lX11 -lm */
#include <X11/Xlib.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: idle_floor WIDTH HEIGHT RATE SECONDS\n");
    return 2;
  }
  const int width = atoi(argv[1]), height = atoi(argv[2]);
  const double rate = atof(argv[3]), seconds = atof(argv[4]);
  if (width <= 0 || height <= 0 || rate <= 0 || seconds <= 0) return 2;
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "idle_floor: no X display\n");
    return 1;
  }
  const int screen = DefaultScreen(dpy);
  Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, (unsigned)width,
                                   (unsigned)height, 0, 0, 0);
  /* What a touch app listens to. */
  XSelectInput(dpy, win,
               ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                   FocusChangeMask | EnterWindowMask | LeaveWindowMask);
  XMapWindow(dpy, win);
  XSync(dpy, False);
  /* Sleeps to absolute deadlines one interval apart, as a paced frame loop does. */
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long step = (long)(1e9 / rate);
  const double start = now();
  long events = 0;
  while (now() - start < seconds) {
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      ++events;
    }
    next.tv_nsec += step;
    while (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  XCloseDisplay(dpy);
  return events < 0;
}
