// The modeless find and replace dialogs.

#include "platform/dialogs/FindDialogs.h"

#include <memory>

#include "platform/dialogs/DialogSupport.h"
#include "platform/windows/Metrics.h"

namespace win {

namespace {

using dialogs::Item;
using dialogs::Label;

// These are the notification bits. They are cleared before each notification so that Flags carries
// only the current command.
constexpr DWORD kCommands = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;

DialogTemplate FindTemplate(bool replace) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = replace ? u"Replace" : u"Find";
  t.cx = 236;
  // The Replace dialog is taller to fit the replace row. That row pushes the two check boxes from
  // y 26 down to 46.
  t.cy = replace ? 94 : 62;
  const DWORD edit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
  const DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  auto& items = t.items;
  items.push_back(Label(u"Fi&nd what:", 6, 8, 48, 8, kFindWhatLabelId));
  items.push_back(Item(WC_EDIT, u"", kFindWhatId, edit, 56, 6, 116, 12));
  short y = 26;
  if (replace) {
    items.push_back(Label(u"Re&place with:", 6, 26, 48, 8, kReplaceWithLabelId));
    items.push_back(Item(WC_EDIT, u"", kReplaceWithId, edit, 56, 24, 116, 12));
    y = 46;
  }
  items.push_back(Item(WC_BUTTON, u"Match &whole word only", kWholeWordId, check | WS_GROUP, 6, y, 104, 12));
  items.push_back(Item(WC_BUTTON, u"Match &case", kMatchCaseId, check, 6, short(y + 16), 104, 12));
  if (!replace) {
    // The direction group and its radio buttons exist only in the Find dialog.
    items.push_back(Item(WC_BUTTON, u"Direction", kDirectionId, WS_VISIBLE | BS_GROUPBOX, 114, 22, 58, 32));
    items.push_back(Item(WC_BUTTON, u"&Up", kUpId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 119, 35, 22, 12));
    items.push_back(Item(WC_BUTTON, u"&Down", kDownId, WS_VISIBLE | BS_AUTORADIOBUTTON, 142, 35, 28, 12));
  }
  // Find Next carries IDOK (kFindNextId), so Enter presses it.
  items.push_back(Item(WC_BUTTON, u"&Find Next", kFindNextId, button | WS_GROUP | BS_DEFPUSHBUTTON, 180, 5, 50, 14));
  short by = 22;
  if (replace) {
    items.push_back(Item(WC_BUTTON, u"&Replace", kReplaceId, button, 180, by, 50, 14));
    items.push_back(Item(WC_BUTTON, u"Replace &All", kReplaceAllId, button, 180, short(by + 17), 50, 14));
    by = short(by + 34);
  }
  // Close carries IDCANCEL, so Escape and the close box also end up in the IDCANCEL branch below.
  items.push_back(Item(WC_BUTTON, u"Close", IDCANCEL, button, 180, by, 50, 14));
  return t;
}

class FindDialog {
 public:
  FindDialog(FINDREPLACEW* fr, bool replace) : FFr(fr), FReplace(replace) {}

  INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
      case WM_INITDIALOG:
        FDialog = dialog;
        Fill();
        return TRUE;
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        // Editing the find text re-enables or disables the command buttons. All other controls act
        // only on clicks.
        if (id == kFindWhatId && code == EN_CHANGE) {
          UpdateButtons();
          return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
          case kFindNextId: Command(FR_FINDNEXT); return TRUE;
          case kReplaceId: Command(FR_REPLACE); return TRUE;
          case kReplaceAllId: Command(FR_REPLACEALL); return TRUE;
          case IDCANCEL:
            // The notification may free the structure; the window goes after it.
            Command(FR_DIALOGTERM);
            DestroyWindow(dialog);
            return TRUE;
          default:
            return FALSE;
        }
      }
      default:
        return FALSE;
    }
  }

 private:
  void Fill() {
    const DWORD flags = FFr->Flags;
    SetDlgItemTextW(FDialog, kFindWhatId, FFr->findWhat.c_str());
    if (FReplace) SetDlgItemTextW(FDialog, kReplaceWithId, FFr->replaceWith.c_str());
    // The caller's NO and HIDE flags decide whether each option is disabled or hidden. The check
    // mark still follows the option flag either way.
    Option(kWholeWordId, flags & FR_WHOLEWORD, flags & FR_NOWHOLEWORD, flags & FR_HIDEWHOLEWORD);
    Option(kMatchCaseId, flags & FR_MATCHCASE, flags & FR_NOMATCHCASE, flags & FR_HIDEMATCHCASE);
    if (!FReplace) {
      CheckRadioButton(FDialog, kUpId, kDownId, (flags & FR_DOWN) ? kDownId : kUpId);
      // When both direction flags are given, hiding wins over disabling.
      for (int id : {kUpId, kDownId, kDirectionId}) {
        HWND c = GetDlgItem(FDialog, id);
        if (flags & FR_HIDEUPDOWN) ShowWindow(c, SW_HIDE);
        else if (flags & FR_NOUPDOWN) EnableWindow(c, FALSE);
      }
    }
    UpdateButtons();
  }

  void Option(int id, bool checked, bool disabled, bool hidden) {
    HWND c = GetDlgItem(FDialog, id);
    SendMessageW(c, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (disabled) EnableWindow(c, FALSE);
    if (hidden) ShowWindow(c, SW_HIDE);
  }

  // An empty find text cannot be submitted.
  void UpdateButtons() {
    const bool any = GetWindowTextLengthW(GetDlgItem(FDialog, kFindWhatId)) > 0;
    for (int id : {kFindNextId, kReplaceId, kReplaceAllId})
      if (HWND b = GetDlgItem(FDialog, id)) EnableWindow(b, any);
  }

  void Command(DWORD command) {
    FINDREPLACEW& fr = *FFr;
    fr.findWhat = GetWindowText(GetDlgItem(FDialog, kFindWhatId));
    if (FReplace) fr.replaceWith = GetWindowText(GetDlgItem(FDialog, kReplaceWithId));
    // The caller's other bits, such as the NO and HIDE flags, are kept. The options are rebuilt
    // from the check boxes, so an option unticked in the dialog reaches the caller cleared.
    DWORD flags = fr.Flags & ~(kCommands | FR_WHOLEWORD | FR_MATCHCASE);
    if (IsDlgButtonChecked(FDialog, kWholeWordId) == BST_CHECKED) flags |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(FDialog, kMatchCaseId) == BST_CHECKED) flags |= FR_MATCHCASE;
    if (!FReplace) {
      // Only the Find dialog has direction buttons. The Replace dialog passes the caller's FR_DOWN
      // through unchanged.
      flags &= ~DWORD(FR_DOWN);
      if (IsDlgButtonChecked(FDialog, kDownId) == BST_CHECKED) flags |= FR_DOWN;
    }
    fr.Flags = flags | command;
    // With an empty find text the structure is still updated, but no notification is sent except
    // for closing.
    if (command != FR_DIALOGTERM && fr.findWhat.empty()) return;
    if (fr.lpfnNotify) {
      auto notify = fr.lpfnNotify;  // the handler may replace it or free the structure
      notify(fr);
    }
  }

  FINDREPLACEW* FFr;
  bool FReplace;
  HWND FDialog = nullptr;
};

// Keeps the dialog off the line of the caret in its owner's window, moving it below or above
// that line when it would cover it and the work area has room there.
void PlaceAwayFromCaret(HWND dialog, HWND owner) {
  // The dialog starts centred over its owner and is moved only if the caret's line is covered.
  dialogs::CenterOver(dialog, owner);
  GUITHREADINFO info;
  // The dialog moves only for a caret in the same top-level window as the owner.
  if (!owner || !GetGUIThreadInfo(0, &info) || !info.hwndCaret ||
      GetAncestor(info.hwndCaret, GA_ROOT) != GetAncestor(owner, GA_ROOT))
    return;
  RECT line = info.rcCaret;
  POINT topLeft{line.left, line.top}, bottomRight{line.right, line.bottom};
  // rcCaret is in the caret window's client coordinates and is turned into screen coordinates
  // here.
  ClientToScreen(info.hwndCaret, &topLeft);
  ClientToScreen(info.hwndCaret, &bottomRight);
  constexpr int kGap = 12;
  const int lineTop = topLeft.y - kGap, lineBottom = bottomRight.y + kGap;
  RECT box, work;
  GetWindowRect(dialog, &box);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // A dialog that already lies wholly above or below the line, with its 12-pixel gap, stays where
  // it is.
  if (box.bottom <= lineTop || box.top >= lineBottom) return;
  int top;
  // Below the line is tried first, then above; if neither fits the work area, the dialog stays
  // centred. For example, a caret line at y 300 to 316 gives a band from 288 to 328, and a
  // 150-pixel-high dialog overlapping it moves to top 328 if 478 is within the work area.
  if (lineBottom + box.Height() <= work.bottom) top = lineBottom;
  else if (lineTop - box.Height() >= work.top) top = lineTop - box.Height();
  else return;
  SetWindowPos(dialog, nullptr, box.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND ShowFindDialog(FINDREPLACEW* fr, bool replace) {
  if (!fr) return nullptr;
  // The owner is the top-level ancestor of hwndOwner. When hwndOwner is not a live window, the
  // dialog has no owner.
  HWND owner =
      fr->hwndOwner && IsWindow(fr->hwndOwner) ? GetAncestor(fr->hwndOwner, GA_ROOT) : nullptr;
  const DialogTemplate t = FindTemplate(replace);
  HWND dialog = CreateDialogIndirectParamW(
      nullptr, &t, owner, dialogs::StateProc(std::make_shared<FindDialog>(fr, replace)), 0);
  if (!dialog) return nullptr;
  PlaceAwayFromCaret(dialog, owner);
  ShowWindow(dialog, SW_SHOWNORMAL);
  // Focus goes to the find text once the dialog is shown.
  dialogs::FocusItem(dialog, kFindWhatId);
  return dialog;
}

}  // namespace

HWND FindTextW(FINDREPLACEW* fr) { return ShowFindDialog(fr, false); }
HWND ReplaceTextW(FINDREPLACEW* fr) { return ShowFindDialog(fr, true); }

}  // namespace win
