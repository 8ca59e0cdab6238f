#pragma once
// The dialog manager: windows of the class "#32770" (atom 0x8002) built from in-memory
// templates, run modeless or in a modal loop, with the keyboard interface of dialogs (Tab
// order, arrow keys within groups, Enter for the default button, Escape for Cancel, access
// keys).

#include <functional>
#include <vector>

#include "platform/controls/Controls.h"

namespace win {

using INT_PTR = intptr_t;

// Dialog procedures answer TRUE for a message they handled (the result of most messages is then
// read from DWLP_MSGRESULT) and FALSE to leave it to the dialog manager.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using DialogMethod = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

// Command identifiers of the standard buttons.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
             IDNO = 7, IDCLOSE = 8, IDHELP = 9 };

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Extra window bytes of a dialog window and what they hold.
constexpr int DLGWINDOWEXTRA = 30;
enum : int { DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16 };

enum : UINT { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1, DM_REPOSITION = WM_USER + 2 };
constexpr WORD DC_HASDEFID = 0x534B;
constexpr UINT WM_NEXTDLGCTL = 0x0028;

// One control of a template. Coordinates are dialog units.
struct DialogItemTemplate {
  String className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar" or any class
  String text;
  int id = 0;
  DWORD style = WS_VISIBLE;  // WS_CHILD is added
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// A dialog: its window and its controls in creation (and Tab) order. With DS_SETFONT the
// dialog uses the face and point size given, otherwise DEFAULT_GUI_FONT; dialog units derive
// from that font. The size is the client area's; DS_CENTER (or a position of 0, 0) centres the
// dialog over its owner, or over the work area without one.
struct DialogTemplate {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  String caption;
  String fontFace;
  WORD pointSize = 8;
  std::vector<DialogItemTemplate> items;
};

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Creates a modeless dialog (shown when the template has WS_VISIBLE); null on failure.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner,
                                DLGPROC proc, LPARAM initParam);
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner,
                                DialogMethod proc, LPARAM initParam);
// Runs a modal dialog: the owner's top-level window is disabled, posted messages, timers and
// hand-overs keep running, and the call returns EndDialog's result (-1 when the dialog could
// not be made or the loop ended without one).
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner,
                                DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner,
                                DialogMethod proc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);

// Handles the keyboard interface of the dialog for a message taken from the queue; TRUE when
// the message was used (translated and dispatched or acted on), FALSE when it is not for the
// dialog.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text);
UINT GetDlgItemTextW(HWND dialog, int id, char16_t* buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The dialog base units of the default GUI font: average character width (low word) and
// height (high word).
LONG GetDialogBaseUnits();

}  // namespace win
