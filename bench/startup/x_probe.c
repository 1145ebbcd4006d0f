/* x_probe: watches one window's pixels with Xlib for the start-up benchmark,
 * polling every millisecond so that timings are not limited by screenshots.
 *   x_probe window TITLE TIMEOUT_S
 *       prints the id of the first viewable window whose name contains TITLE
 *   x_probe colour WID X Y W H R G B MIN_PIXELS TIMEOUT_S
 *       waits until MIN_PIXELS pixels of the rectangle are near (R,G B)
 *   x_probe key-change WID X Y W H KEYSYM TIMEOUT_S
 *       snapshots the rectangle, sends KEYSYM (XTest), waits until it changes
 * Each prints the CLOCK_MONOTONIC time (seconds) at which it saw the event;
 *   x_probe key-change2 WID X Y W H X2 Y2 W2 H2 KEYSYM TIMEOUT_S
 *       the same for two rectangles; prints the time the key was sent, then
 *       the time each rectangle changed ("none" if it did not in time)
 *   x_probe key-colour DIALOG KEYSYM WID X Y W H R G B MIN_PIXELS TIMEOUT_S
 *       sends KEYSYM (XTest) to the focused window (the folder chooser,
 *       DIALOG), then waits until DIALOG is gone and MIN_PIXELS pixels of
 *       WID's rectangle are within 8 of (R,G,B); prints the time the key was
 *       sent, then the time of the colour. Exit 3 when DIALOG is still there
 *       10 s after the key (the key did not take).
 * key-change prints the time the key was sent, then the time of the change.
 * Exit 0 on success, 1 on timeout, 2 on usage or X errors. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static Window find(Display* d, Window w, const char* title) {
  XWindowAttributes a;
  char* name = NULL;
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && XFetchName(d, w, &name) && name) {
    int hit = strstr(name, title) != NULL;
    XFree(name);
    if (hit) return w;
  }
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = find(d, kids[i], title);
    if (kids) XFree(kids);
  }
  return found;
}

static int viewable(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

/* Pixels of the rectangle within `tolerance` of (r,g,b), sampling every
 * second pixel both ways and counting each hit as four. */
static int colour_hits(XImage* img, int width, int height, int r, int g, int b, int tolerance) {
  int hits = 0;
  for (int j = 0; j < height; j += 2)
    for (int i = 0; i < width; i += 2) {
      unsigned long p = XGetPixel(img, i, j);
      int pr = (p >> 16) & 255, pg = (p >> 8) & 255, pb = p & 255;
      if (abs(pr - r) < tolerance && abs(pg - g) < tolerance && abs(pb - b) < tolerance) ++hits;
    }
  return hits * 4;
}

static XImage* grab(Display* d, Window w, int x, int y, int width, int height) {
  return XGetImage(d, w, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 2;
  XSetErrorHandler(ignore_errors);
  const char* mode = argv[1];
  double deadline = now() + atof(argv[argc - 1]);
  if (strcmp(mode, "window") == 0) {
    while (now() < deadline) {
      Window w = find(d, DefaultRootWindow(d), argv[2]);
      if (w) {
        printf("%lu %.6f\n", w, now());
        return 0;
      }
      usleep(2000);
    }
    return 1;
  }
  if (strcmp(mode, "key-colour") == 0 && argc == 14) {
    /* Start and end on this process's clock, the key sent here, the window
     * watched every millisecond: no poll of the caller's in between. */
    Window dialog = strtoul(argv[2], NULL, 0), w = strtoul(argv[4], NULL, 0);
    int x = atoi(argv[5]), y = atoi(argv[6]), width = atoi(argv[7]), height = atoi(argv[8]);
    int r = atoi(argv[9]), g = atoi(argv[10]), b = atoi(argv[11]), min = atoi(argv[12]);
    KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[3]));
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
    double sent = now();
    while (now() < deadline) {
      /* While the dialog is up its pixels may cover the rectangle. */
      if (viewable(d, dialog)) {
        if (now() > sent + 10) return 3;
      } else {
        XImage* img = grab(d, w, x, y, width, height);
        if (img) {
          int hits = colour_hits(img, width, height, r, g, b, 8);
          XDestroyImage(img);
          if (hits >= min) {
            printf("%.6f\n%.6f\n", sent, now());
            return 0;
          }
        }
      }
      usleep(1000);
    }
    return 1;
  }
  if (argc < 8) return 2;
  Window w = strtoul(argv[2], NULL, 0);
  int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
  if (strcmp(mode, "colour") == 0 && argc == 12) {
    int r = atoi(argv[7]), g = atoi(argv[8]), b = atoi(argv[9]), min = atoi(argv[10]);
    while (now() < deadline) {
      XImage* img = grab(d, w, x, y, width, height);
      if (img) {
        int hits = colour_hits(img, width, height, r, g, b, 24);
        XDestroyImage(img);
        if (hits >= min) {
          printf("%.6f\n", now());
          return 0;
        }
      }
      usleep(1000);
    }
    return 1;
  }
  if (strcmp(mode, "key-change") == 0 && argc == 9) {
    XImage* before = grab(d, w, x, y, width, height);
    if (!before) return 2;
    KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[7]));
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
    printf("%.6f\n", now());
    size_t bytes = (size_t)before->bytes_per_line * (size_t)height;
    while (now() < deadline) {
      XImage* img = grab(d, w, x, y, width, height);
      if (img) {
        int changed = memcmp(img->data, before->data, bytes) != 0;
        XDestroyImage(img);
        if (changed) {
          printf("%.6f\n", now());
          return 0;
        }
      }
      usleep(1000);
    }
    return 1;
  }
  if (strcmp(mode, "key-change2") == 0 && argc == 13) {
    int r2[4] = {atoi(argv[7]), atoi(argv[8]), atoi(argv[9]), atoi(argv[10])};
    XImage* before = grab(d, w, x, y, width, height);
    XImage* before2 = grab(d, w, r2[0], r2[1], r2[2], r2[3]);
    if (!before || !before2) return 2;
    KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[11]));
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
    printf("%.6f\n", now());
    size_t bytes = (size_t)before->bytes_per_line * (size_t)height;
    size_t bytes2 = (size_t)before2->bytes_per_line * (size_t)r2[3];
    double seen[2] = {0, 0};
    while (now() < deadline && !(seen[0] && seen[1])) {
      for (int k = 0; k < 2; ++k) {
        if (seen[k]) continue;
        XImage* img = k == 0 ? grab(d, w, x, y, width, height) : grab(d, w, r2[0], r2[1], r2[2], r2[3]);
        if (!img) continue;
        XImage* ref = k == 0 ? before : before2;
        if (memcmp(img->data, ref->data, k == 0 ? bytes : bytes2) != 0) seen[k] = now();
        XDestroyImage(img);
      }
      usleep(1000);
    }
    for (int k = 0; k < 2; ++k) {
      if (seen[k]) printf("%.6f\n", seen[k]);
      else printf("none\n");
    }
    return seen[0] ? 0 : 1;
  }
  return 2;
}
