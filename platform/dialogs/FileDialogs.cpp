// The open and save dialogs.

#include "platform/dialogs/FileDialogs.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/base/Errors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/dialogs/DialogSupport.h"
#include "platform/graphics/Text.h"

namespace win {

namespace {

using dialogs::Item;

// Pixel sizes used by Layout and the drawing code; the template's own dialog-unit positions are
// all zero.
constexpr int kMargin = 8;
constexpr int kRow = 23;
constexpr int kGap = 6;
constexpr int kLabelWidth = 96;
constexpr int kButtonWidth = 84;
constexpr int kSizeColumn = 84;
constexpr int kTimeColumn = 124;
constexpr int kGlyphColumn = 22;

// Ids of the three column-heading statics above the list, used only by the template and Layout.
constexpr int kHeaderNameId = 1093;
constexpr int kHeaderSizeId = 1094;
constexpr int kHeaderTimeId = 1095;

// Lives for the whole process, so a later dialog starts where the last accepted choice was. It is
// empty until Choose succeeds once.
String& LastFolder() {
  static String folder;
  return folder;
}

String CurrentDirectory() {
  char buffer[PATH_MAX];
  // If getcwd fails, for example on a path longer than PATH_MAX, the home folder is used instead.
  return ::getcwd(buffer, sizeof buffer) ? NativeToPath(buffer) : HomeFolder();
}

// Item order sets the tab order, and WS_GROUP starts the groups. Every position and size is zero
// here because Layout places the controls in pixels after WM_INITDIALOG and on each WM_SIZE.
DialogTemplate FileTemplate(bool save, const String& title) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  t.caption = !title.empty() ? title : save ? u"Save As" : u"Open";
  t.cx = 340;
  t.cy = 236;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  auto& items = t.items;
  items.push_back(Item(WC_STATIC, save ? u"Save &in:" : u"&Look in:", kFileFolderLabelId, WS_VISIBLE | SS_LEFT, 0, 0, 0, 0));
  items.push_back(Item(WC_COMBOBOX, u"", kFileFolderId,
                       tab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 0, 0, 0));
  items.push_back(Item(WC_BUTTON, u"&Up", kFileUpId, tab | BS_PUSHBUTTON, 0, 0, 0, 0));
  items.push_back(Item(WC_STATIC, u"Name", kHeaderNameId, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0));
  items.push_back(Item(WC_STATIC, u"Size", kHeaderSizeId, WS_VISIBLE | SS_RIGHT | SS_NOPREFIX, 0, 0, 0, 0));
  items.push_back(Item(WC_STATIC, u"Modified", kHeaderTimeId, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0));
  items.push_back(Item(WC_LISTBOX, u"", kFileListId,
                       tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                           LBS_NOINTEGRALHEIGHT,
                       0, 0, 0, 0));
  items.push_back(Item(WC_STATIC, u"File &name:", kFileNameLabelId, WS_VISIBLE | SS_LEFT, 0, 0, 0, 0));
  items.push_back(Item(WC_EDIT, u"", kFileNameId, tab | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0));
  items.push_back(Item(WC_STATIC, save ? u"Save as &type:" : u"Files of &type:", kFileTypeLabelId,
                       WS_VISIBLE | SS_LEFT, 0, 0, 0, 0));
  items.push_back(Item(WC_COMBOBOX, u"", kFileTypeId, tab | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 0));
  items.push_back(Item(WC_BUTTON, save ? u"&Save" : u"&Open", IDOK, tab | WS_GROUP | BS_DEFPUSHBUTTON, 0, 0, 0, 0));
  items.push_back(Item(WC_BUTTON, u"Cancel", IDCANCEL, tab | BS_PUSHBUTTON, 0, 0, 0, 0));
  return t;
}

// A small folder or page, drawn in the list and the folder box.
void DrawGlyph(HDC dc, int x, int y, bool folder) {
  // The folder is 14 by 12 pixels and the page 10 by 13. The callers centre them vertically using
  // those heights.
  if (folder) {
    const RECT tab{x, y, x + 6, y + 2};
    const RECT body{x, y + 2, x + 14, y + 12};
    FillSolidRect(dc, &tab, RGB(0xC8, 0x96, 0x32));
    FillSolidRect(dc, &body, RGB(0xE8, 0xB8, 0x4A));
    FrameRect(dc, &body, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    const RECT page{x + 2, y, x + 12, y + 13};
    FillSolidRect(dc, &page, RGB(0xFF, 0xFF, 0xFF));
    FrameRect(dc, &page, GetSysColorBrush(COLOR_BTNSHADOW));
    for (int line = 0; line < 3; ++line) {
      const RECT text{x + 4, y + 3 + line * 3, x + 10, y + 4 + line * 3};
      FillSolidRect(dc, &text, RGB(0xA0, 0xA0, 0xA0));
    }
  }
}

// One row of the folder box: the path it opens, the text shown, an indent depth (one per path
// level, 0 for the root and for places), and whether it comes from UsualPlaces.
struct FolderItem {
  String path;
  String label;
  int indent = 0;
  bool place = false;
};

class FileDialog {
 public:
  // An empty filter list becomes a single "All files" entry with no patterns. CurrentFilter and
  // the clamps on the type index depend on FFilters never being empty.
  FileDialog(OPENFILENAMEW* ofn, bool save) : FOfn(ofn), FSave(save) {
    FFilters = ofn->filters;
    if (FFilters.empty()) FFilters.push_back({u"All files", {}});
    FShowHidden = ofn->Flags & OFN_FORCESHOWHIDDEN;
    FHome = HomeFolder();
  }

  // FDialog is set only in WM_INITDIALOG, so a WM_SIZE that arrives earlier is ignored.
  // WM_INITDIALOG returns FALSE because Start has already placed the focus on the name field.
  INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_INITDIALOG:
        FDialog = dialog;
        Start();
        return FALSE;
      case WM_SIZE:
        if (FDialog) Layout();
        return TRUE;
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{440, 300};
        return TRUE;
      }
      case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
        // Rows are at least 16 pixels high, so the 13-pixel page glyph fits with room to spare.
        mis->itemHeight = UINT(std::max(16, controls::FontLineHeight(font) + 4));
        return TRUE;
      }
      case WM_DRAWITEM: {
        const auto& dis = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Any other owner-drawn control gets FALSE, which leaves the message to default handling.
        if (dis.CtlID == UINT(kFileListId)) DrawFileItem(dis);
        else if (dis.CtlID == UINT(kFileFolderId)) DrawFolderItem(dis);
        else return FALSE;
        return TRUE;
      }
      case WM_COMMAND:
        return Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      default:
        return FALSE;
    }
  }

 private:
  HWND Ctl(int id) const { return GetDlgItem(FDialog, id); }

  void Start() {
    HWND types = Ctl(kFileTypeId);
    for (const FileFilter& f : FFilters) SendMessageW(types, CB_ADDSTRING, 0, LPARAM(f.name.c_str()));
    // nFilterIndex is 1-based. For example, 0 becomes index 0 (the first type), and 9 with three
    // filters becomes 2.
    const int index = std::clamp<int>(int(FOfn->nFilterIndex) - 1, 0, int(FFilters.size()) - 1);
    SendMessageW(types, CB_SETCURSEL, WPARAM(index), 0);

    // Keys of the list and the name: Backspace goes up, Ctrl+H shows hidden files, F5 reads
    // the folder again.
    for (int id : {kFileListId, kFileNameId}) {
      HWND control = Ctl(id);
      // The earlier window procedure is captured before the replacement. Each ScopedWndProc stays
      // in FHooks as long as this object does, and the object in turn is kept alive by the dialog
      // procedure.
      const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
      FHooks.push_back(std::make_unique<ScopedWndProc>([this, original, id](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // A key that Key handles returns 0 without reaching the control, so Backspace in the list
        // never gets to the list's own code.
        if (m == WM_KEYDOWN && Key(id, w)) return 0;
        const LRESULT result = CallWindowProcW(original, h, m, w, l);
        // A double click only sets FOpenOnRelease. The item is opened here, after the control has
        // finished handling its button release.
        if (m == WM_LBUTTONUP && FOpenOnRelease) {
          FOpenOnRelease = false;
          OpenListItem();
        }
        return result;
      }));
      SetWindowLongPtrW(control, GWLP_WNDPROC, LONG_PTR(FHooks.back()->Get()));
    }

    // Where to start: the folder of the name given, the initial folder, the last one chosen,
    // the working folder, home.
    const String cwd = CurrentDirectory();
    // The initial folder is resolved against the working folder, and a name given with the file is
    // resolved against the result.
    const String base = !FOfn->initialDir.empty() ? ResolvePath(cwd, FOfn->initialDir, FHome) : cwd;
    String name;
    std::vector<String> candidates;
    // When the given file names a folder, that folder comes first. Otherwise its name goes into
    // the name field, and its parent becomes a candidate only when a slash was typed.
    if (!FOfn->file.empty()) {
      const String given = ResolvePath(base, FOfn->file, FHome);
      if (DirectoryExists(given)) {
        candidates.push_back(given);
      } else {
        name = ExtractFileName(given);
        if (FOfn->file.find(u'/') != String::npos) candidates.push_back(ParentFolder(given));
      }
    }
    if (!FOfn->initialDir.empty()) candidates.push_back(base);
    if (!LastFolder().empty()) candidates.push_back(LastFolder());
    candidates.push_back(cwd);
    candidates.push_back(FHome);
    candidates.push_back(u"/");
    // report is false, so a failing candidate shows no message and the next one is tried. The root
    // is the last resort.
    for (const String& folder : candidates)
      if (DirectoryExists(folder) && Navigate(folder, String(), false)) break;

    SetWindowTextW(Ctl(kFileNameId), name.c_str());
    // Sizes the controls to the client area once the folder is listed, so the columns match the
    // list's real width.
    Layout();
    dialogs::CenterOver(FDialog, GetWindow(FDialog, GW_OWNER));
    dialogs::FocusItem(FDialog, kFileNameId);
  }

  bool Key(int id, WPARAM vk) {
    // GetKeyState is negative while the key is down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (vk == 'H' && ctrl) {
      FShowHidden = !FShowHidden;
      Refresh();
      return true;
    }
    if (vk == VK_F5) {
      Refresh();
      return true;
    }
    // Backspace moves up only from the list, so in the name field it still deletes characters.
    if (vk == VK_BACK && id == kFileListId) {
      Up();
      return true;
    }
    return false;
  }

  void Layout() {
    RECT client;
    GetClientRect(FDialog, &client);
    const int w = client.Width(), h = client.Height();
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(FDialog, WM_GETFONT, 0, 0));
    const int line = controls::FontLineHeight(font);
    const auto place = [&](int id, int x, int y, int cx, int cy) { MoveWindow(Ctl(id), x, y, std::max(0, cx), std::max(0, cy), TRUE); };
    // The right edge of the combo boxes and the edit, which leaves the button column free.
    const int fieldRight = w - kMargin - kButtonWidth - kGap;
    // The folder row.
    place(kFileFolderLabelId, kMargin, kMargin + (kRow - line) / 2, kLabelWidth - 4, line);
    // A combo box's height includes its drop-down part, so 240 and 200 are the list heights, not
    // the field heights.
    place(kFileFolderId, kMargin + kLabelWidth, kMargin, fieldRight - kMargin - kLabelWidth, 240);
    place(kFileUpId, w - kMargin - kButtonWidth, kMargin, kButtonWidth, kRow);
    // The list with its column headings.
    const int headTop = kMargin + kRow + kGap;
    const int listTop = headTop + line + 2;
    const int bottomRows = 2 * kRow + kGap;
    // The bottom rows take two kRow heights and a gap. For example, with a client height of 400,
    // listBottom = 400 - 8 - 52 - 6 - 2 = 332.
    const int listBottom = h - kMargin - bottomRows - kGap - 2;
    place(kFileListId, kMargin, listTop, w - 2 * kMargin, listBottom - listTop);
    RECT listClient;
    GetClientRect(Ctl(kFileListId), &listClient);
    // The columns come from the list's client width, without its border or scroll bar, so the
    // headings line up with the cells DrawFileItem paints.
    FColumns = Columns(listClient.Width());
    const int inner = kMargin + 2;  // the list's edge
    place(kHeaderNameId, inner + kGlyphColumn, headTop, FColumns.sizeLeft - kGlyphColumn - 4, line);
    // A dropped column gets a zero height, which hides its heading.
    place(kHeaderSizeId, inner + FColumns.sizeLeft, headTop, FColumns.sizeWidth - 8, FColumns.sizeWidth ? line : 0);
    place(kHeaderTimeId, inner + FColumns.timeLeft, headTop, FColumns.timeWidth, FColumns.timeWidth ? line : 0);
    // The name and type rows with their buttons.
    const int nameTop = h - kMargin - bottomRows;
    const int typeTop = nameTop + kRow + kGap;
    place(kFileNameLabelId, kMargin, nameTop + (kRow - line) / 2, kLabelWidth - 4, line);
    place(kFileNameId, kMargin + kLabelWidth, nameTop + 1, fieldRight - kMargin - kLabelWidth, kRow - 2);
    place(IDOK, w - kMargin - kButtonWidth, nameTop, kButtonWidth, kRow);
    place(kFileTypeLabelId, kMargin, typeTop + (kRow - line) / 2, kLabelWidth - 4, line);
    place(kFileTypeId, kMargin + kLabelWidth, typeTop, fieldRight - kMargin - kLabelWidth, 200);
    place(IDCANCEL, w - kMargin - kButtonWidth, typeTop, kButtonWidth, kRow);
    InvalidateRect(FDialog, nullptr, TRUE);
  }

  // Where the size and time columns sit in a list row of this width; narrow lists drop the
  // time first, then the size.
  struct ColumnLayout {
    int sizeLeft = 0, sizeWidth = 0, timeLeft = 0, timeWidth = 0;
  };
  // For example, width 500 gives 500 - 208 = 292 ≥ 220, so time goes at 376 and size at 292. Width
  // 400 drops the time column and puts size at 316. Width 250 drops both, and sizeLeft = 250 lets
  // names run the full row.
  static ColumnLayout Columns(int width) {
    ColumnLayout c;
    int right = width;
    if (width - kSizeColumn - kTimeColumn >= 220) {
      c.timeWidth = kTimeColumn;
      c.timeLeft = right - kTimeColumn;
      right = c.timeLeft;
    }
    if (right - kSizeColumn >= 180) {
      c.sizeWidth = kSizeColumn;
      c.sizeLeft = right - kSizeColumn;
      right = c.sizeLeft;
    }
    if (!c.sizeWidth) c.sizeLeft = right;
    return c;
  }

  const FileFilter& CurrentFilter() const {
    // CB_GETCURSEL returns -1 when nothing is selected; the clamp then falls back to the first
    // filter.
    const LRESULT i = SendMessageW(Ctl(kFileTypeId), CB_GETCURSEL, 0, 0);
    return FFilters[size_t(std::clamp<LRESULT>(i, 0, LRESULT(FFilters.size()) - 1))];
  }

  // Reads a folder into the list; on failure the message and the previous folder stay.
  bool Navigate(const String& folder, const String& select, bool report = true) {
    FolderListing listing;
    try {
      // A pattern typed in the name field replaces the chosen type's patterns until the type
      // changes.
      const std::vector<String> patterns = FPattern.empty() ? CurrentFilter().patterns : std::vector<String>{FPattern};
      listing = ListFolder(folder, patterns, FShowHidden);
    } catch (const EFOpenError& e) {
      if (report) {
        const String& text = e.Message();
        // "Cannot open file "...". <reason>": a folder is named as a folder.
        const size_t reason = text.rfind(u"\". ");
        dialogs::DialogMessage(FDialog,
                               u"The folder \"" + folder + u"\" cannot be opened." +
                                   (reason == String::npos ? String() : u"\n" + text.substr(reason + 3)),
                               MB_OK | MB_ICONWARNING);
      }
      return false;
    }
    // The state changes only after a listing succeeds. Folders come first, then files, and the
    // list rows share these indices with drawing and selection.
    FFolder = folder;
    FEntries = std::move(listing.folders);
    for (DirEntry& e : listing.files) FEntries.push_back(std::move(e));
    FillList(select);
    FillFolders();
    // Up is disabled at the root.
    EnableWindow(Ctl(kFileUpId), FFolder != u"/");
    return true;
  }

  void Refresh() {
    String select;
    HWND list = Ctl(kFileListId);
    // The selected name is kept across the re-read. If it has gone, nothing is selected.
    if (const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0); i >= 0) select = FEntries[size_t(i)].name;
    Navigate(FFolder, select);
  }

  void Up() {
    if (FFolder == u"/") return;
    Navigate(ParentFolder(FFolder), ExtractFileName(FFolder));
  }

  void FillList(const String& select) {
    HWND list = Ctl(kFileListId);
    // Redrawing stays off while the list is emptied and refilled, so it is repainted once at the
    // end.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int chosen = -1;
    for (size_t i = 0; i < FEntries.size(); ++i) {
      SendMessageW(list, LB_ADDSTRING, 0, LPARAM(FEntries[i].name.c_str()));
      if (!select.empty() && FEntries[i].name == select) chosen = int(i);
    }
    // chosen -1 clears the selection, while the caret still goes to the first row.
    SendMessageW(list, LB_SETCURSEL, WPARAM(chosen), 0);
    SendMessageW(list, LB_SETCARETINDEX, WPARAM(std::max(chosen, 0)), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }

  void FillFolders() {
    FFolderItems.clear();
    // The path is split at each '/' into growing prefixes. For example, "/usr/share/doc" gives
    // "/", then usr (indent 1), share (2) and doc (3). The last one, index 3, is the current
    // folder, and the places follow it.
    FFolderItems.push_back({u"/", u"/", 0, false});
    String path;
    int indent = 1;
    for (size_t start = 1; start < FFolder.size();) {
      const size_t end = std::min(FFolder.find(u'/', start), FFolder.size());
      path += u"/" + FFolder.substr(start, end - start);
      FFolderItems.push_back({path, FFolder.substr(start, end - start), indent++, false});
      start = end + 1;
    }
    const int current = int(FFolderItems.size()) - 1;
    for (const Place& p : UsualPlaces()) FFolderItems.push_back({p.path, p.name, 0, true});
    HWND box = Ctl(kFileFolderId);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const FolderItem& item : FFolderItems) SendMessageW(box, CB_ADDSTRING, 0, LPARAM(item.label.c_str()));
    SendMessageW(box, CB_SETCURSEL, WPARAM(current), 0);
  }

  void DrawFileItem(const DRAWITEMSTRUCT& dis) {
    // The index -1, sent for an empty list, and any stale index draw nothing.
    if (int(dis.itemID) < 0 || dis.itemID >= FEntries.size()) return;
    const DirEntry& e = FEntries[dis.itemID];
    dialogs::DrawItemBackground(dis);
    HDC dc = dis.hDC;
    const RECT& r = dis.rcItem;
    DrawGlyph(dc, r.left + 4, r.top + (r.bottom - r.top - 13) / 2, e.isDirectory);
    // The name ends 6 pixels before the size column. When that column is dropped, sizeLeft is the
    // row width.
    RECT name{r.left + kGlyphColumn, r.top, r.left + FColumns.sizeLeft - 6, r.bottom};
    DrawTextW(dc, e.name.c_str(), int(e.name.size()), &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (FColumns.sizeWidth && !e.isDirectory) {
      const String size = FormatFileSize(e.size);
      // The cell ends 8 pixels short of the column edge, matching the heading's width of sizeWidth
      // - 8.
      RECT cell{r.left + FColumns.sizeLeft, r.top, r.left + FColumns.sizeLeft + FColumns.sizeWidth - 8, r.bottom};
      DrawTextW(dc, size.c_str(), int(size.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if (FColumns.timeWidth) {
      const String time = FormatFileTime(e.modified);
      RECT cell{r.left + FColumns.timeLeft, r.top, r.right - 2, r.bottom};
      DrawTextW(dc, time.c_str(), int(time.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    dialogs::DrawItemFocus(dis);
  }

  void DrawFolderItem(const DRAWITEMSTRUCT& dis) {
    if (int(dis.itemID) < 0 || dis.itemID >= FFolderItems.size()) return;
    const FolderItem& item = FFolderItems[dis.itemID];
    dialogs::DrawItemBackground(dis);
    HDC dc = dis.hDC;
    RECT r = dis.rcItem;
    // The closed box shows the whole path; the open list shows each part indented.
    const bool field = dis.itemState & ODS_COMBOBOXEDIT;
    const String text = field ? FFolder : item.label;
    const int x = r.left + 3 + (field ? 0 : item.indent * 10);
    DrawGlyph(dc, x, r.top + (r.bottom - r.top - 12) / 2, true);
    RECT t{x + 20, r.top, r.right - 2, r.bottom};
    DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    // A one-pixel rule sits above the first place row, separating it from the path rows.
    if (!field && item.place && dis.itemID > 0 && !FFolderItems[dis.itemID - 1].place) {
      const RECT rule{r.left, r.top, r.right, r.top + 1};
      FillSolidRect(dc, &rule, GetSysColor(COLOR_BTNSHADOW));
    }
    dialogs::DrawItemFocus(dis);
  }

  bool Command(int id, UINT code) {
    switch (id) {
      case kFileListId:
        if (code == LBN_SELCHANGE) {
          const LRESULT i = SendMessageW(Ctl(kFileListId), LB_GETCURSEL, 0, 0);
          // Only a file's name is copied into the name field; selecting a folder keeps what was
          // typed.
          if (i >= 0 && !FEntries[size_t(i)].isDirectory) SetWindowTextW(Ctl(kFileNameId), FEntries[size_t(i)].name.c_str());
        } else if (code == LBN_DBLCLK) {
          // Acted on when the button comes up: a message box or a new listing must not come
          // in the middle of the list's own handling of the press.
          FOpenOnRelease = true;
        }
        return true;
      case kFileFolderId:
        if (code == CBN_SELCHANGE) {
          const LRESULT i = SendMessageW(Ctl(kFileFolderId), CB_GETCURSEL, 0, 0);
          // A failed Navigate leaves the box on the row just picked, so FillFolders rebuilds it
          // around FFolder.
          if (i >= 0 && size_t(i) < FFolderItems.size() && !Navigate(FFolderItems[size_t(i)].path, String()))
            FillFolders();  // the box shows the folder that stayed
        }
        return true;
      case kFileTypeId:
        if (code == CBN_SELCHANGE) {
          // Choosing a type drops any typed pattern, and the list is re-read with the type's
          // patterns.
          FPattern.clear();
          Refresh();
        }
        return true;
      case kFileUpId:
        if (code == BN_CLICKED) Up();
        return true;
      case IDOK:
        if (code == BN_CLICKED) Ok();
        return true;
      case IDCANCEL:
        // FALSE makes RunModal, and so GetOpenFileNameW or GetSaveFileNameW, return FALSE.
        if (code == BN_CLICKED) EndDialog(FDialog, FALSE);
        return true;
      default:
        return false;
    }
  }

  // Enter or a double click on the list: a folder opens, a file is chosen.
  void OpenListItem() {
    const LRESULT i = SendMessageW(Ctl(kFileListId), LB_GETCURSEL, 0, 0);
    if (i < 0) return;
    const DirEntry& e = FEntries[size_t(i)];
    const String path = ResolvePath(FFolder, e.name, FHome);
    if (e.isDirectory) {
      if (Navigate(path, String())) SetFocus(Ctl(kFileListId));
    } else {
      Choose(path);
    }
  }

  void Ok() {
    // Enter in the list, with a row selected, opens that row as a double click would, instead of
    // reading the name field.
    if (GetFocus() == Ctl(kFileListId) && SendMessageW(Ctl(kFileListId), LB_GETCURSEL, 0, 0) >= 0) {
      OpenListItem();
      return;
    }
    const String typed = GetWindowText(Ctl(kFileNameId));
    if (Trim(typed).empty()) {
      MessageBeep(0);
      return;
    }
    // A pattern shows the files that match it until another type is chosen.
    if (HasWildcards(typed) && typed.find(u'/') == String::npos) {
      FPattern = typed;
      Refresh();
      return;
    }
    const String path = ResolvePath(FFolder, typed, FHome);
    if (DirectoryExists(path)) {
      // After entering a typed folder, the field is cleared so the folder name is not chosen as a
      // file.
      if (Navigate(path, String())) SetWindowTextW(Ctl(kFileNameId), u"");
      return;
    }
    Choose(path);
  }

  void Choose(String path) {
    const String folder = ParentFolder(path);
    String name = ExtractFileName(path);
    // A path into a folder that is not there is of no use to anyone, whatever the options say.
    if (!DirectoryExists(folder)) {
      dialogs::Refuse(
          FDialog, u"The folder \"" + folder + u"\" does not exist.\nCheck the name and try again.",
          kFileNameId);
      return;
    }
    if (FSave) {
      // When saving, the default extension is applied and the path is rebuilt from the folder,
      // even if the typed name exists.
      name = WithDefaultExtension(name, FOfn->defExt, &CurrentFilter());
      path = ResolvePath(folder, name, FHome);
    } else if (!FileExists(path)) {
      // Opening: the name as typed when that file exists, else with the default extension or
      // one of the chosen type's own extensions, whichever names a file.
      std::vector<String> candidates{WithDefaultExtension(name, FOfn->defExt, &CurrentFilter())};
      for (const String& pattern : CurrentFilter().patterns)
        if (pattern.size() > 2 && pattern.compare(0, 2, u"*.") == 0 && !HasWildcards(pattern.substr(2)))
          candidates.push_back(name + pattern.substr(1));
      for (const String& candidate : candidates)
        if (FileExists(ResolvePath(folder, candidate, FHome))) {
          name = candidate;
          path = ResolvePath(folder, name, FHome);
          break;
        }
    }
    // A missing file is refused only with OFN_FILEMUSTEXIST; without it the path is returned as it
    // is.
    if (!FSave && !FileExists(path) && (FOfn->Flags & OFN_FILEMUSTEXIST)) {
      dialogs::Refuse(FDialog,
                      u"\"" + name + u"\" was not found.\nCheck the file name and try again.",
                      kFileNameId);
      return;
    }
    // Answering No keeps the dialog open, with the focus back in the name field.
    if (FSave && FileExists(path) && (FOfn->Flags & OFN_OVERWRITEPROMPT) &&
        !dialogs::ConfirmReplace(FDialog, name)) {
      dialogs::FocusItem(FDialog, kFileNameId);
      return;
    }
    FOfn->file = path;
    // The type index is stored 1-based again, like nFilterIndex on input.
    FOfn->nFilterIndex = DWORD(SendMessageW(Ctl(kFileTypeId), CB_GETCURSEL, 0, 0) + 1);
    // Recorded only on success, so a cancelled dialog leaves the next start point unchanged.
    LastFolder() = folder;
    EndDialog(FDialog, TRUE);
  }

  // Owned by the caller. file and nFilterIndex are written only when a choice succeeds.
  OPENFILENAMEW* FOfn;
  bool FSave;
  std::vector<FileFilter> FFilters;
  bool FShowHidden = false;
  String FHome;
  HWND FDialog = nullptr;
  String FFolder;
  String FPattern;
  std::vector<DirEntry> FEntries;
  std::vector<FolderItem> FFolderItems;
  ColumnLayout FColumns;
  std::vector<std::unique_ptr<ScopedWndProc>> FHooks;
  bool FOpenOnRelease = false;
};

BOOL RunFileDialog(OPENFILENAMEW* ofn, bool save) {
  // A null ofn returns FALSE without showing a dialog. Otherwise the FileDialog belongs to the
  // dialog procedure for as long as the dialog runs.
  if (!ofn) return FALSE;
  return dialogs::RunModal(FileTemplate(save, ofn->title), ofn->hwndOwner,
                           std::make_shared<FileDialog>(ofn, save));
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, true); }
String LastFileDialogFolder() { return LastFolder(); }

}  // namespace win
