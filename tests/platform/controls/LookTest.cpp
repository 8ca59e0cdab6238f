// The plain look of the standard controls: a dialog holding every control, screenshot through
// the headless backend and compared with a reviewed reference picture. With
// QUILLET_WRITE_REFERENCE set, the pictures are written instead (reference/ and a message box
// for review).

#include <cstdlib>

#include "ControlTestSupport.h"
#include "platform/base/Files.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/ToolTips.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/Text.h"

namespace ctltest {
namespace {

// QUILLET_SOURCE_DIR is joined to the literal at compile time, so the directory is fixed when the
// test is built.
const String kReferenceDir = AsciiToString(QUILLET_SOURCE_DIR "/tests/platform/controls/reference/");

// The dialog measures 250 × 190 dialog units. The last four numbers of each item are its x, y,
// width and height in dialog units. WS_GROUP on "Radio on" starts the group that makes ids 16 and
// 17 exclusive, and on OK starts the next group.
DialogTemplate GalleryTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  t.caption = u"Controls";
  t.fontFace = u"MS Shell Dlg";
  t.x = 10;
  t.y = 10;
  t.cx = 250;
  t.cy = 190;
  const DWORD v = WS_VISIBLE;
  t.items = {
      {WC_STATIC, u"&Name:", 10, v | SS_LEFT, 0, 7, 9, 30, 8},
      {WC_EDIT, u"Quillet", 11, v | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 40, 7, 90, 12},
      {WC_COMBOBOX, u"", 12, v | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 140, 7, 100, 80},
      {WC_BUTTON, u"Options", 13, v | BS_GROUPBOX, 0, 7, 24, 123, 68},
      {WC_BUTTON, u"&Checked", 14, v | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 14, 36, 70, 10},
      {WC_BUTTON, u"&Mixed", 15, v | WS_TABSTOP | BS_AUTO3STATE, 0, 14, 49, 70, 10},
      {WC_BUTTON, u"&Radio on", 16, v | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 14, 62, 70, 10},
      {WC_BUTTON, u"Radio &off", 17, v | BS_AUTORADIOBUTTON, 0, 14, 75, 70, 10},
      {WC_LISTBOX, u"", 18, v | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 140, 24, 100, 68},
      {WC_COMBOBOX, u"Size 12", 19, v | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 140, 98, 100, 80},
      {WC_STATIC, u"", 20, v | SS_ETCHEDHORZ, 0, 7, 100, 123, 2},
      {WC_STATIC, u"Centred text that wraps onto a second line", 21, v | SS_CENTER, 0, 7, 106, 123, 18},
      {WC_STATIC, u"", 22, v | SS_ICON, 0, 7, 130, 20, 20},
      {WC_STATIC, u"Sunken", 23, v | SS_LEFT | SS_SUNKEN, 0, 40, 136, 50, 10},
      {WC_SCROLLBAR, u"", 24, v | SBS_HORZ, 0, 140, 118, 100, 10},
      {WC_BUTTON, u"Disabled", 25, v | WS_DISABLED | BS_PUSHBUTTON, 0, 100, 134, 50, 14},
      {WC_BUTTON, u"OK", IDOK, v | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 136, 170, 50, 14},
      {WC_BUTTON, u"Cancel", IDCANCEL, v | WS_TABSTOP | BS_PUSHBUTTON, 0, 190, 170, 50, 14},
  };
  return t;
}

// Copies pixel by pixel from screen coordinates, so r must lie within the screen bitmap.
Bitmap Crop(const Bitmap& screen, RECT r) {
  Bitmap out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.Pixel32(x, y) = screen.Pixel32(r.left + x, r.top + y);
  return out;
}

Bitmap WindowPicture(HeadlessBackend& backend, HWND hwnd) {
  RECT r;
  // The window rectangle is in screen coordinates and includes the frame and caption, so the crop
  // is the whole window.
  GetWindowRect(hwnd, &r);
  return Crop(backend.Screenshot(), r);
}

// Only the variable's presence is checked; any value, even an empty one, switches to writing.
bool Writing() { return std::getenv("QUILLET_WRITE_REFERENCE") != nullptr; }

// Compares a picture with the reviewed one of that name (or writes it, when asked to).
void ExpectMatchesReference(const Bitmap& picture, const String& name) {
  const String path = kReferenceDir + name;
  if (Writing()) {
    // In writing mode the picture is saved and nothing is compared, so the test passes whatever it
    // looks like.
    WriteFileAtomic(path, EncodePng(picture));
    return;
  }
  Bytes bytes = ReadWholeFile(path);
  Bitmap reference = DecodePng(bytes.data(), bytes.size());
  // The sizes are asserted first so the pixel loop stays inside both bitmaps.
  ASSERT_EQ(reference.Width(), picture.Width());
  ASSERT_EQ(reference.Height(), picture.Height());
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Bgra& a = picture.Pixel32(x, y);
      const Bgra& b = reference.Pixel32(x, y);
      // Alpha is ignored; only colour differences count. Any single differing pixel fails the test
      // and names the picture.
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0) << StringToUtf8(name);
}

class LookTest : public ControlTest {};

TEST_F(LookTest, DialogWithEveryControlMatchesTheReviewedPicture) {
  DialogTemplate t = GalleryTemplate();
  // A null dialog procedure leaves the dialog to default handling, and the modeless creation lets
  // the test go on filling it.
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, DLGPROC(nullptr), 0);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, 12);
  for (const char16_t* s : {u"Arial", u"Courier New", u"Times New Roman"})
    SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(s));
  // Index 2 selects "Times New Roman", shown in the closed list.
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  HWND list = GetDlgItem(dialog, 18);
  for (const char16_t* s : {u"Apple", u"Banana", u"Cherry", u"Damson", u"Elderberry", u"Fig", u"Grape"})
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(s));
  // Selects "Banana", the second of the seven fruits.
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  CheckDlgButton(dialog, 14, BST_CHECKED);
  // The three-state box shows its indeterminate mark, and "Radio on" is checked so "Radio off"
  // stays clear.
  CheckDlgButton(dialog, 15, BST_INDETERMINATE);
  CheckDlgButton(dialog, 16, BST_CHECKED);
  SendDlgItemMessageW(dialog, 22, STM_SETICON, WPARAM(LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_INFORMATION))), 0);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  // With a range of 0..99, a page of 20 and a position of 30, the thumb sits a little way along
  // the track.
  si.nMax = 99;
  si.nPage = 20;
  si.nPos = 30;
  SetScrollInfo(GetDlgItem(dialog, 24), SB_CTL, &si, TRUE);
  SetActiveWindow(dialog);
  SetFocus(GetDlgItem(dialog, 11));
  // Focus goes to the edit box with its first three characters selected, so the picture shows both
  // the caret focus and the selection highlight. The pump then paints everything before the
  // screenshot.
  SendDlgItemMessageW(dialog, 11, EM_SETSEL, 0, 3);
  wintest::Pump();

  ExpectMatchesReference(WindowPicture(*backend, dialog), u"ControlGallery.png");

  // The drop-down list of the font box, open below it.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  wintest::Pump();
  COMBOBOXINFO info;
  GetComboBoxInfo(combo, &info);
  RECT box, dropped;
  GetWindowRect(combo, &box);
  GetWindowRect(info.hwndList, &dropped);
  // The union covers both the closed box and the list dropped below it.
  UnionRect(&box, &box, &dropped);
  ExpectMatchesReference(Crop(backend->Screenshot(), box), u"ComboDropDown.png");
}

TEST_F(LookTest, MessageBoxShowsItsIconTextAndButtons) {
  Bitmap picture;
  // The script runs while MessageBoxW is inside its modal loop. It captures the dialog-class
  // window, then presses Escape, which cancels the box and lets MessageBoxW return.
  backend->Script([&] {
    HWND box = FindWindowByClass(u"#32770");
    ASSERT_NE(box, nullptr);
    picture = WindowPicture(*backend, box);
    backend->Key(VK_ESCAPE);
  });
  MessageBoxW(parent, u"Do you want to save the changes to Untitled?", u"Confirm",
              MB_YESNOCANCEL | MB_ICONQUESTION);
  // An empty picture means the script never ran, so the comparison is skipped.
  ASSERT_FALSE(picture.Empty());
  ExpectMatchesReference(picture, u"MessageBox.png");
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

// Four 16 x 16 pictures with alpha: a page, a folder, a disc and a bold letter.
HIMAGELIST SampleImages() {
  // A 32-bit list of 16 × 16 images, starting with room for 4 and growing by 4.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
  HDC memory = CreateCompatibleDC(nullptr);
  for (int i = 0; i < 4; ++i) {
    // Each picture starts as a blank bitmap selected into the memory DC. The old object is
    // restored before ImageList_Add so the bitmap is no longer selected when it is copied.
    HBITMAP picture = CreateBitmapHandle(Bitmap(16, 16));
    HGDIOBJ old = SelectObject(memory, picture);
    switch (i) {
      case 0: {
        RECT page{3, 1, 13, 15};
        FillSolidRect(memory, &page, RGB(255, 255, 255));
        FrameRect(memory, &page, GetSysColorBrush(COLOR_WINDOWTEXT));
        // Text lines at y = 4, 6, 8, 10 and 12, each one pixel high.
        for (int y = 4; y < 13; y += 2) {
          RECT line{5, y, 11, y + 1};
          FillSolidRect(memory, &line, RGB(90, 90, 160));
        }
        break;
      }
      case 1: {
        RECT back{1, 3, 15, 14};
        FillSolidRect(memory, &back, RGB(200, 150, 40));
        RECT front{1, 6, 15, 14};
        FillSolidRect(memory, &front, RGB(240, 200, 70));
        break;
      }
      case 2: {
        HBRUSH red = CreateSolidBrush(RGB(200, 40, 40));
        SelectObject(memory, red);
        SelectObject(memory, GetStockObject(NULL_PEN));
        Ellipse(memory, 2, 2, 14, 14);
        // The red brush is swapped out for a stock brush before it is deleted, so the DC never
        // holds a deleted brush.
        SelectObject(memory, GetStockObject(WHITE_BRUSH));
        DeleteObject(red);
        break;
      }
      default: {
        LOGFONTW lf;
        lf.lfHeight = -14;
        lf.lfWeight = FW_BOLD;
        HFONT bold = CreateFontIndirectW(&lf);
        SelectObject(memory, bold);
        SetBkMode(memory, TRANSPARENT);
        RECT r{0, 0, 16, 16};
        DrawTextW(memory, u"B", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // Likewise, the bold font is replaced with a stock font before DeleteObject.
        SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(bold);
        break;
      }
    }
    SelectObject(memory, old);
    // Everything drawn is opaque; the rest stays transparent.
    Bitmap* pixels = LookupBitmap(picture);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        Bgra& p = pixels->Pixel32(x, y);
        // GDI drawing leaves alpha at 0. Any pixel with colour becomes opaque, while a drawn pure
        // black pixel cannot be told apart from an untouched one and stays transparent.
        if (p.a == 0 && (p.r || p.g || p.b)) p.a = 255;
      }
    ImageList_Add(list, picture, nullptr);
    // The image list keeps its own copy, so the bitmap handle can be deleted here.
    DeleteObject(picture);
  }
  DeleteDC(memory);
  return list;
}

TBBUTTON ToolButton(int image, int command, BYTE style, BYTE state = TBSTATE_ENABLED,
                    const char16_t* text = nullptr) {
  TBBUTTON b;
  b.iBitmap = image;
  b.idCommand = command;
  b.fsStyle = style;
  b.fsState = state;
  // An iString of -1 means no text; otherwise it carries the text pointer.
  b.iString = text ? intptr_t(reinterpret_cast<uintptr_t>(text)) : -1;
  return b;
}

TEST_F(LookTest, ToolBarsAndStatusBarMatchTheReviewedPicture) {
  HWND window = TopLevel(Bounds(60, 60, 420, 200),
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE);
  // Paints the client area in the button-face colour on erase, so the bars sit on a fixed
  // background.
  Answers() = [window](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (h != window || m != WM_ERASEBKGND) return std::nullopt;
    RECT r;
    GetClientRect(h, &r);
    FillRect(reinterpret_cast<HDC>(w), &r, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  };
  HIMAGELIST images = SampleImages();
  // A flat bar: plain, checked, disabled and drop-down buttons with separators.
  HWND flat = CreateWindowExW(0, TOOLBARCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0,
                              0, 0, window, nullptr, nullptr, nullptr);
  SendMessageW(flat, TB_SETIMAGELIST, 0, LPARAM(images));
  SendMessageW(flat, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  // For a separator, iBitmap is its width: 5 for the first and the default for the second. State 0
  // without TBSTATE_ENABLED draws command 4 disabled.
  TBBUTTON flatButtons[] = {
      ToolButton(0, 1, TBSTYLE_BUTTON), ToolButton(1, 2, TBSTYLE_BUTTON), ToolButton(5, 0, TBSTYLE_SEP),
      ToolButton(3, 3, TBSTYLE_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED), ToolButton(2, 4, TBSTYLE_BUTTON, 0),
      ToolButton(0, 0, TBSTYLE_SEP), ToolButton(1, 5, BTNS_DROPDOWN)};
  SendMessageW(flat, TB_ADDBUTTONSW, std::size(flatButtons), LPARAM(flatButtons));
  SendMessageW(flat, TB_SETBUTTONSIZE, 0, MAKELPARAM(29, 24));
  SendMessageW(flat, TB_AUTOSIZE, 0, 0);
  // A raised bar with texts beside the images.
  HWND list = CreateWindowExW(0, TOOLBARCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | CCS_NOPARENTALIGN,
                              0, 40, 400, 0, window, nullptr, nullptr, nullptr);
  SendMessageW(list, TB_SETIMAGELIST, 0, LPARAM(images));
  TBBUTTON listButtons[] = {ToolButton(0, 1, BTNS_AUTOSIZE, TBSTATE_ENABLED, u"New"),
                            ToolButton(1, 2, BTNS_AUTOSIZE, TBSTATE_ENABLED | TBSTATE_PRESSED, u"Open"),
                            ToolButton(2, 3, BTNS_AUTOSIZE, 0, u"Stop")};
  SendMessageW(list, TB_ADDBUTTONSW, std::size(listButtons), LPARAM(listButtons));
  SendMessageW(list, TB_AUTOSIZE, 0, 0);
  // The hot button of the flat bar.
  RECT second;
  SendMessageW(flat, TB_GETITEMRECT, 1, LPARAM(&second));
  // Hovering over the second flat button makes it hot, so the picture shows its highlight.
  backend->MoveTo(At(flat, second.left + 5, second.top + 5));
  wintest::Pump();

  HWND status = CreateWindowExW(0, STATUSCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                                0, 0, window, nullptr, nullptr, nullptr);
  // The right edges of the parts; -1 stretches the last part to the window's right edge.
  const int rights[] = {120, 155, 190, -1};
  SendMessageW(status, SB_SETPARTS, 4, LPARAM(rights));
  SendMessageW(status, SB_SETTEXTW, 0, LPARAM(u"Line 1, Col 1"));
  // A single leading tab centres the text in its part.
  SendMessageW(status, SB_SETTEXTW, 1, LPARAM(u"\tINS"));
  SendMessageW(status, SB_SETTEXTW, 2 | SBT_POPOUT, LPARAM(u"\tCAP"));
  SendMessageW(status, SB_SETTEXTW, 3 | SBT_NOBORDERS, LPARAM(u"Word Count: 12"));
  wintest::Pump();

  ExpectMatchesReference(WindowPicture(*backend, window), u"CommonControls.png");
  // The window and its toolbars are destroyed before the image list they draw from.
  DestroyWindow(window);
  ImageList_Destroy(images);
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

TEST_F(LookTest, ToolTipMatchesTheReviewedPicture) {
  HWND button = Make(WC_BUTTON, u"Save", BS_PUSHBUTTON, Bounds(20, 20, 80, 24), 7);
  HWND tip = CreateToolTipWindow(parent, TTS_ALWAYSTIP);
  TOOLINFOW ti;
  // TTF_IDISHWND makes uId the button's handle. TTF_SUBCLASS lets the tip watch that button's
  // mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = parent;
  ti.uId = UINT_PTR(button);
  ti.lpszText = const_cast<char16_t*>(u"Save the document (Ctrl+S)");
  SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&ti));
  backend->MoveTo(At(button, 30, 10));
  wintest::Pump();
  // The first pump delivers the hover. Advancing 600 virtual ms then lets the display delay
  // expire, and the second pump shows the tip.
  backend->VClock().Advance(600);
  wintest::Pump();
  ASSERT_TRUE(IsWindowVisible(tip));
  ExpectMatchesReference(WindowPicture(*backend, tip), u"ToolTip.png");
  DestroyWindow(tip);
}

}  // namespace
}  // namespace ctltest
