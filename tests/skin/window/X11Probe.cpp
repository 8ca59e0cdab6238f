/*
 * Starts a throwaway X desktop (Xvfb, then openbox and picom) as child processes, and answers
 * questions about windows through a second Xlib connection of its own. Desktop::Start retries
 * TryStart, which spawns the server, reads its display number from a pipe, points DISPLAY there,
 * starts the manager and compositor, and waits for a compositing-selection owner. Open connects to
 * DISPLAY, so it comes after Start; every query and fake-input call then uses that connection
 * until Close. The destructor stops the children and restores the caller's DISPLAY.
 */
#include "X11Probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace x11probe {
namespace {

// The probe's connection: set by Open, cleared by Close, and used by every query and by the fake
// input.
Display* gOutside = nullptr;

// The child gets /dev/null as its standard streams and closes descriptors 3 to 255 except keepFd,
// so the server inherits only its pipe end. A failed exec exits with 127.
pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Zeroing pid makes a second call do nothing, since both Start's retry loop and the destructor
// stop the same children.
void Stop(int& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

::Window TopOf(::Window xw) {
  ::Window current = xw;
  // Climbs parents until the next one is the root, giving the root's child that holds xw, such as
  // a manager's frame around the client. This stops after 16 levels, or at the last window reached
  // if a query fails.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(gOutside, current, &root, &parent, &children, &n)) return current;
    if (children) XFree(children);
    if (parent == root || parent == 0) return current;
    current = parent;
  }
  return current;
}

}  // namespace

bool HaveProgram(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool Desktop::Start() {
  // A server that just went away may still hold its display for a moment: a start that finds no
  // working desktop is tried again on a fresh server.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (TryStart()) return true;
    Stop(FCompositor);
    Stop(FWm);
    Stop(FServer);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return false;
}

bool Desktop::TryStart() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // A test run without standard streams gets the pipe at 0, 1 or 2, which the child points at
  // /dev/null: the server's end is moved above them.
  const int high = fcntl(fds[1], F_DUPFD, 10);
  close(fds[1]);
  fds[1] = high;
  if (fds[1] < 0) return false;
  FServer = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp"},
                  fds[1]);
  // Closing the parent's copy of the write end lets read return 0 if the server dies without
  // writing, rather than block.
  close(fds[1]);
  char buf[16] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) return false;
  // Xvfb writes the number followed by a newline, and atoi stops at the newline: "1\n" gives ":1".
  const std::string name = ":" + std::to_string(std::atoi(buf));
  // Only the first attempt saves the caller's DISPLAY; a retry would otherwise save the display an
  // earlier attempt had set.
  if (const char* old = std::getenv("DISPLAY"); old && !FSaved) {
    FOldDisplay = old;
    FHadDisplay = true;
  }
  FSaved = true;
  setenv("DISPLAY", name.c_str(), 1);
  FWm = Spawn({"openbox"});
  FCompositor = Spawn({"picom", "--backend", "xrender", "--no-fading-openclose"});
  Display* d = nullptr;
  // Up to 60 tries 50 ms apart, about three seconds, while the server comes up.
  for (int i = 0; i < 60 && !d; ++i) {
    d = XOpenDisplay(name.c_str());
    if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!d) return false;
  // A compositor for screen 0 owns this selection; ownership is polled for up to 100 × 50 ms.
  const Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
  bool ready = false;
  for (int i = 0; i < 100 && !ready; ++i) {
    ready = XGetSelectionOwner(d, cm) != 0;
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(d);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the manager settles on the root
  return ready;
}

Desktop::~Desktop() {
  Stop(FCompositor);
  Stop(FWm);
  Stop(FServer);
  if (FHadDisplay) setenv("DISPLAY", FOldDisplay.c_str(), 1);
  else unsetenv("DISPLAY");
}

bool Open() {
  gOutside = XOpenDisplay(nullptr);
  return gOutside != nullptr;
}

void Close() {
  if (gOutside) XCloseDisplay(gOutside);
  gOutside = nullptr;
}

bool Viewable(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(gOutside, window, &a) && a.map_state == IsViewable;
}

int Depth(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(gOutside, window, &a) ? a.depth : 0;
}

bool OverrideRedirect(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(gOutside, window, &a) && a.override_redirect;
}

bool InputShapeHolds(unsigned long window, int x, int y) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(gOutside, window, ShapeInput, &count, &ordering);
  bool holds = false;
  // Half-open bounds: a rectangle at x 0, width 400, holds x 399 but not 400.
  for (int i = 0; i < count && !holds; ++i)
    holds = x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y &&
            y < rects[i].y + rects[i].height;
  if (rects) XFree(rects);
  return holds;
}

Box ServerBounds(unsigned long window) {
  XWindowAttributes a{};
  XGetWindowAttributes(gOutside, window, &a);
  ::Window child = 0;
  int x = 0, y = 0;
  // Translating the origin into root coordinates gives the screen position even when the manager
  // has reparented the window.
  XTranslateCoordinates(gOutside, window, DefaultRootWindow(gOutside), 0, 0, &x, &y, &child);
  return Box{x, y, a.width, a.height};
}

int StackIndex(unsigned long window) {
  const ::Window top = TopOf(window);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  // XQueryTree lists the root's children bottom to top; the result is -1 when top is not among
  // them.
  XQueryTree(gOutside, DefaultRootWindow(gOutside), &root, &parent, &children, &n);
  int index = -1;
  for (unsigned i = 0; i < n; ++i)
    if (children[i] == top) index = int(i);
  if (children) XFree(children);
  return index;
}

// Called from the test's input thread while the user-interface thread runs a modal loop; the
// probe's connection is used by that thread alone meanwhile.
void FakeMotion(int x, int y) {
  // Screen -1 means the pointer's current screen; CurrentTime sends the event without delay.
  XTestFakeMotionEvent(gOutside, -1, x, y, CurrentTime);
  XFlush(gOutside);
}

void FakeButton(bool down) {
  // Button 1, pressed when down is true and released otherwise.
  XTestFakeButtonEvent(gOutside, 1, down ? True : False, CurrentTime);
  XFlush(gOutside);
}

}  // namespace x11probe
