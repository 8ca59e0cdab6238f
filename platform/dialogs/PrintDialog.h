#pragma once
// The print dialog: the printers (the printing system's, its default first, and printing to a
// PDF file) with the chosen one's status, kind and location, the PDF file's name with a
// browse button when printing to a file, the number of copies and collation.

#include "platform/controls/Dialogs.h"

namespace win {

enum : DWORD {
  PD_ALLPAGES = 0x00000000,
  PD_NOSELECTION = 0x00000004,
  PD_NOPAGENUMS = 0x00000008,
  PD_COLLATE = 0x00000010,            // in and out
  PD_PRINTTOFILE = 0x00000020,        // out: the PDF file printer was chosen
  PD_RETURNDC = 0x00000100,           // out: hDC for the chosen printer
  PD_DISABLEPRINTTOFILE = 0x00080000, // the PDF file printer is not offered
  PD_HIDEPRINTTOFILE = 0x00100000,    // the same
};

struct PRINTDLGW {
  HWND hwndOwner = nullptr;
  DWORD Flags = PD_ALLPAGES;
  String printer;     // in: the printer to start on (empty: the default); out: the chosen one
  String outputFile;  // in and out: the PDF file, when printing to one
  WORD nCopies = 1;   // in and out
  HDC hDC = nullptr;  // out with PD_RETURNDC: the chosen printer's DC, for the caller to delete
};

enum : int {
  kPrintPrinterId = 1139,
  kPrintStatusId = 1093,
  kPrintTypeId = 1095,
  kPrintLocationId = 1097,
  kPrintFileLabelId = 1090,
  kPrintFileId = 1152,
  kPrintBrowseId = 1024,
  kPrintCopiesId = 1154,
  kPrintCollateId = 1041,
};

// The largest number of copies the dialog takes.
constexpr int kMaxCopies = 999;

// Modal; TRUE when the user chose OK (the structure then holds the choice), FALSE for Cancel.
BOOL PrintDlgW(PRINTDLGW* pd);

}  // namespace win
