// Times the real program's start on an X server, from the outside, as a person sees it: from the
// moment it is started to its first painted window, and, with a document on its command line, to
// the window showing that document (its name in the title and its text drawn).
//
//   startup_probe PROGRAM [--runs N] [--document FILE]
//
// DISPLAY must name an X server whose root is black (Xvfb -br): a window that is mapped but not
// painted yet shows black. Each run prints one line of milliseconds; the last line gives the
// medians. The program is ended with SIGKILL, so it writes no settings file.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string WindowName(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success && data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (name.empty()) {
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
      name = plain;
      XFree(plain);
    }
  }
  return name;
}

// Shares of a band of the window: pixels that are not black (painted) and dark pixels among
// those (text on a light background).
struct Band {
  double painted = 0;
  int dark = 0;
};

Band LookAt(Display* display, Window window, int y, int height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return {};
  const int w = std::min(a.width, 600), h = std::min(height, a.height - y);
  if (w <= 0 || h <= 0) return {};
  XImage* image = XGetImage(display, window, 0, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!image) return {};
  int painted = 0;
  Band band;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const unsigned long p = XGetPixel(image, i, j) & 0xFFFFFF;
      if (p == 0) continue;
      ++painted;
      const unsigned luma = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
      if (luma < 3 * 96) ++band.dark;
    }
  XDestroyImage(image);
  band.painted = double(painted) / double(w * h);
  return band;
}

struct Run {
  double mapped = 0, painted = 0, document = 0;
};

Run StartOnce(Display* display, const char* program, const char* document) {
  Run run;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (document)
      execl(program, program, document, static_cast<char*>(nullptr));
    else
      execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  Window window = 0;
  const std::string wanted = document ? std::string("[") + (std::strrchr(document, '/') ? std::strrchr(document, '/') + 1 : document) + "]" : "";
  const Clock::time_point giveUp = start + std::chrono::seconds(20);
  while (Clock::now() < giveUp) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      // The main window is the widest top-level window that maps.
      if (e.type == MapNotify && !e.xmap.override_redirect) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, e.xmap.window, &a) && a.width > 400 && !window) {
          window = e.xmap.window;
          run.mapped = Ms(start, Clock::now());
        }
      }
    }
    if (window && !run.painted && LookAt(display, window, 0, 60).painted > 0.9) run.painted = Ms(start, Clock::now());
    if (window && run.painted && document && !run.document &&
        WindowName(display, window).find(wanted) != std::string::npos && LookAt(display, window, 60, 80).dark > 20)
      run.document = Ms(start, Clock::now());
    if (run.painted && (!document || run.document)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  XSync(display, True);
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_probe PROGRAM [--runs N] [--document FILE]\n");
    return 2;
  }
  const char* program = argv[1];
  const char* document = nullptr;
  int runs = 10;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--document")) document = argv[i + 1];
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup_probe: no X display\n");
    return 1;
  }
  std::vector<double> mapped, painted, shown;
  for (int i = 0; i < runs; ++i) {
    const Run run = StartOnce(display, program, document);
    if (!run.painted || (document && !run.document)) {
      std::fprintf(stderr, "startup_probe: run %d: the window did not show within 20 s\n", i + 1);
      return 1;
    }
    std::printf("run %2d: mapped %6.1f ms  painted %6.1f ms", i + 1, run.mapped, run.painted);
    if (document) std::printf("  document shown %6.1f ms", run.document);
    std::printf("\n");
    mapped.push_back(run.mapped);
    painted.push_back(run.painted);
    shown.push_back(run.document);
  }
  std::printf("median: mapped %6.1f ms  painted %6.1f ms", Median(mapped), Median(painted));
  if (document) std::printf("  document shown %6.1f ms", Median(shown));
  std::printf("\n");
  XCloseDisplay(display);
  return 0;
}
