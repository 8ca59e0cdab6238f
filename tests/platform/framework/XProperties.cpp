#include "tests/platform/framework/XProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace xprops {

namespace {
Display* Dpy(void* d) { return static_cast<Display*>(d); }
}  // namespace

Reader::Reader() {
  // A busy server turns new clients away for a moment (its queue of connections is full), as
  // the backend's own connection knows too: a few tries before giving up.
  for (int attempt = 0; attempt < 10 && !FDisplay; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    FDisplay = XOpenDisplay(nullptr);
  }
}

Reader::~Reader() {
  if (FDisplay) XCloseDisplay(Dpy(FDisplay));
}

void Reader::Sync() { XSync(Dpy(FDisplay), False); }

std::string Reader::Text(unsigned long window, const char* name) {
  Atom atom = XInternAtom(Dpy(FDisplay), name, False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Dpy(FDisplay), window, atom, 0, 1 << 16, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success || !data || format != 8)
    return {};
  std::string text(reinterpret_cast<char*>(data), count);
  XFree(data);
  return text;
}

std::vector<unsigned long> Reader::Cardinals(unsigned long window, const char* name) {
  Atom atom = XInternAtom(Dpy(FDisplay), name, False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Dpy(FDisplay), window, atom, 0, 1 << 20, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success || !data || format != 32)
    return {};
  // Format-32 data arrives as longs on the client side, sign-extended from 32 bits.
  const unsigned long* cells = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> values;
  for (unsigned long i = 0; i < count; ++i) values.push_back(cells[i] & 0xFFFFFFFFul);
  XFree(data);
  return values;
}

}  // namespace xprops
