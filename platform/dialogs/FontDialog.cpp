// The font dialog.

#include "platform/dialogs/FontDialog.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/controls/ControlSupport.h"
#include "platform/dialogs/DialogSupport.h"
#include "platform/graphics/Text.h"

namespace win {

namespace {

using dialogs::Item;
using dialogs::Label;

// Only the sizes within the dialog's minimum and maximum are listed.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr const char16_t* kStyles[] = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};
const String kSampleText = u"AaBbYyZz";

struct Script {
  const char16_t* name;
  BYTE charset;
};
// The script box is filled in this order and never sorted, so a script box index is also an index
// into this table, which Current relies on.
constexpr Script kScripts[] = {
    {u"Western", ANSI_CHARSET},          {u"Central European", EASTEUROPE_CHARSET},
    {u"Cyrillic", RUSSIAN_CHARSET},      {u"Greek", GREEK_CHARSET},
    {u"Turkish", TURKISH_CHARSET},       {u"Baltic", BALTIC_CHARSET},
    {u"Hebrew", HEBREW_CHARSET},         {u"Arabic", ARABIC_CHARSET},
    {u"Japanese", SHIFTJIS_CHARSET},     {u"Korean", HANGUL_CHARSET},
    {u"Chinese Simplified", GB2312_CHARSET}, {u"Chinese Traditional", CHINESEBIG5_CHARSET},
    {u"Symbol", SYMBOL_CHARSET},         {u"OEM/DOS", OEM_CHARSET},
};

// Effects controls exist only when effects is true. Other methods test for the strikeout box or
// colour box to learn whether they are there. With the script row present, the sample box shrinks
// from 64 to 38 units high.
DialogTemplate FontTemplate(bool effects, bool scripts) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = u"Font";
  t.cx = 288;
  t.cy = 178;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  const DWORD list = tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  auto& items = t.items;
  items.push_back(Label(u"&Font:", 6, 6, 108));
  items.push_back(Item(WC_EDIT, u"", kFontFaceId, tab | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 6, 16, 110, 12));
  items.push_back(Item(WC_LISTBOX, u"", kFontFaceListId, list, 6, 30, 110, 74));
  items.push_back(Label(u"Font st&yle:", 122, 6, 62));
  items.push_back(Item(WC_LISTBOX, u"", kFontStyleListId, list, 122, 16, 62, 88));
  items.push_back(Label(u"&Size:", 190, 6, 40));
  items.push_back(Item(WC_EDIT, u"", kFontSizeId, tab | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 190, 16, 40, 12));
  items.push_back(Item(WC_LISTBOX, u"", kFontSizeListId, list, 190, 30, 40, 74));
  if (effects) {
    items.push_back(Item(WC_BUTTON, u"Effects", -1, WS_VISIBLE | BS_GROUPBOX, 6, 108, 110, 64));
    items.push_back(Item(WC_BUTTON, u"Stri&keout", kFontStrikeOutId, tab | WS_GROUP | BS_AUTOCHECKBOX, 12, 119, 98, 11));
    items.push_back(Item(WC_BUTTON, u"&Underline", kFontUnderlineId, tab | BS_AUTOCHECKBOX, 12, 131, 98, 11));
    items.push_back(Label(u"&Colour:", 12, 146, 98));
    items.push_back(Item(WC_COMBOBOX, u"", kFontColorId,
                         tab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                         12, 155, 98, 120));
  }
  items.push_back(Item(WC_BUTTON, u"Sample", -1, WS_VISIBLE | BS_GROUPBOX, 122, 108, 102, scripts ? 38 : 64));
  items.push_back(Item(WC_STATIC, kSampleText.c_str(), kFontSampleId, WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                       126, 118, 94, scripts ? 24 : 50));
  if (scripts) {
    items.push_back(Label(u"Sc&ript:", 122, 148, 102));
    items.push_back(Item(WC_COMBOBOX, u"", kFontScriptId, tab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST,
                         122, 157, 102, 120));
  }
  items.push_back(Item(WC_BUTTON, u"OK", IDOK, tab | WS_GROUP | BS_DEFPUSHBUTTON, 236, 16, 46, 14));
  items.push_back(Item(WC_BUTTON, u"Cancel", IDCANCEL, tab | BS_PUSHBUTTON, 236, 33, 46, 14));
  return t;
}

// This assumes 96 pixels per inch and treats negative and positive heights alike. For example, -16
// gives 12 points, and a height of 0 is read as 8 points.
int PointsFromHeight(LONG height) {
  if (height == 0) return 8;
  return std::max(1, MulDiv(height < 0 ? -height : height, 72, 96));
}

class FontDialog {
 public:
  explicit FontDialog(CHOOSEFONTW* cf) : FCf(cf) {
    // Without CF_INITTOLOGFONTSTRUCT or a font to read, the dialog starts from MS Shell Dlg at 11
    // pixels, which is 8 points.
    if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) FFont = *cf->lpLogFont;
    else FFont = MakeLogFont(u"MS Shell Dlg", -11);
    // Only the low 24 bits of the colour are kept.
    FColor = cf->rgbColors & 0xFFFFFF;
    FMin = kMinFontSize;
    FMax = kMaxFontSize;
    if (cf->Flags & CF_LIMITSIZE) {
      // Both ends are clamped to the global limits, and the maximum is never below the minimum. A
      // reversed request such as minimum 20 and maximum 10 becomes 20 to 20, if 20 is within the
      // global limits.
      FMin = std::clamp(cf->nSizeMin, kMinFontSize, kMaxFontSize);
      FMax = std::clamp(cf->nSizeMax, FMin, kMaxFontSize);
    }
  }
  ~FontDialog() {
    if (FSampleFont) DeleteObject(FSampleFont);
  }

  INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_INITDIALOG:
        FDialog = dialog;
        Fill();
        dialogs::CenterOver(dialog, GetWindow(dialog, GW_OWNER));
        dialogs::FocusItem(dialog, kFontFaceId);
        // FALSE is returned because the focus was set to the face edit by hand.
        return FALSE;
      case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis->CtlID != UINT(kFontColorId)) return FALSE;
        // Each colour entry is the dialog font's line height plus 4 pixels high.
        mis->itemHeight = UINT(controls::FontLineHeight(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0))) + 4);
        return TRUE;
      }
      case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlID != UINT(kFontColorId)) return FALSE;
        DrawColorItem(*dis);
        return TRUE;
      }
      case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, kFontSampleId)) return FALSE;
        // The sample text is painted in the chosen colour on the button face. The brush comes from
        // GetSysColorBrush and is not deleted.
        SetTextColor(reinterpret_cast<HDC>(wParam), FColor);
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return INT_PTR(reinterpret_cast<uintptr_t>(GetSysColorBrush(COLOR_BTNFACE)));
      case WM_COMMAND:
        return Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      default:
        return FALSE;
    }
  }

 private:
  HWND Ctl(int id) const { return GetDlgItem(FDialog, id); }

  void Fill() {
    HWND faces = Ctl(kFontFaceListId);
    for (const String& family : InstalledFontFamilies()) {
      // With CF_FIXEDPITCHONLY, proportional families are left out of the face list.
      if ((FCf->Flags & CF_FIXEDPITCHONLY) && !IsFixedPitch(family)) continue;
      SendMessageW(faces, LB_ADDSTRING, 0, LPARAM(family.c_str()));
    }
    for (const char16_t* style : kStyles) SendMessageW(Ctl(kFontStyleListId), LB_ADDSTRING, 0, LPARAM(style));
    for (int size : kStandardSizes)
      if (size >= FMin && size <= FMax)
        SendMessageW(Ctl(kFontSizeListId), LB_ADDSTRING, 0, LPARAM(IntToStr(size).c_str()));
    // The colour box exists only with effects, so the strikeout and underline boxes are set here
    // too.
    if (HWND colors = Ctl(kFontColorId)) {
      int chosen = -1;
      for (const BasicColor& c : BasicColors()) {
        int i = int(SendMessageW(colors, CB_ADDSTRING, 0, LPARAM(c.name)));
        SendMessageW(colors, CB_SETITEMDATA, WPARAM(i), LPARAM(c.color));
        // The first table entry with the starting colour is selected.
        if (c.color == FColor && chosen < 0) chosen = i;
      }
      if (chosen < 0) {
        // A colour outside the table stays choosable as it was.
        chosen = int(SendMessageW(colors, CB_ADDSTRING, 0, LPARAM(u"Custom")));
        SendMessageW(colors, CB_SETITEMDATA, WPARAM(chosen), LPARAM(FColor));
      }
      SendMessageW(colors, CB_SETCURSEL, WPARAM(chosen), 0);
      CheckDlgButton(FDialog, kFontStrikeOutId, FFont.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(FDialog, kFontUnderlineId, FFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
    if (HWND scripts = Ctl(kFontScriptId)) {
      // A character set missing from the table selects Western.
      int chosen = 0;
      for (const Script& s : kScripts) {
        int i = int(SendMessageW(scripts, CB_ADDSTRING, 0, LPARAM(s.name)));
        if (s.charset == FFont.lfCharSet) chosen = i;
      }
      SendMessageW(scripts, CB_SETCURSEL, WPARAM(chosen), 0);
    }

    // FUpdating makes Command ignore the EN_CHANGE these texts cause, so the lists are synced
    // once, explicitly, afterwards.
    FUpdating = true;
    if (!(FCf->Flags & CF_NOFACESEL)) SetWindowTextW(Ctl(kFontFaceId), FaceName(FFont).c_str());
    if (!(FCf->Flags & CF_NOSTYLESEL)) {
      // The style index follows kStyles: 0 Regular, 1 Italic, 2 Bold, 3 Bold Italic. Any weight
      // from FW_SEMIBOLD up counts as bold.
      const int style = (FFont.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (FFont.lfItalic ? 1 : 0);
      SendMessageW(Ctl(kFontStyleListId), LB_SETCURSEL, WPARAM(style), 0);
    }
    if (!(FCf->Flags & CF_NOSIZESEL))
      SetWindowTextW(Ctl(kFontSizeId), IntToStr(std::clamp(PointsFromHeight(FFont.lfHeight), FMin, FMax)).c_str());
    FUpdating = false;
    FollowText(kFontFaceId, kFontFaceListId, false);
    FollowText(kFontSizeId, kFontSizeListId, true);
    UpdateSample();
  }

  static bool IsFixedPitch(const String& family) {
    LOGFONTW lf = MakeLogFont(family, -12);
    HFONT font = CreateFontIndirectW(&lf);
    FontObject* object = LookupFont(font);
    // Following the TEXTMETRIC convention, a clear TMPF_FIXED_PITCH bit means fixed pitch. A
    // handle LookupFont cannot resolve counts as proportional.
    const bool fixed = object && !(object->Font().Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH);
    DeleteObject(font);
    return fixed;
  }

  // Text typed in an edit selects the first list item that starts with it (sizes: equals it).
  void FollowText(int editId, int listId, bool exact) {
    const String text = GetWindowText(Ctl(editId));
    HWND list = Ctl(listId);
    // Both lookups ignore case and search the whole list. No match passes LB_ERR to LB_SETCURSEL,
    // which clears the selection. For example, "ar" selects the first face starting with "Ar".
    LRESULT found = text.empty() ? LB_ERR
                    : SendMessageW(list, exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, WPARAM(-1), LPARAM(text.c_str()));
    SendMessageW(list, LB_SETCURSEL, WPARAM(found), 0);
    if (found != LB_ERR) SendMessageW(list, LB_SETTOPINDEX, WPARAM(found), 0);
  }

  // The list's chosen item becomes the edit's text.
  void TakeFromList(int listId, int editId) {
    HWND list = Ctl(listId);
    const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return;
    String text(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
    // The guard keeps the edit's EN_CHANGE from running FollowText, which could move the list's
    // selection back.
    FUpdating = true;
    SetWindowTextW(Ctl(editId), text.c_str());
    FUpdating = false;
  }

  bool Command(int id, UINT code) {
    switch (id) {
      case kFontFaceId:
      case kFontSizeId:
        if (code != EN_CHANGE || FUpdating) return false;
        FollowText(id, id == kFontFaceId ? kFontFaceListId : kFontSizeListId, id == kFontSizeId);
        UpdateSample();
        return true;
      case kFontFaceListId:
      case kFontSizeListId:
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return false;
        // A double click first copies the item into the edit so that Accept reads it.
        TakeFromList(id, id == kFontFaceListId ? kFontFaceId : kFontSizeId);
        UpdateSample();
        if (code == LBN_DBLCLK) Accept();
        return true;
      case kFontStyleListId:
        if (code == LBN_SELCHANGE) UpdateSample();
        if (code == LBN_DBLCLK) Accept();
        return true;
      case kFontStrikeOutId:
      case kFontUnderlineId:
        if (code == BN_CLICKED) UpdateSample();
        return true;
      case kFontScriptId:
        if (code == CBN_SELCHANGE) FScriptTouched = true;
        // A script choice marks the script as the user's own, then updates the sample as a colour
        // change does.
        [[fallthrough]];
      case kFontColorId:
        if (code == CBN_SELCHANGE) UpdateSample();
        return true;
      case IDOK:
        if (code == BN_CLICKED) Accept();
        return true;
      case IDCANCEL:
        if (code == BN_CLICKED) EndDialog(FDialog, FALSE);
        return true;
      default:
        return false;
    }
  }

  // The font as the controls show it; the size only when it reads as a whole number.
  std::optional<int> ReadSize() const {
    // Out-of-range or non-numeric text gives nothing, which makes the sample fall back to the
    // starting size and Accept refuse.
    std::optional<int32_t> size = ParseInt32(Trim(GetWindowText(Ctl(kFontSizeId))));
    if (!size || *size < FMin || *size > FMax) return std::nullopt;
    return *size;
  }

  // The family the face text names: the installed family of that name, else the family the typed letters
  // selected in the list (the one the user sees highlighted), else the text as typed.
  String ChosenFace() const {
    const String typed = GetWindowText(Ctl(kFontFaceId));
    HWND faces = Ctl(kFontFaceListId);
    // An exact match, ignoring case, takes the list's spelling. Otherwise the face FollowText
    // highlighted is used, but only if it starts with the typed text. For example, "ari" gives
    // "Arial" when that is the highlighted face.
    LRESULT i = typed.empty() ? LB_ERR : SendMessageW(faces, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(typed.c_str()));
    if (i == LB_ERR && !typed.empty()) i = SendMessageW(faces, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return typed;
    String listed(size_t(SendMessageW(faces, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
    SendMessageW(faces, LB_GETTEXT, WPARAM(i), LPARAM(listed.data()));
    return controls::StartsWithNoCase(listed, typed) ? listed : typed;
  }

  LOGFONTW Current(int size) const {
    LOGFONTW lf = FFont;
    const String face = ChosenFace();
    // An empty face keeps every field of the starting font, including its face.
    if (!face.empty()) lf = MakeLogFont(face, lf.lfHeight, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet);
    lf.lfPitchAndFamily = FFont.lfPitchAndFamily;
    // Points become negative pixel heights at 96 per inch. For example, 12 points gives -16.
    lf.lfHeight = -MulDiv(size, 96, 72);
    lf.lfWidth = 0;
    const LRESULT style = SendMessageW(Ctl(kFontStyleListId), LB_GETCURSEL, 0, 0);
    // With no style selected, the starting weight and italic stay.
    if (style != LB_ERR) {
      lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = (style % 2) ? 1 : 0;
    }
    // The effect boxes exist only with effects. Without them, the starting strikeout and underline
    // stay.
    if (Ctl(kFontStrikeOutId)) {
      lf.lfStrikeOut = IsDlgButtonChecked(FDialog, kFontStrikeOutId) == BST_CHECKED;
      lf.lfUnderline = IsDlgButtonChecked(FDialog, kFontUnderlineId) == BST_CHECKED;
    }
    // The font's own character set stays unless the user chose a script.
    if (HWND scripts = Ctl(kFontScriptId); scripts && FScriptTouched) {
      const LRESULT i = SendMessageW(scripts, CB_GETCURSEL, 0, 0);
      if (i >= 0 && i < LRESULT(std::size(kScripts))) lf.lfCharSet = kScripts[i].charset;
    }
    return lf;
  }

  COLORREF CurrentColor() const {
    HWND colors = Ctl(kFontColorId);
    if (!colors) return FColor;
    const LRESULT i = SendMessageW(colors, CB_GETCURSEL, 0, 0);
    // When nothing is selected, or there is no colour box, the last known colour is used.
    return i < 0 ? FColor : COLORREF(SendMessageW(colors, CB_GETITEMDATA, WPARAM(i), 0));
  }

  void UpdateSample() {
    HWND sample = Ctl(kFontSampleId);
    RECT area;
    GetClientRect(sample, &area);
    // Large sizes are shown as large as the sample's box allows.
    const int size = ReadSize().value_or(PointsFromHeight(FFont.lfHeight));
    LOGFONTW lf = Current(size);
    // The sample is capped at three quarters of its box height, but never below 8 pixels. For
    // example, a 40-pixel box shows 72 points (96 pixels) at 30 pixels.
    lf.lfHeight = -std::min<LONG>(MulDiv(size, 96, 72), std::max<LONG>(8, area.Height() * 3 / 4));
    HFONT font = CreateFontIndirectW(&lf);
    SendMessageW(sample, WM_SETFONT, WPARAM(font), TRUE);
    // The new font is already set on the sample before the old one is deleted, so the control
    // never holds a deleted font.
    if (FSampleFont) DeleteObject(FSampleFont);
    FSampleFont = font;
    // FColor is updated here because WM_CTLCOLORSTATIC paints the sample with it.
    if (Ctl(kFontColorId)) FColor = CurrentColor();
    InvalidateRect(sample, nullptr, TRUE);
  }

  void Accept() {
    const std::optional<int> size = ReadSize();
    if (!size) {
      dialogs::Refuse(FDialog,
                      u"The size must be a whole number from " + IntToStr(FMin) + u" to " +
                          IntToStr(FMax) + u" points.",
                      kFontSizeId, MB_ICONINFORMATION);
      return;
    }
    const String face = ChosenFace();
    // Known means an exact, case-ignoring match in the face list. Only CF_FORCEFONTEXIST makes an
    // unknown face a refusal.
    const bool known = SendMessageW(Ctl(kFontFaceListId), LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(face.c_str())) != LB_ERR;
    if ((face.empty() && !(FCf->Flags & CF_NOFACESEL)) || (!known && (FCf->Flags & CF_FORCEFONTEXIST))) {
      dialogs::Refuse(FDialog,
                      u"There is no font with that name.\nChoose a font from the list of fonts.",
                      kFontFaceId, MB_ICONINFORMATION);
      return;
    }
    // The LOGFONTW is written only when the caller gave one. The size is reported in tenths of a
    // point, so 12 becomes 120.
    if (FCf->lpLogFont) *FCf->lpLogFont = Current(*size);
    FCf->iPointSize = *size * 10;
    FCf->rgbColors = CurrentColor();
    EndDialog(FDialog, TRUE);
  }

  void DrawColorItem(const DRAWITEMSTRUCT& item) {
    // An itemID of -1, when nothing is selected, draws nothing.
    if (int(item.itemID) < 0) return;
    dialogs::DrawItemBackground(item);
    // A 22-pixel swatch sits on the left with the colour's name 5 pixels to its right.
    RECT swatch{item.rcItem.left + 3, item.rcItem.top + 2, item.rcItem.left + 25, item.rcItem.bottom - 2};
    FillSolidRect(item.hDC, &swatch, COLORREF(item.itemData));
    FrameRect(item.hDC, &swatch, GetSysColorBrush(COLOR_WINDOWTEXT));
    String name(size_t(SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0)), u'\0');
    SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, LPARAM(name.data()));
    RECT text = item.rcItem;
    text.left = swatch.right + 5;
    DrawTextW(item.hDC, name.c_str(), int(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dialogs::DrawItemFocus(item);
  }

  CHOOSEFONTW* FCf;
  LOGFONTW FFont;
  COLORREF FColor;
  int FMin, FMax;
  HWND FDialog = nullptr;
  HFONT FSampleFont = nullptr;
  bool FUpdating = false;
  bool FScriptTouched = false;
};

}  // namespace

const std::vector<BasicColor>& BasicColors() {
  // These are COLORREF values laid out as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
  static const std::vector<BasicColor> colors = {
      {0x000000, u"Black"}, {0x000080, u"Maroon"}, {0x008000, u"Green"},  {0x008080, u"Olive"},
      {0x800000, u"Navy"},  {0x800080, u"Purple"}, {0x808000, u"Teal"},   {0x808080, u"Gray"},
      {0xC0C0C0, u"Silver"}, {0x0000FF, u"Red"},   {0x00FF00, u"Lime"},   {0x00FFFF, u"Yellow"},
      {0xFF0000, u"Blue"},  {0xFF00FF, u"Fuchsia"}, {0xFFFF00, u"Aqua"},  {0xFFFFFF, u"White"}};
  return colors;
}

BOOL ChooseFontW(CHOOSEFONTW* cf) {
  if (!cf) return FALSE;
  // Effects appear only with CF_EFFECTS, and the script box appears unless CF_NOSCRIPTSEL is set.
  // The result is the value Accept or Cancel passes to EndDialog.
  return dialogs::RunModal(FontTemplate(cf->Flags & CF_EFFECTS, !(cf->Flags & CF_NOSCRIPTSEL)),
                           cf->hwndOwner, std::make_shared<FontDialog>(cf));
}

}  // namespace win
