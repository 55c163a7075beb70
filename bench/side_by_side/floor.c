/* The floor a scene's drawing is measured against: a window that, FPS times a second,
 * alpha-blends BLENDED pixels of a picture into an X shared-memory image and puts SENT
 * pixels of it on the screen, in RECTS boxes side by side (each box blended from its top
 * row down as far as its share of BLENDED reaches). Nothing else: no scene, no sampling,
 * no scaling, so it costs what changing and sending a scene's pixels must cost.
 *
 *   floor WIDTH HEIGHT BLENDED SENT RECTS FPS SECONDS
 *
 * Build: cc -O2 -o floor floor.c -lX11 -lXext */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* dst = src over dst, 8-bit channels, src with its own alpha (as a picture blended). */
static void blend(uint32_t* dst, const uint32_t* src, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i], d = dst[i];
    const uint32_t a = s >> 24, na = 255 - a;
    const uint32_t rb = ((s & 0xff00ff) * a + (d & 0xff00ff) * na) >> 8 & 0xff00ff;
    const uint32_t g = ((s & 0x00ff00) * a + (d & 0x00ff00) * na) >> 8 & 0x00ff00;
    dst[i] = 0xff000000u | rb | g;
  }
}

int main(int argc, char** argv) {
  if (argc != 8) {
    fprintf(stderr, "usage: floor WIDTH HEIGHT BLENDED SENT RECTS FPS SECONDS\n");
    return 2;
  }
  const int width = atoi(argv[1]), height = atoi(argv[2]);
  const long blended = atol(argv[3]);
  long pixels = atol(argv[4]);
  int rects = atoi(argv[5]);
  const double fps = atof(argv[6]), seconds = atof(argv[7]);
  if (width <= 0 || height <= 0 || blended < 0 || pixels < 0 || fps <= 0 || seconds <= 0) return 2;
  if (pixels < blended) pixels = blended;
  if (rects < 1) rects = 1;
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy || !XShmQueryExtension(dpy)) {
    fprintf(stderr, "floor: no X display with shared memory\n");
    return 1;
  }
  const int screen = DefaultScreen(dpy);
  Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, (unsigned)width,
                                   (unsigned)height, 0, 0, 0);
  XMapWindow(dpy, win);
  GC gc = XCreateGC(dpy, win, 0, NULL);
  XShmSegmentInfo shm;
  XImage* img = XShmCreateImage(dpy, DefaultVisual(dpy, screen), 24, ZPixmap, NULL, &shm,
                                (unsigned)width, (unsigned)height);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
  shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  XShmAttach(dpy, &shm);
  shmctl(shm.shmid, IPC_RMID, NULL);
  uint32_t* screenPixels = (uint32_t*)(void*)img->data;
  const int stride = img->bytes_per_line / 4;
  for (long i = 0; i < (long)stride * height; ++i) screenPixels[i] = 0xff87ceeb;
  /* Each box as wide as the window allows and high enough to hold its share. */
  const long each = pixels / rects;
  int boxW = (int)fmin((double)width / rects, ceil(sqrt((double)each * 2)));
  if (boxW < 1) boxW = 1;
  int boxH = each > 0 ? (int)fmin(height, ceil((double)each / boxW)) : 0;
  const int blendH = (int)fmin(boxH, ceil((double)(blended / rects) / boxW));
  uint32_t* picture = malloc(sizeof(uint32_t) * (size_t)boxW);
  for (int x = 0; x < boxW; ++x)
    picture[x] = ((uint32_t)(64 + (x * 191) / boxW) << 24) | 0xffd700u;
  XShmPutImage(dpy, win, gc, img, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
  XSync(dpy, False);
  const double start = now(), step = 1.0 / fps;
  double next = start;
  long frame = 0;
  while (now() - start < seconds) {
    for (int r = 0; r < rects; ++r) {
      const int x0 = (r * boxW + (int)(frame % 7)) % (width - boxW + 1);
      for (int y = 0; y < blendH; ++y) blend(screenPixels + (long)y * stride + x0, picture, boxW);
      XShmPutImage(dpy, win, gc, img, x0, 0, x0, 0, (unsigned)boxW, (unsigned)boxH, False);
    }
    XSync(dpy, False);
    ++frame;
    next += step;
    const double wait = next - now();
    if (wait > 0) {
      struct timespec t = {(time_t)wait, (long)((wait - floor(wait)) * 1e9)};
      nanosleep(&t, NULL);
    }
  }
  free(picture);
  XShmDetach(dpy, &shm);
  XCloseDisplay(dpy);
  return 0;
}
