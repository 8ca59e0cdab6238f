#pragma once
// Live reload for skin authors: while the current skin is a folder in the user's skin folder,
// a change to one of its files ("Options.dat" or a picture) reloads it in the running program.
// The kernel's file-change notification (inotify) is read on a timer of the user-interface
// thread; a burst of saves is waited out and reloads once. A change that breaks the skin shows
// the manager's error once and the last good skin stays.

#include <memory>

#include "platform/base/Strings.h"
#include "platform/framework/Timers.h"

class TsSkinManager;

class TSkinFolderWatch {
 public:
  explicit TSkinFolderWatch(TsSkinManager& Manager);
  ~TSkinFolderWatch();
  TSkinFolderWatch(const TSkinFolderWatch&) = delete;
  TSkinFolderWatch& operator=(const TSkinFolderWatch&) = delete;

  // The folder being watched, empty when the current skin is not one to watch.
  const String& WatchedFolder() const { return FFolder; }
  // How often between two looks a change is waited out (milliseconds).
  static constexpr unsigned kQuietMs = 150;

 private:
  void Tick();
  // Follows the manager's current skin: watches its folder, or nothing.
  void Follow();
  void Unwatch();
  // Reads every waiting notification; answers whether there was one.
  bool Drain();

  TsSkinManager& FManager;
  TComponentPtr<TTimer> FTimer;
  int FNotify = -1;
  int FWatch = -1;
  String FFolder;
  bool FPending = false;
};
