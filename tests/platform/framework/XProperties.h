#pragma once
// Reads X window properties as another client on the server would (xprop). Kept apart from the
// framework's headers: Xlib's names (Screen) clash with the framework's globals.

#include <string>
#include <vector>

namespace xprops {

class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  bool Connected() const { return FDisplay != nullptr; }
  void Sync();
  // A UTF-8 or Latin-1 text property (_NET_WM_NAME, WM_NAME).
  std::string Text(unsigned long window, const char* name);
  // A CARDINAL property, one value per entry.
  std::vector<unsigned long> Cardinals(unsigned long window, const char* name);

 private:
  void* FDisplay = nullptr;
};

}  // namespace xprops
