/*
 * Keeps recovery copies of the edited document and finds the copies earlier runs left behind.
 * TRecoveryKeeper notes changes on the user-interface thread; after a pause, or a longest wait, it
 * hands a snapshot of the content to a TRecoveryWriter thread. That thread writes an RTF copy and
 * a description under a per-program name, guarded by a lock file held with flock. FindLeftCopies
 * collects the copies whose lock no running program holds, checks each one and sorts them by time;
 * each TLeftCopy is then discarded or set aside. The keeper deletes its own files on Remove and at
 * destruction, and it deletes adopted copies once a newer copy of its own is written.
 */
#include "editor/Recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/base/Files.h"
#include "platform/dialogs/FileNames.h"
#include "platform/framework/SysUtils.h"
#include "platform/framework/Threads.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"

namespace {

constexpr StringView kCopyExt = u".rtf";
constexpr StringView kInfoExt = u".info";
constexpr StringView kLockExt = u".lock";
constexpr StringView kUnreadableFolder = u"unreadable";
// A description's first non-blank line must be exactly this; ParseInfo rejects anything else.
constexpr std::string_view kInfoHeading = "[Quillet recovery copy]";

String StateHome() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // Only an absolute XDG_STATE_HOME counts; otherwise the folder is .local/state under HOME.
  if (xdg && xdg[0] == '/') return Utf8ToString(xdg);
  const char* home = std::getenv("HOME");
  return PathJoin(Utf8ToString(home ? home : ""), u".local/state");
}

String FileOf(StringView Directory, StringView Name, StringView Ext) {
  // For example, FileOf(dir, "12-5-1", ".rtf") gives dir/12-5-1.rtf; Name and Ext are simply
  // concatenated.
  return PathJoin(Directory, String(Name) + String(Ext));
}

// The result of unlink is ignored, so removing a file that is already gone does nothing.
void RemoveFile(StringView Path) { ::unlink(PathToNative(Path).c_str()); }

// The folder holds people's unsaved text: only they may read it.
void MakePrivateDirectory(StringView Directory) {
  // A failure to create the folder throws with the errno text. chmod also tightens a folder that
  // already existed, and its own failure is ignored.
  if (!ForceDirectories(Directory))
    throw EFCreateError(Directory, SystemErrorText(errno));
  ::chmod(PathToNative(Directory).c_str(), 0700);
}

// --- The description ------------------------------------------------------------------------
// Lines "Key=value" under a heading, UTF-8; a value keeps a line break or a backslash of a file
// name as "\n", "\r" or "\\", so every value stays on its line.

std::string EscapeValue(StringView Value) {
  std::string out;
  // The escaping works on UTF-8 bytes. Bytes of multi-byte characters never equal these ASCII
  // values, so such characters pass through unchanged.
  for (char c : StringToUtf8(Value)) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::optional<String> UnescapeValue(std::string_view Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] != '\\') {
      out += Value[i];
      continue;
    }
    // A backslash at the very end, or before anything but n, r or a backslash, makes the whole
    // value unreadable rather than guessed.
    if (++i == Value.size()) return std::nullopt;
    switch (Value[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return Utf8ToString(out);
}

std::string InfoText(const TRecoveryInfo& Info) {
  // For example, the name a\b.rtf and time 42 give the heading line, then Document=a\\b.rtf, then
  // Time=42, each ended by a newline.
  return std::string(kInfoHeading) + "\nDocument=" + EscapeValue(Info.DocumentName) +
         "\nTime=" + std::to_string(Info.Time) + "\n";
}

// The description, or the reason it cannot be read.
std::optional<TRecoveryInfo> ParseInfo(std::string_view Text, String& Problem) {
  std::optional<String> document;
  std::optional<int64_t> time;
  bool headed = false;
  size_t start = 0;
  // Blank lines are skipped anywhere, and a last line without a newline still counts.
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    const std::string_view line = Text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // The first non-blank line decides: anything but the heading stops the parse with headed still
    // false.
    if (!headed) {
      headed = line == kInfoHeading;
      if (!headed) break;
      continue;
    }
    const size_t eq = line.find('=');
    // Lines without '=' and unknown keys are ignored. A later Document line replaces an earlier
    // one, even when it is unreadable.
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "Document") {
      document = UnescapeValue(value);
    } else if (key == "Time") {
      const std::string digits(value);
      char* stop = nullptr;
      errno = 0;
      const long long seconds = std::strtoll(digits.c_str(), &stop, 10);
      // The whole value must parse as a base-10 integer within range: "12x", an empty value or an
      // overflow leaves the time unset.
      if (!digits.empty() && *stop == 0 && errno == 0) time = seconds;
    }
  }
  // The checks run in this order, so only the first problem found becomes the reason.
  if (!headed) Problem = u"its description is not one";
  else if (!document || document->empty()) Problem = u"its description names no document";
  else if (!time) Problem = u"its description has no time";
  if (!Problem.empty()) return std::nullopt;
  return TRecoveryInfo{*document, *time};
}

// Whether the RTF ends where its outermost group closes: a copy cut short does not.
bool RtfIsComplete(std::string_view Rtf) {
  int depth = 0;
  bool opened = false;
  size_t i = 0;
  for (; i < Rtf.size(); ++i) {
    const char c = Rtf[i];
    if (c == '\\') {
      // Skipping the next character keeps an escaped brace from counting; a control word's letters
      // are plain text to this scan.
      ++i;  // an escaped brace or backslash is text
    } else if (c == '{') {
      ++depth;
      opened = true;
    } else if (c == '}') {
      // A closing brace before any opening one drives depth below 0 and is refused.
      if (--depth == 0) break;
      if (depth < 0) return false;
    }
  }
  // For example, {\rtf1 x} closes at depth 0, while {\rtf1 x runs out at depth 1 and is refused.
  if (!opened || depth != 0) return false;
  // After the outermost closing brace, only line breaks, spaces and NUL bytes may follow.
  for (++i; i < Rtf.size(); ++i)
    if (Rtf[i] != '\r' && Rtf[i] != '\n' && Rtf[i] != ' ' && Rtf[i] != 0) return false;
  return true;
}

// Why the files of a copy cannot be offered; empty when they can.
String CheckCopy(StringView CopyPath, StringView InfoPath, TRecoveryInfo& Info) {
  if (!FileExists(InfoPath)) return u"its description is missing";
  if (!FileExists(CopyPath)) return u"the copy itself is missing";
  try {
    // The description is read before the copy, so Info is filled even when the copy itself then
    // proves unreadable.
    const Bytes info = ReadWholeFile(InfoPath);
    String problem;
    const auto parsed = ParseInfo(
        std::string_view(reinterpret_cast<const char*>(info.data()), info.size()), problem);
    if (!parsed) return problem;
    Info = *parsed;
    const Bytes copy = ReadWholeFile(CopyPath);
    const std::string_view rtf(reinterpret_cast<const char*>(copy.data()), copy.size());
    if (!LooksLikeRtf(rtf)) return u"the copy is not rich text";
    if (!RtfIsComplete(rtf)) return u"the copy is cut short";
    // The parsed result is dropped; only whether the reader throws matters, and its message
    // becomes the reason.
    ReadRtf(rtf);
  } catch (const Exception& e) {
    String reason = e.Message();
    while (!reason.empty() && reason.back() == u'.') reason.pop_back();
    return reason;
  }
  return String();
}

String NewProgramName() {
  static std::atomic<unsigned> made{0};
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Together, the process id, the milliseconds and a process-wide counter keep names apart, both
  // between programs and between keepers of one program.
  return IntToStr(::getpid()) + u"-" + IntToStr(ms) + u"-" + IntToStr(++made);
}

}  // namespace

String RecoveryDirectory() { return PathJoin(StateHome(), u"quillet/recovery"); }

// --- TFileLock --------------------------------------------------------------------------------

TFileLock::TFileLock(TFileLock&& Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)), FPath(std::move(Other.FPath)) {}

TFileLock& TFileLock::operator=(TFileLock&& Other) noexcept {
  if (this != &Other) {
    if (FFd >= 0) ::close(FFd);
    FFd = std::exchange(Other.FFd, -1);
    FPath = std::move(Other.FPath);
  }
  return *this;
}

TFileLock::~TFileLock() {
  if (FFd >= 0) ::close(FFd);
}

bool TFileLock::TryLock(StringView Path) {
  *this = TFileLock();
  // O_CLOEXEC keeps programs started from this one from inheriting the descriptor, and with it the
  // lock.
  const int fd = ::open(PathToNative(Path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // flock, not fcntl: its locks belong to the open file, so they exclude within a process too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  FFd = fd;
  FPath = String(Path);
  return true;
}

void TFileLock::RemoveAndRelease() {
  if (FFd < 0) return;
  // The file is unlinked while the descriptor still holds the lock; the descriptor is closed only
  // afterwards.
  RemoveFile(FPath);
  *this = TFileLock();
}

// --- Left copies ------------------------------------------------------------------------------

String TLeftCopy::CopyPath() const { return FileOf(FDirectory, FName, kCopyExt); }

void TLeftCopy::Discard() {
  // The copy and description go first and the lock last, so another program's scan skips these
  // files until they are gone.
  RemoveFile(CopyPath());
  RemoveFile(FileOf(FDirectory, FName, kInfoExt));
  FLock.RemoveAndRelease();
}

bool TLeftCopy::SetAside() {
  const String folder = PathJoin(FDirectory, kUnreadableFolder);
  if (!ForceDirectories(folder)) return false;
  bool moved = true;
  // A file that is missing is skipped rather than counted as a failure. A failed rename leaves the
  // lock held and the lock file in place.
  for (StringView ext : {kCopyExt, kInfoExt}) {
    const String from = FileOf(FDirectory, FName, ext);
    if (!FileExists(from)) continue;
    if (::rename(PathToNative(from).c_str(), PathToNative(FileOf(folder, FName, ext)).c_str()) != 0)
      moved = false;
  }
  if (moved) FLock.RemoveAndRelease();
  return moved;
}

std::vector<TLeftCopy> FindLeftCopies(StringView Directory) {
  // The files of each program: its copy, description and lock, and the temporary files a write
  // cut short left. Anything else in the folder is none of ours and stays.
  struct TProgramFiles {
    String Name;
    bool HoldsCopy = false;
    std::vector<String> Temporary;
  };
  std::vector<TProgramFiles> programs;
  for (const DirEntry& entry : ListDirectory(Directory)) {
    if (entry.isDirectory) continue;
    // The name is everything before the first dot, and the rest is its kind. For example,
    // 12-5-1.rtf.tmp-x is a temporary file of program 12-5-1. Names starting with a dot, or with
    // no dot, are skipped.
    const size_t dot = entry.name.find(u'.');
    if (dot == 0 || dot == String::npos) continue;
    const StringView rest = StringView(entry.name).substr(dot);
    const bool copyOrInfo = rest == kCopyExt || rest == kInfoExt;
    const bool temporary = rest.starts_with(String(kCopyExt) + u".tmp-") ||
                           rest.starts_with(String(kInfoExt) + u".tmp-");
    if (!copyOrInfo && !temporary && rest != kLockExt) continue;
    const String name = entry.name.substr(0, dot);
    auto it = std::find_if(programs.begin(), programs.end(), [&](const auto& p) { return p.Name == name; });
    // Files are grouped by name with a linear search; the first file seen for a program adds its
    // entry.
    if (it == programs.end()) it = programs.insert(programs.end(), TProgramFiles{name, false, {}});
    it->HoldsCopy |= copyOrInfo;
    if (temporary) it->Temporary.push_back(entry.name);
  }
  std::vector<TLeftCopy> copies;
  for (const TProgramFiles& program : programs) {
    TLeftCopy copy;
    // A lock that cannot be taken belongs to a running program, whose files, temporary ones
    // included, are left alone.
    if (!copy.FLock.TryLock(FileOf(Directory, program.Name, kLockExt))) continue;  // it runs
    // The program is not running, so any temporary files are leftovers of an interrupted write.
    for (const String& file : program.Temporary) RemoveFile(PathJoin(Directory, file));
    if (!program.HoldsCopy) {
      // A lock file with neither a copy nor a description is removed together with its lock.
      copy.FLock.RemoveAndRelease();
      continue;
    }
    copy.FDirectory = String(Directory);
    copy.FName = program.Name;
    // A copy with a problem is still listed, with the reason in FProblem, and it still holds its
    // lock.
    copy.FProblem = CheckCopy(FileOf(Directory, program.Name, kCopyExt),
                              FileOf(Directory, program.Name, kInfoExt), copy.FInfo);
    copies.push_back(std::move(copy));
  }
  // Oldest first. The sort is stable, so copies with equal times keep the directory's order.
  std::stable_sort(copies.begin(), copies.end(), [](const TLeftCopy& a, const TLeftCopy& b) {
    return a.Info().Time < b.Info().Time;
  });
  return copies;
}

// --- The writer -------------------------------------------------------------------------------

// A copy to write: the content taken on the user-interface thread, numbered in the order asked.
struct TRecoveryJob {
  // Numbered by the keeper. A number below FVoidBefore marks a copy asked for before a removal.
  uint64_t Generation = 0;
  TRichContent Content;
  TRecoveryInfo Info;
};

// Writes the copies on its own thread, the newest asked for first: one still waiting when a
// newer comes is dropped. A removal voids every copy asked for before it, even one being written.
class TRecoveryWriter : public TThread {
 public:
  TRecoveryWriter(String Directory, String Name) : FDirectory(std::move(Directory)), FName(std::move(Name)) {}
  ~TRecoveryWriter() override { Stop(); }

  // Runs on the user-interface thread with each outcome: the copy's number and, when it
  // failed, the reason.
  std::function<void(uint64_t Generation, const String& Error)> OnWritten;

  void Post(TRecoveryJob Job) {
    {
      // A job still waiting is replaced, so only the newest one is written. Idle is reset under
      // the same mutex that Execute holds when it sets idle.
      std::lock_guard lock(FJobMutex);
      FJob = std::move(Job);
      FIdle.ResetEvent();
    }
    FWake.SetEvent();
  }

  // Waits until no copy waits or is being written; on the user-interface thread the outcomes'
  // hand-overs run meanwhile.
  void WaitIdle() { FIdle.WaitFor(); }

  // Deletes the copy and voids the copies asked for before Generation.
  void RemoveBefore(uint64_t Generation) {
    // FFileMutex is held across the deletes and the change to FVoidBefore, so Write cannot add a
    // description in between; the job mutex covers only the queue.
    std::lock_guard files(FFileMutex);
    {
      std::lock_guard lock(FJobMutex);
      if (FJob && FJob->Generation < Generation) FJob.reset();
      // With the waiting job dropped and nothing being written, anyone in WaitIdle is released at
      // once.
      if (!FJob && !FWriting) FIdle.SetEvent();
    }
    FVoidBefore = Generation;
    RemoveFile(CopyPath());
    RemoveFile(InfoPath());
  }

  // Ends the thread; a copy being written is finished first.
  void Stop() {
    if (!Started()) return;
    // Terminate only sets the flag; the wake ends the wait in Execute so the loop sees it.
    Terminate();
    FWake.SetEvent();
    WaitFor();
  }

  // The program's lock goes with its files (at a normal end).
  void RemoveAll() {
    // UINT64_MAX voids every generation, so no copy being written can outlive the removal.
    RemoveBefore(UINT64_MAX);
    FLock.RemoveAndRelease();
  }

  String CopyPath() const { return FileOf(FDirectory, FName, kCopyExt); }
  String InfoPath() const { return FileOf(FDirectory, FName, kInfoExt); }

 protected:
  void Execute() override {
    while (!Terminated()) {
      FWake.WaitFor();
      std::optional<TRecoveryJob> job;
      {
        std::lock_guard lock(FJobMutex);
        // The swap takes the waiting job and empties FJob in one step under the mutex.
        job.swap(FJob);
        FWriting = job.has_value();
      }
      // A wake without a job, or one after Terminate, goes back to the loop's test without
      // writing.
      if (!job || Terminated()) continue;
      String error;
      try {
        Write(*job);
      } catch (const Exception& e) {
        error = e.Message();
      } catch (const std::exception& e) {
        error = Utf8ToString(e.what());
      }
      const uint64_t generation = job->Generation;
      job.reset();  // the memory of a large copy goes before the hand-over
      Synchronize([&] {
        if (OnWritten) OnWritten(generation, error);
      });
      std::lock_guard lock(FJobMutex);
      FWriting = false;
      // Idle is signalled only if no newer job arrived meanwhile; Post resets it for that job.
      if (!FJob) FIdle.SetEvent();
    }
  }

 private:
  bool Void(uint64_t Generation) {
    std::lock_guard files(FFileMutex);
    return Generation < FVoidBefore;
  }

  void Write(TRecoveryJob& Job) {
    if (!FLock.Held()) {
      MakePrivateDirectory(FDirectory);
      // The folder is created owner-only before the first lock. When errno is 0, the message uses
      // EAGAIN's text.
      if (!FLock.TryLock(FileOf(FDirectory, FName, kLockExt)))
        throw EFCreateError(FileOf(FDirectory, FName, kLockExt), SystemErrorText(errno ? errno : EAGAIN));
    }
    std::string rtf;
    {
      // The content is loaded into a document that belongs to this thread, so the RTF is produced
      // without the editor's document and freed once written out.
      TRichDocument document;
      document.Load(std::move(Job.Content));
      rtf = WriteRtf(document);
    }
    // This check comes before the file is written: a copy voided during conversion is never put on
    // disk.
    if (Void(Job.Generation)) return;
    WriteFileAtomic(CopyPath(), rtf.data(), rtf.size());
    // The description is written, or the copy taken back, under the lock a removal takes: a
    // removal never leaves a copy behind it.
    std::lock_guard files(FFileMutex);
    // A removal that came during the copy's write lands here: the copy is taken back and no
    // description is written, so FindLeftCopies finds nothing.
    if (Job.Generation < FVoidBefore) {
      RemoveFile(CopyPath());
      return;
    }
    const std::string info = InfoText(Job.Info);
    WriteFileAtomic(InfoPath(), info.data(), info.size());
  }

  const String FDirectory;
  const String FName;
  TFileLock FLock;  // taken by the first write, kept until the program ends
  TEvent FWake{false, false};
  std::mutex FJobMutex;
  std::optional<TRecoveryJob> FJob;
  bool FWriting = false;
  TEvent FIdle{true, true};
  std::mutex FFileMutex;
  // Generations below this are void. It starts at 0, so nothing is void before the first removal.
  uint64_t FVoidBefore = 0;
};

// --- The keeper -------------------------------------------------------------------------------

TRecoveryKeeper::TRecoveryKeeper(const TRichDocument& Document, std::function<String()> DocumentName,
                                 String Directory)
    : FDocument(Document),
      FDocumentName(std::move(DocumentName)),
      FDirectory(std::move(Directory)),
      FName(NewProgramName()),
      FTimer(new TTimer(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject* Sender) { TimerTick(Sender); };
}

TRecoveryKeeper::~TRecoveryKeeper() {
  // The timer goes first so that no tick can start a copy while the writer stops and deletes its
  // files.
  FTimer.reset();
  if (FWriter) {
    FWriter->Stop();
    // Stop finishes a copy in progress, then RemoveAll deletes the files and the lock, so a normal
    // end leaves nothing to recover.
    FWriter->RemoveAll();
  }
  DiscardAdopted();
}

String TRecoveryKeeper::CopyPath() const { return FileOf(FDirectory, FName, kCopyExt); }
String TRecoveryKeeper::InfoPath() const { return FileOf(FDirectory, FName, kInfoExt); }

void TRecoveryKeeper::DocumentChanged() {
  // Only the time is noted: a keystroke costs nothing more here.
  FLastChangeMs = CurrentClock().NowMs();
  // While a copy is pending, only the last-change time moves; the run's first-change time is kept
  // for the longest wait.
  if (FPending) return;
  FPending = true;
  FFirstChangeMs = FLastChangeMs;
  FTimer->SetInterval(kPauseMs);
  FTimer->SetEnabled(true);
}

void TRecoveryKeeper::TimerTick(TObject*) {
  const uint64_t now = CurrentClock().NowMs();
  // The copy is due a pause after the last change, but no later than the longest wait after the
  // first. For example, with a pause of 2000 and a longest wait of 30000, typing that stops at
  // 5000 copies at 7000, and steady typing from 0 copies at 30000.
  const uint64_t due = std::min(FLastChangeMs + kPauseMs, FFirstChangeMs + kLongestWaitMs);
  if (now < due) {
    // The timer is re-armed for exactly the remaining time instead of ticking every pause.
    FTimer->SetInterval(unsigned(due - now));
    return;
  }
  CopyNow();
}

void TRecoveryKeeper::CopyNow() {
  FPending = false;
  FTimer->SetEnabled(false);
  // An unmodified document needs no copy, and since the timer is already off, nothing more
  // happens.
  if (!FDocument.Modified()) return;
  if (!FWriter) {
    // The writer thread is made by the first copy, so a session without edits creates no folder or
    // files.
    FWriter = std::make_unique<TRecoveryWriter>(FDirectory, FName);
    FWriter->OnWritten = [this](uint64_t generation, const String& error) { CopyWritten(generation, error); };
    FWriter->Start();
  }
  // The content is taken here on the user-interface thread and numbered in order; the writer drops
  // an older number that is still waiting.
  FWriter->Post(TRecoveryJob{++FGeneration, FDocument.Content(),
                             TRecoveryInfo{FDocumentName(), int64_t(std::time(nullptr))}});
}

void TRecoveryKeeper::CopyWritten(uint64_t Generation, const String& Error) {
  FLastError = Error;
  // For example, with FGeneration at 4, Adopt sets 5. The adopted files are deleted only when copy
  // 5 or a later one is written without error, so their changes always stay on disk somewhere.
  if (Error.empty() && FAdoptedGeneration && Generation >= FAdoptedGeneration) DiscardAdopted();
}

void TRecoveryKeeper::Remove() {
  FPending = false;
  FTimer->SetEnabled(false);
  // Pre-incrementing voids every copy asked for so far, including one being written.
  if (FWriter) FWriter->RemoveBefore(++FGeneration);
  DiscardAdopted();
}

void TRecoveryKeeper::Adopt(TLeftCopy Copy) {
  FAdopted.push_back(std::move(Copy));
  // This is the number CopyNow posts next. If the document is unmodified, nothing is posted and
  // the adopted copies wait for a later copy.
  FAdoptedGeneration = FGeneration + 1;
  CopyNow();
}

void TRecoveryKeeper::DiscardAdopted() {
  for (TLeftCopy& copy : FAdopted) copy.Discard();
  FAdopted.clear();
  FAdoptedGeneration = 0;
}

void TRecoveryKeeper::Flush() {
  // Without a writer nothing was ever posted, so there is nothing to wait for.
  if (FWriter) FWriter->WaitIdle();
}

// --- What the user is told --------------------------------------------------------------------

String RecoveryOfferText(const TRecoveryInfo& Info) {
  // A document named Untitled is shown as never saved instead of by its name.
  const bool untitled = Info.DocumentName == u"Untitled";
  return Format(u"Quillet found unsaved changes to %s, kept when it last ended without closing "
                u"normally.\n\nDocument: %s\nKept at: %s\n\nOpen them? Yes opens them, No deletes "
                u"them, Cancel keeps them for the next start.",
                ExtractFileName(Info.DocumentName),
                untitled ? String(u"never saved") : Info.DocumentName,
                win::FormatFileTime(Info.Time));
}

String UnreadableCopyText(const TLeftCopy& Copy, bool Moved) {
  // When no document name was read, the copy is named by its own file name.
  const String what = Copy.Info().DocumentName.empty()
                          ? Copy.Name() + String(kCopyExt)
                          : ExtractFileName(Copy.Info().DocumentName);
  const String folder = ExtractFileDir(Copy.CopyPath());
  // Moved picks the message: the unreadable folder beside the copy, or the copy's own folder.
  if (Moved)
    return Format(u"A recovery copy of unsaved changes to %s cannot be read: %s.\n\nIt was moved to "
                  u"%s and will not be offered again.",
                  what, Copy.Problem(), PathJoin(folder, kUnreadableFolder));
  return Format(u"A recovery copy of unsaved changes to %s cannot be read: %s.\n\nIt could not be "
                u"moved aside and stays in %s.",
                what, Copy.Problem(), folder);
}
