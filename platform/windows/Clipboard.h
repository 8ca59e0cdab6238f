#pragma once
// The clipboard as the window system offers it: movable memory blocks and the calls that put
// them on the clipboard and take them off, over the backend's clipboard (the in-process one of
// the headless backend, the CLIPBOARD selection on X). The backends carry text and RTF, so those
// are the formats: CF_UNICODETEXT, CF_TEXT (Windows-1252) and the registered "Rich Text Format".
// Text on the clipboard breaks its lines with LF, as other programs of the desktop expect; the
// text handed out breaks them with CR LF, as the controls here expect.

#include <cstddef>
#include <functional>

#include "platform/windows/WinDef.h"

namespace win {

// --- Memory blocks ---
// Opaque handles, never reused within a run; every call on a freed handle fails safely.
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
using HANDLE = void*;

enum : UINT { GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040,
              GHND = GMEM_MOVEABLE | GMEM_ZEROINIT };
// Blocks are always zeroed. Answers null for more than 1 GiB.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Answers null on success, the handle when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's bytes, valid until it is freed; each lock needs an unlock.
void* GlobalLock(HGLOBAL block);
// Answers TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);

// --- Clipboard ---
enum : UINT { CF_TEXT = 1, CF_UNICODETEXT = 13 };

// One window (or none, with null) may have the clipboard open at a time; opening it again before
// it was closed fails.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Clears the clipboard; what is set afterwards replaces its contents. Needs the clipboard open.
BOOL EmptyClipboard();
// Puts a memory block on the clipboard in a format. The system owns the block afterwards (it is
// freed at once: its contents are copied). Text ends at its first NUL or at the block's end. Answers
// the block, or null when the clipboard is not open, the format is not carried or the block is
// not a live one.
HANDLE SetClipboardData(UINT format, HANDLE data);
// A block holding the clipboard's contents in the format (text NUL-terminated), owned by the
// clipboard until it is closed; null when the format is not there or the clipboard is not open.
// CF_TEXT and CF_UNICODETEXT stand for the same text.
HANDLE GetClipboardData(UINT format);
// Needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);
// The same number for the same name (ASCII letters compared without case), from 0xC000 up;
// 0 for an empty name.
UINT RegisterClipboardFormatW(const char16_t* name);
// The window that opened the clipboard last and emptied it (null when none did).
HWND GetClipboardOwner();

// --- The primary selection ---
// On X the text a program has selected is the primary selection, which the middle button pastes
// anywhere. A window offers its selection through a source that is asked only when someone
// pastes; the text it answers may break lines with CR LF or CR. Offering again replaces the
// source; the last window to offer holds the selection.
struct ClipboardData;
void SetPrimarySelection(HWND owner, std::function<ClipboardData()> source);
// Gives the selection up when owner still holds it (its selection emptied, or it goes away).
void ReleasePrimarySelection(HWND owner);
// The primary selection's contents (text with CR LF breaks, RTF when the owner offers it), from
// this program or another one.
ClipboardData GetPrimarySelection();

}  // namespace win
