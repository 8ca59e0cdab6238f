#pragma once
// Recovery copies: the unsaved work of a running program kept on disk, so that a crash, a killed
// session or a power cut does not lose it; the next start offers what such a program left.
//
// The folder: $XDG_STATE_HOME/quillet/recovery/ (~/.local/state/quillet/recovery/ when the
// variable is unset or not absolute). Each running program has a name of its own there,
// "<process id>-<start time in ms>-<n>", and three files under it:
//   NAME.rtf   the copy: the document as RTF, as a save writes it
//   NAME.info  what it is: the document's name (its full path, or "Untitled") and the copy's time
//   NAME.lock  held locked by the program for as long as it runs. The system drops the lock
//              however the program ends, so a copy whose lock can be taken was left behind.
// Each file is replaced as a whole (a torn file is never read back), the copy before its
// description. A copy that cannot be read is moved to the folder's "unreadable" subfolder.
//
// Threads: taking a copy copies the document's content on the user-interface thread (the only
// part a keystroke can wait for); a worker thread turns it into RTF and writes the files, and
// hands the outcome back to the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/framework/Timers.h"
#include "platform/richedit/RichDocument.h"

// The folder of the recovery copies (not made here).
String RecoveryDirectory();

// An exclusive lock on a file (made when missing), held until the object goes or the process
// ends. Two holders in one process exclude each other as two processes do.
class TFileLock {
 public:
  TFileLock() = default;
  TFileLock(TFileLock&& Other) noexcept;
  TFileLock& operator=(TFileLock&& Other) noexcept;
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  ~TFileLock();

  // True when the lock is now held; false when someone else holds it or the file cannot be made.
  bool TryLock(StringView Path);
  bool Held() const { return FFd >= 0; }
  // Removes the lock file, then lets the lock go.
  void RemoveAndRelease();

 private:
  int FFd = -1;
  String FPath;
};

// What a copy is: its description file.
struct TRecoveryInfo {
  String DocumentName;  // the document's full path, or "Untitled"
  int64_t Time = 0;     // when the copy was taken, seconds since 1970
};

// A copy left by a program that no longer runs, locked while this program has it in hand (so a
// program starting meanwhile does not offer it too).
class TLeftCopy {
 public:
  const String& Name() const { return FName; }
  const TRecoveryInfo& Info() const { return FInfo; }
  // Why the copy cannot be read; empty for a good copy.
  const String& Problem() const { return FProblem; }
  String CopyPath() const;
  // Deletes the copy and its description.
  void Discard();
  // Moves the copy and its description into the "unreadable" subfolder; true when they went.
  bool SetAside();
  // Keeps the copy for the next start.
  void Release() { FLock = TFileLock(); }

 private:
  friend std::vector<TLeftCopy> FindLeftCopies(StringView Directory);
  String FDirectory;
  String FName;
  TRecoveryInfo FInfo;
  String FProblem;
  TFileLock FLock;
};

// The copies of Directory whose programs no longer run, oldest first, each checked (its
// description read, its RTF complete and readable). Files of such programs that hold no copy
// (a lock file, a half-written temporary file) are removed on the way; files of other names stay.
std::vector<TLeftCopy> FindLeftCopies(StringView Directory);

class TRecoveryWriter;

// Keeps the recovery copy of one document while it is modified.
class TRecoveryKeeper {
 public:
  // A copy follows a pause of kPauseMs in the changes, and comes at least every kLongestWaitMs
  // while changes keep coming.
  static constexpr unsigned kPauseMs = 3000;
  static constexpr unsigned kLongestWaitMs = 60000;

  // DocumentName gives the document's name (full path or "Untitled") when a copy is taken.
  // Nothing is made in Directory before the first copy.
  TRecoveryKeeper(const TRichDocument& Document, std::function<String()> DocumentName,
                  String Directory);
  // The program ends normally: a write in progress finishes and no copy is left.
  ~TRecoveryKeeper();
  TRecoveryKeeper(const TRecoveryKeeper&) = delete;
  TRecoveryKeeper& operator=(const TRecoveryKeeper&) = delete;

  // The document changed; nothing is copied while it is not modified.
  void DocumentChanged();
  // Takes a copy now: the content is copied here and written by the worker.
  void CopyNow();
  // The document was saved or its changes dropped: its copy, and any adopted one, is deleted.
  void Remove();
  // A left copy whose work is now open here: it is deleted once this program's own copy of the
  // work is written (a copy is taken at once), or when that work is saved, dropped or closed.
  void Adopt(TLeftCopy Copy);
  // Waits until the copies asked for are written (or failed), running hand-overs meanwhile.
  void Flush();

  // This program's name in the folder and its files.
  const String& Name() const { return FName; }
  String CopyPath() const;
  String InfoPath() const;
  // The reason the last write failed; empty after a good one.
  const String& LastError() const { return FLastError; }

 private:
  void TimerTick(TObject* Sender);
  void CopyWritten(uint64_t Generation, const String& Error);
  void DiscardAdopted();

  const TRichDocument& FDocument;
  std::function<String()> FDocumentName;
  String FDirectory;
  String FName;
  TComponentPtr<TTimer> FTimer;
  std::unique_ptr<TRecoveryWriter> FWriter;
  uint64_t FGeneration = 0;      // of the last copy asked for (a removal counts too)
  uint64_t FAdoptedGeneration = 0;  // the first copy that replaces the adopted ones
  std::vector<TLeftCopy> FAdopted;
  bool FPending = false;  // changes not yet copied
  uint64_t FFirstChangeMs = 0;
  uint64_t FLastChangeMs = 0;
  String FLastError;
};

// The question that offers a left copy: the document's name, its path and the copy's time, and
// what Yes, No and Cancel do.
String RecoveryOfferText(const TRecoveryInfo& Info);
// The report of a copy that cannot be read, and where it went (SetAside's answer: Moved).
String UnreadableCopyText(const TLeftCopy& Copy, bool Moved);
