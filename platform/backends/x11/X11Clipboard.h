#pragma once
// The clipboard on X: the CLIPBOARD selection (and PRIMARY, so that a copy can also be pasted
// with the middle button elsewhere), offered as UTF-8 and Latin-1 text and as RTF under the names
// other programs ask for. Large transfers go in increments both ways. PRIMARY also carries what a
// window has selected, read from its source only when someone asks.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/x11/X11Display.h"
#include "platform/windows/Backend.h"

typedef union _XEvent XEvent;

namespace win::x11 {

class X11Clipboard {
 public:
  explicit X11Clipboard(X11Display& display);

  // Takes ownership of CLIPBOARD and PRIMARY with the given contents; `time` is the server time
  // of the event that caused the copy (0: asks the server).
  void Set(const ClipboardData& data, unsigned long time);
  // The contents of CLIPBOARD: ours when we own it, else converted from its owner; an owner that
  // does not answer within a moment counts as an empty clipboard.
  ClipboardData Get(unsigned long time);
  // Takes ownership of PRIMARY with contents the source answers when asked; an empty source
  // gives PRIMARY up.
  void SetPrimary(PrimarySelectionSource source, unsigned long time);
  // The contents of PRIMARY, ours or its owner's.
  ClipboardData GetPrimary(unsigned long time);

  // Answers selection traffic; returns true when the event was such traffic.
  bool HandleEvent(const XEvent& event);

  // Transfers larger than this many bytes would never end; they are refused.
  static constexpr size_t kMaxTransfer = 256u << 20;

 private:
  struct Outgoing {
    XWindow requestor = 0;
    XAtom property = 0;
    XAtom type = 0;
    std::string bytes;
    size_t offset = 0;
    std::chrono::steady_clock::time_point started;
  };

  void AnswerRequest(const XEvent& event);
  bool SendTarget(const ClipboardData& data, unsigned long ownTime, XWindow requestor, XAtom property,
                  XAtom target);
  void ContinueIncrement(const XEvent& event);
  // What we hold in PRIMARY: the source's answer, else what the last copy put there.
  ClipboardData PrimaryData() const;
  // A selection's contents, ours or converted from its owner.
  ClipboardData GetSelection(XAtom selection, unsigned long time);
  // The selection's value in the target's form; `answered` tells a refusal from silence.
  std::optional<std::string> Convert(XAtom selection, XAtom target, XAtom* type, unsigned long time,
                                     bool* answered = nullptr);
  bool WaitFor(XEvent* out, bool (*match)(const XEvent&, const X11Clipboard&), int timeoutMs);
  static std::vector<XAtom> OfferedTargets(const AtomSet& atoms, const ClipboardData& data);
  size_t MaxChunk() const;

  X11Display& FDisplay;
  ClipboardData FData;
  PrimarySelectionSource FPrimarySource;
  bool FOwnClipboard = false;
  bool FOwnPrimary = false;
  unsigned long FClipboardTime = 0;  // the server times of our claims
  unsigned long FPrimaryTime = 0;
  std::vector<Outgoing> FOutgoing;
};

}  // namespace win::x11
