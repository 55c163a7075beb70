/* Watches an X display from the moment a program starts: prints the seconds until the
 * first top-level window is mapped and until the screen first shows a non-black pixel.
 * Used by side_by_side.sh; the display's root must be black (Xvfb -br).
 *
 *   first_frame_probe START_EPOCH_SECONDS TIMEOUT_SECONDS
 * prints "mapped T" and "frame T" (T in seconds from START, or -1 when it never happened).
 *   first_frame_probe --clear TIMEOUT_SECONDS
 * waits until no window is mapped and the screen is black again (between two runs).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

/* A window can go between listing and asking about it: that is no error here. */
static int ignoreXError(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static int anyViewable(Display* d, Window root) {
  Window r, p, *kids = NULL;
  unsigned int n = 0, i;
  int found = 0;
  if (!XQueryTree(d, root, &r, &p, &kids, &n)) return 0;
  for (i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable &&
        a.class == InputOutput && a.width > 1 && a.height > 1)
      found = 1;
  }
  if (kids) XFree(kids);
  return found;
}

/* Samples every 4th pixel of every 4th row: a first frame is never that small. */
static int anyNonBlack(Display* d, Window root, int w, int h) {
  XImage* img = XGetImage(d, root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  int found = 0, x, y;
  if (!img) return 0;
  for (y = 0; y < h && !found; y += 4)
    for (x = 0; x < w; x += 4)
      if ((XGetPixel(img, x, y) & 0xffffff) != 0) {
        found = 1;
        break;
      }
  XDestroyImage(img);
  return found;
}

int main(int argc, char** argv) {
  XSetErrorHandler(ignoreXError);
  if (argc == 3 && argv[1][0] == '-') {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window root = DefaultRootWindow(d);
    XWindowAttributes ra;
    XGetWindowAttributes(d, root, &ra);
    const double start = now(), timeout = atof(argv[2]);
    const struct timespec pause = {0, 10000000};
    int clear = 0;
    while (!clear && now() - start < timeout) {
      clear = !anyViewable(d, root) && !anyNonBlack(d, root, ra.width, ra.height);
      if (!clear) nanosleep(&pause, NULL);
    }
    XCloseDisplay(d);
    return clear ? 0 : 1;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: %s START_EPOCH_SECONDS TIMEOUT_SECONDS\n", argv[0]);
    return 2;
  }
  const double start = atof(argv[1]), timeout = atof(argv[2]);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first_frame_probe: cannot open the display\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  XWindowAttributes ra;
  XGetWindowAttributes(d, root, &ra);
  double mapped = -1, frame = -1;
  const struct timespec pause = {0, 2000000};
  while (now() - start < timeout && (mapped < 0 || frame < 0)) {
    if (mapped < 0 && anyViewable(d, root)) mapped = now() - start;
    if (frame < 0 && anyNonBlack(d, root, ra.width, ra.height)) frame = now() - start;
    nanosleep(&pause, NULL);
  }
  if (frame >= 0 && mapped < 0) mapped = frame; /* mapped between two samples */
  printf("mapped %.3f\nframe %.3f\n", mapped, frame);
  XCloseDisplay(d);
  return 0;
}
