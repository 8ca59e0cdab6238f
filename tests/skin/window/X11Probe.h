#pragma once
// What the border window test asks the X server from outside, kept apart from the framework:
// Xlib's names (Screen, Bool ...) clash with the framework's.

#include <string>

namespace x11probe {

// Xvfb on a free display with openbox and picom; DISPLAY points there while it lives. Start
// answers whether a compositor owns the screen's compositing-manager selection.
class Desktop {
 public:
  bool Start();
  ~Desktop();

 private:
  bool TryStart();
  int FServer = 0, FWm = 0, FCompositor = 0;
  bool FSaved = false;
  std::string FOldDisplay;
  bool FHadDisplay = false;
};

bool HaveProgram(const char* name);

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

bool Open();
void Close();
bool Viewable(unsigned long window);
int Depth(unsigned long window);
bool OverrideRedirect(unsigned long window);
// Whether the window's input shape holds the point (window coordinates).
bool InputShapeHolds(unsigned long window, int x, int y);
Box ServerBounds(unsigned long window);
// Position in the root's stacking order (bottom first) of the root's child that holds window.
int StackIndex(unsigned long window);
void FakeMotion(int x, int y);
void FakeButton(bool down);

}  // namespace x11probe
