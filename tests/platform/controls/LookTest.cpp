// The plain look of the standard controls: a dialog holding every control, screenshot through
// the headless backend and compared with a reviewed reference picture. With
// QUILLET_WRITE_REFERENCE set, the pictures are written instead (reference/ and a message box
// for review).

#include <cstdlib>

#include "ControlTestSupport.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"

namespace ctltest {
namespace {

const String kReferenceDir = AsciiToString(QUILLET_SOURCE_DIR "/tests/platform/controls/reference/");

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

Bitmap Crop(const Bitmap& screen, RECT r) {
  Bitmap out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.Pixel32(x, y) = screen.Pixel32(r.left + x, r.top + y);
  return out;
}

Bitmap WindowPicture(HeadlessBackend& backend, HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return Crop(backend.Screenshot(), r);
}

bool Writing() { return std::getenv("QUILLET_WRITE_REFERENCE") != nullptr; }

// Compares a picture with the reviewed one of that name (or writes it, when asked to).
void ExpectMatchesReference(const Bitmap& picture, const String& name) {
  const String path = kReferenceDir + name;
  if (Writing()) {
    WriteFileAtomic(path, EncodePng(picture));
    return;
  }
  Bytes bytes = ReadWholeFile(path);
  Bitmap reference = DecodePng(bytes.data(), bytes.size());
  ASSERT_EQ(reference.Width(), picture.Width());
  ASSERT_EQ(reference.Height(), picture.Height());
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Bgra& a = picture.Pixel32(x, y);
      const Bgra& b = reference.Pixel32(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0) << StringToUtf8(name);
}

class LookTest : public ControlTest {};

TEST_F(LookTest, DialogWithEveryControlMatchesTheReviewedPicture) {
  DialogTemplate t = GalleryTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, DLGPROC(nullptr), 0);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, 12);
  for (const char16_t* s : {u"Arial", u"Courier New", u"Times New Roman"})
    SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(s));
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  HWND list = GetDlgItem(dialog, 18);
  for (const char16_t* s : {u"Apple", u"Banana", u"Cherry", u"Damson", u"Elderberry", u"Fig", u"Grape"})
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(s));
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  CheckDlgButton(dialog, 14, BST_CHECKED);
  CheckDlgButton(dialog, 15, BST_INDETERMINATE);
  CheckDlgButton(dialog, 16, BST_CHECKED);
  SendDlgItemMessageW(dialog, 22, STM_SETICON, WPARAM(LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_INFORMATION))), 0);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMax = 99;
  si.nPage = 20;
  si.nPos = 30;
  SetScrollInfo(GetDlgItem(dialog, 24), SB_CTL, &si, TRUE);
  SetActiveWindow(dialog);
  SetFocus(GetDlgItem(dialog, 11));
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
  UnionRect(&box, &box, &dropped);
  ExpectMatchesReference(Crop(backend->Screenshot(), box), u"ComboDropDown.png");
}

TEST_F(LookTest, MessageBoxShowsItsIconTextAndButtons) {
  Bitmap picture;
  backend->Script([&] {
    HWND box = FindWindowByClass(u"#32770");
    ASSERT_NE(box, nullptr);
    picture = WindowPicture(*backend, box);
    backend->Key(VK_ESCAPE);
  });
  MessageBoxW(parent, u"Do you want to save the changes to Untitled?", u"Confirm",
              MB_YESNOCANCEL | MB_ICONQUESTION);
  ASSERT_FALSE(picture.Empty());
  ExpectMatchesReference(picture, u"MessageBox.png");
}

}  // namespace
}  // namespace ctltest
