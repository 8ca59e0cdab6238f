// Memory blocks and the clipboard calls over the backend's clipboard.

#include "platform/windows/Clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/windows/WindowManager.h"

namespace win {

namespace {

// --- Memory blocks ---

constexpr size_t kMaxBlock = size_t(1) << 30;

// A block's contents and its count of outstanding locks; nothing here resizes the bytes after
// GlobalAlloc, so a pointer from GlobalLock stays valid until the block is erased.
struct Block {
  std::vector<uint8_t> bytes;
  int locks = 0;
};

// Blocks may be made and filled on any thread, so their table has its own lock.
struct Blocks {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block> table;
  // Handles start above this value and grow by 16 for each block (the first is 0x20010, the next
  // 0x20020), so a freed handle's number is not handed out again and no handle is null.
  uintptr_t next = 0x20000;
};

// A function-local static is built on first use, and C++ makes that construction thread-safe.
Blocks& TheBlocks() {
  static Blocks blocks;
  return blocks;
}

// A copy of a block's bytes, or nothing when the handle is dead.
std::optional<std::vector<uint8_t>> BlockBytes(HANDLE data) {
  // The bytes are copied out under the lock, so the caller works on its copy without holding the
  // table.
  Blocks& b = TheBlocks();
  std::lock_guard lock(b.mutex);
  auto it = b.table.find(reinterpret_cast<uintptr_t>(data));
  if (it == b.table.end()) return std::nullopt;
  return it->second.bytes;
}

// Wraps a copy of the given bytes in a new block; with a size of 0 the block is live but empty and
// the bytes are never read.
HGLOBAL BlockOf(const void* bytes, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  if (size) {
    std::memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
  }
  return h;
}

// --- Clipboard ---

struct ClipboardState {
  bool open = false;
  HWND openedBy = nullptr;
  // The owner is set from openedBy by EmptyClipboard and, unlike openedBy, stays set after the
  // clipboard closes.
  HWND owner = nullptr;
  // What was read at the first look after opening: the same view until the clipboard closes.
  std::optional<ClipboardData> view;
  // Blocks handed out by GetClipboardData, freed when the clipboard closes.
  std::vector<HGLOBAL> handedOut;
  std::map<String, UINT> registered;  // by upper-cased name
  // Registered formats count up from here; once the counter reaches 0xFFFF registration answers 0,
  // so the last number given is 0xFFFE.
  UINT nextFormat = 0xC000;
  HWND primaryOwner = nullptr;  // the window whose source answers for the primary selection
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

// Registered on the first call; every later call answers the same number because the name maps to
// it for the rest of the run.
UINT RtfFormat() {
  static const UINT format = RegisterClipboardFormatW(u"Rich Text Format");
  return format;
}

// CR LF and lone CRs become LF; the clipboard of the desktop breaks lines with LF.
String ToDesktopLines(StringView text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Every LF not already after a CR becomes CR LF.
String ToControlLines(StringView text) {
  String out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return out;
}

// Reads the backend once per open session and keeps the result; EmptyClipboard and
// SetClipboardData replace it, so later reads in the same session see what was set.
const ClipboardData& View() {
  ClipboardState& s = State();
  if (!s.view) s.view = Wm().GetBackend().GetClipboard();
  return *s.view;
}

// A block the caller freed already is gone from the table, so its GlobalFree does nothing.
void FreeHandedOut() {
  for (HGLOBAL h : State().handedOut) GlobalFree(h);
  State().handedOut.clear();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  if (bytes > kMaxBlock) return nullptr;
  Blocks& b = TheBlocks();
  std::lock_guard lock(b.mutex);
  uintptr_t id = b.next += 16;
  b.table[id].bytes.assign(bytes, 0);
  return reinterpret_cast<HGLOBAL>(id);
}

HGLOBAL GlobalFree(HGLOBAL block) {
  Blocks& b = TheBlocks();
  std::lock_guard lock(b.mutex);
  return b.table.erase(reinterpret_cast<uintptr_t>(block)) ? nullptr : block;
}

void* GlobalLock(HGLOBAL block) {
  Blocks& b = TheBlocks();
  std::lock_guard lock(b.mutex);
  auto it = b.table.find(reinterpret_cast<uintptr_t>(block));
  if (it == b.table.end()) return nullptr;
  ++it->second.locks;
  // An empty block still answers a pointer that is not null, as a lock that worked.
  static uint8_t emptyBlock = 0;
  return it->second.bytes.empty() ? &emptyBlock : it->second.bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  Blocks& b = TheBlocks();
  std::lock_guard lock(b.mutex);
  auto it = b.table.find(reinterpret_cast<uintptr_t>(block));
  if (it == b.table.end() || it->second.locks == 0) return FALSE;
  return --it->second.locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block) {
  Blocks& b = TheBlocks();
  std::lock_guard lock(b.mutex);
  auto it = b.table.find(reinterpret_cast<uintptr_t>(block));
  return it == b.table.end() ? 0 : it->second.bytes.size();
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  // A null owner is allowed; a non-null one must be a live window.
  if (s.open || (owner && !Wm().Find(owner))) return FALSE;
  s.open = true;
  s.openedBy = owner;
  // Dropping the view makes the first read of this session fetch the backend's contents afresh.
  s.view.reset();
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  s.open = false;
  s.openedBy = nullptr;
  s.view.reset();
  FreeHandedOut();
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  FreeHandedOut();
  // The backend gets the empty contents at once, not when the clipboard closes.
  s.view = ClipboardData{};
  Wm().GetBackend().SetClipboard(*s.view);
  // The window that opened the clipboard becomes its owner; null when it was opened with null.
  s.owner = s.openedBy;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  if (!s.open || (format != CF_TEXT && format != CF_UNICODETEXT && format != RtfFormat()))
    return nullptr;
  std::optional<std::vector<uint8_t>> bytes = BlockBytes(data);
  if (!bytes) return nullptr;
  // Starts from a copy of the current contents, so setting text keeps any RTF already there and
  // the other way round.
  ClipboardData contents = View();
  if (format == CF_UNICODETEXT) {
    // Example: a 7-byte block gives n = 3 UTF-16 units, the odd byte is dropped, and the text is
    // cut at its first NUL; with no NUL, find answers npos and min keeps n.
    size_t n = bytes->size() / 2;
    String text(n, u'\0');
    std::memcpy(text.data(), bytes->data(), n * 2);
    text.resize(std::min(n, text.find(u'\0')));
    contents.text = ToDesktopLines(text);
  } else {
    std::string raw(bytes->begin(), bytes->end());
    raw.resize(std::min(raw.size(), raw.find('\0')));
    if (format == CF_TEXT) contents.text = ToDesktopLines(AnsiToString(raw));
    else contents.rtf = std::move(raw);
  }
  Wm().GetBackend().SetClipboard(contents);
  s.view = std::move(contents);
  // The contents are copied, so the caller's block is freed here; the handle answered is no longer
  // a live block.
  GlobalFree(static_cast<HGLOBAL>(data));
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  if (!s.open) return nullptr;
  const ClipboardData& contents = View();
  HGLOBAL block = nullptr;
  // Both text formats come from the same stored text, each time converted to CR LF breaks.
  if ((format == CF_UNICODETEXT || format == CF_TEXT) && contents.text) {
    String text = ToControlLines(*contents.text);
    if (format == CF_UNICODETEXT) {
      text += u'\0';
      // The NUL is counted in the block: u"ab" gives 3 units, a 6-byte block.
      block = BlockOf(text.data(), text.size() * sizeof(char16_t));
    } else {
      std::string ansi = StringToAnsi(text);
      block = BlockOf(ansi.c_str(), ansi.size() + 1);
    }
  } else if (format == RtfFormat() && contents.rtf) {
    block = BlockOf(contents.rtf->c_str(), contents.rtf->size() + 1);
  }
  // Recorded so that CloseClipboard frees it.
  if (block) s.handedOut.push_back(block);
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // With the clipboard open the session's view is used; otherwise the backend is asked on every
  // call.
  ClipboardData contents = State().open ? View() : Wm().GetBackend().GetClipboard();
  if (format == CF_UNICODETEXT || format == CF_TEXT) return contents.text ? TRUE : FALSE;
  if (format == RtfFormat()) return contents.rtf ? TRUE : FALSE;
  return FALSE;
}

UINT RegisterClipboardFormatW(const char16_t* name) {
  if (!name || !*name) return 0;
  ClipboardState& s = State();
  String key = UpperCaseAscii(name);
  auto it = s.registered.find(key);
  if (it != s.registered.end()) return it->second;
  if (s.nextFormat == 0xFFFF) return 0;
  // Example: the first name registered gets 0xC000 and the next 0xC001; the name "Rich Text
  // Format" takes one of these numbers on the first call of RtfFormat.
  return s.registered[key] = s.nextFormat++;
}

HWND GetClipboardOwner() {
  HWND owner = State().owner;
  // An owner window that has been destroyed answers null.
  return Wm().Find(owner) ? owner : nullptr;
}

void SetPrimarySelection(HWND owner, std::function<ClipboardData()> source) {
  if (!owner || !source || !Wm().Find(owner)) return;
  State().primaryOwner = owner;
  // The source's text is converted to LF breaks each time the backend asks for it, not when it is
  // offered.
  Wm().GetBackend().SetPrimarySelection([source = std::move(source)] {
    ClipboardData data = source();
    if (data.text) data.text = ToDesktopLines(*data.text);
    return data;
  });
}

void ReleasePrimarySelection(HWND owner) {
  ClipboardState& s = State();
  // Only the window that holds the selection can release it; a release by any other window is
  // ignored.
  if (!owner || s.primaryOwner != owner) return;
  s.primaryOwner = nullptr;
  Wm().GetBackend().SetPrimarySelection(nullptr);
}

ClipboardData GetPrimarySelection() {
  ClipboardData data = Wm().GetBackend().GetPrimarySelection();
  if (data.text) data.text = ToControlLines(*data.text);
  return data;
}

}  // namespace win
