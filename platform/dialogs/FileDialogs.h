#pragma once
// The open and save dialogs: a folder box with the path's parts and the usual places, a button
// one level up, the folders and then the files of the chosen type, the file-name edit (which
// also takes a typed path or folder), the type box, OK and Cancel. The dialog can be sized.
//
// Keys beyond the dialog's own: Backspace in the list goes up a level, Ctrl+H shows or hides
// hidden files, F5 reads the folder again. The last folder chosen in either dialog is where
// the next one starts when the caller names none.

#include "platform/controls/Dialogs.h"
#include "platform/dialogs/FileNames.h"

namespace win {

enum : DWORD {
  OFN_OVERWRITEPROMPT = 0x00000002,  // save: ask before replacing an existing file
  OFN_HIDEREADONLY = 0x00000004,     // accepted; there is no read-only box
  OFN_PATHMUSTEXIST = 0x00000800,    // accepted: the chosen file's folder must always exist
  OFN_FILEMUSTEXIST = 0x00001000,    // open: the chosen file must exist
  OFN_FORCESHOWHIDDEN = 0x10000000,  // start with hidden files shown
};

struct OPENFILENAMEW {
  HWND hwndOwner = nullptr;
  std::vector<FileFilter> filters;  // empty: every file is shown
  DWORD nFilterIndex = 1;           // 1-based, in and out
  String file;                      // in: a name or a path to start from; out: the full path
  String initialDir;
  String title;                     // empty: "Open" or "Save As"
  String defExt;                    // "rtf", ".rtf" or "*.rtf"
  DWORD Flags = 0;
};

enum : int {
  kFileFolderLabelId = 1091,
  kFileFolderId = 1137,
  kFileUpId = 1138,
  kFileListId = 1120,
  kFileNameLabelId = 1090,
  kFileNameId = 1152,
  kFileTypeLabelId = 1089,
  kFileTypeId = 1136,
};

// Modal; TRUE with ofn->file the chosen file's full path (and nFilterIndex the type shown),
// FALSE for Cancel, leaving the structure as it was.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);

// The folder the next dialog starts in when the caller names none (empty before any choice).
String LastFileDialogFolder();

}  // namespace win
