#pragma once
// The modeless find and replace dialogs: a find text (and a replace text), Match whole word
// only, Match case, the search direction, and push buttons that tell the caller what to do.
//
// The dialogs run on the user-interface thread beside their owner; the owner's message loop
// must hand the dialog's messages to IsDialogMessageW so that Tab, Enter, Escape and the access
// keys work. The caller keeps the FINDREPLACEW alive while its dialog exists: the dialog writes
// the texts and options into it before every notification.

#include <functional>

#include "platform/controls/Dialogs.h"

namespace win {

// FR_DOWN, FR_WHOLEWORD and FR_MATCHCASE are the controls' search options.
constexpr DWORD FR_FINDNEXT = 0x00000008;    // notification: Find Next was pressed
constexpr DWORD FR_REPLACE = 0x00000010;     // notification: Replace
constexpr DWORD FR_REPLACEALL = 0x00000020;  // notification: Replace All
constexpr DWORD FR_DIALOGTERM = 0x00000040;  // notification: the dialog is closing
constexpr DWORD FR_NOUPDOWN = 0x00000400;    // the direction shown but disabled
constexpr DWORD FR_NOMATCHCASE = 0x00000800;
constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
constexpr DWORD FR_HIDEUPDOWN = 0x00004000;  // no direction shown
constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

struct FINDREPLACEW {
  HWND hwndOwner = nullptr;
  DWORD Flags = FR_DOWN;
  String findWhat;
  String replaceWith;
  // Called for Find Next, Replace, Replace All and the dialog closing, with Flags saying which
  // and holding the options as they stand; the texts are up to date.
  std::function<void(FINDREPLACEW&)> lpfnNotify;
};

// The controls of the two dialogs.
enum : int {
  kFindWhatLabelId = 1088,
  kReplaceWithLabelId = 1089,
  kFindWhatId = 1152,
  kReplaceWithId = 1153,
  kWholeWordId = 1040,
  kMatchCaseId = 1041,
  kUpId = 1056,
  kDownId = 1057,
  kDirectionId = 1072,
  kFindNextId = IDOK,
  kReplaceId = 1024,
  kReplaceAllId = 1025,
};

// Show the dialog owned by fr->hwndOwner's window, filled from fr, away from the caret's line
// where the screen has room, with the find text selected. Answer the dialog's window (null
// without a structure or when it cannot be made); it closes with its Close button, Escape or
// the close box, and is destroyed then.
HWND FindTextW(FINDREPLACEW* fr);
HWND ReplaceTextW(FINDREPLACEW* fr);

}  // namespace win
