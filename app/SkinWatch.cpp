#include "app/SkinWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/Files.h"
#include "skin/data/acSkinPaths.h"
#include "skin/data/sSkinManager.h"

TSkinFolderWatch::TSkinFolderWatch(TsSkinManager& Manager)
    : FManager(Manager), FTimer(NewComponent<TTimer>(nullptr)) {
  FNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  FTimer->SetInterval(kQuietMs);
  FTimer->OnTimer = [this](TObject*) { Tick(); };
  Follow();
}

TSkinFolderWatch::~TSkinFolderWatch() {
  FTimer.reset();
  if (FNotify >= 0) close(FNotify);
}

void TSkinFolderWatch::Follow() {
  String wanted;
  const std::vector<String> folders = FManager.SkinDirectories();
  const TacSkinLocation at = FManager.Active() ? FManager.LocateSkin(FManager.SkinName()) : TacSkinLocation{};
  // Only the user's own folder: installed skins are not edited in place.
  if (at.Found() && !at.Packed && at.Directory == folders.front()) {
    wanted = FindSkinDirectory(PathJoin(at.Directory, FManager.SkinName()));
  }
  if (wanted == FFolder) return;
  Unwatch();
  if (wanted.empty() || FNotify < 0) return;
  FWatch = inotify_add_watch(FNotify, PathToNative(wanted).c_str(),
                             IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM);
  if (FWatch >= 0) FFolder = wanted;
}

void TSkinFolderWatch::Unwatch() {
  if (FWatch >= 0) inotify_rm_watch(FNotify, FWatch);
  FWatch = -1;
  FFolder.clear();
  FPending = false;
}

bool TSkinFolderWatch::Drain() {
  bool any = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(FNotify, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more waits
    any = true;
  }
  return any;
}

void TSkinFolderWatch::Tick() {
  Follow();
  if (FWatch < 0) return;
  if (Drain()) {
    FPending = true;  // more may follow: reload once the folder has been quiet for a tick
    return;
  }
  if (!FPending) return;
  FPending = false;
  // The same name again reloads the skin; a load that fails keeps the last good skin and shows
  // its error.
  FManager.SetSkinName(FManager.SkinName());
}
