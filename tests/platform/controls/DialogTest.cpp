// The dialog manager: templates, the keyboard interface, default buttons, and the modal loop.

#include "ControlTestSupport.h"

namespace ctltest {
namespace {

// Control IDs for the template items; the two push buttons use IDOK and IDCANCEL.
enum : int { kName = 10, kNameLabel = 11, kRadioA = 20, kRadioB = 21, kRadioC = 22, kCheck = 30,
             kGroup = 40 };

// The last four numbers of each item are x, y, width and height in dialog units. Tab stops in
// order are the edit, Alpha, Keep, OK and Cancel. WS_GROUP starts the groups Alpha to Gamma, Keep
// alone, and OK with Cancel.
DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.caption = u"Sample";
  t.fontFace = u"MS Shell Dlg";
  t.pointSize = 8;
  t.cx = 200;
  t.cy = 120;
  t.items = {
      {WC_STATIC, u"&Name:", kNameLabel, WS_VISIBLE, 0, 7, 8, 40, 8},
      {WC_EDIT, u"", kName, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 6, 140, 12},
      {WC_BUTTON, u"Options", kGroup, WS_VISIBLE | BS_GROUPBOX, 0, 7, 24, 100, 60},
      {WC_BUTTON, u"&Alpha", kRadioA, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 14, 36, 80, 10},
      {WC_BUTTON, u"&Beta", kRadioB, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 14, 50, 80, 10},
      {WC_BUTTON, u"&Gamma", kRadioC, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 14, 64, 80, 10},
      {WC_BUTTON, u"&Keep", kCheck, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 120, 36, 70, 10},
      {WC_BUTTON, u"OK", IDOK, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 90, 100, 50, 14},
      {WC_BUTTON, u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 144, 100, 50, 14},
  };
  return t;
}

class DialogTest : public ControlTest {
 protected:
  // Runs the queue through the dialog's keyboard interface, as a modal loop would.
  void PumpDialog(HWND dialog) {
    MSG msg;
    // Drains the whole queue. IsDialogMessageW uses up navigation keys, and only the rest are
    // translated and dispatched.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // Shift is held around the key so the dialog reads it as Shift plus that key.
  void Press(HWND dialog, UINT vk, bool shift = false) {
    if (shift) backend->KeyDown(VK_SHIFT);
    backend->Key(vk);
    if (shift) backend->KeyUp(VK_SHIFT);
    PumpDialog(dialog);
  }
  HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
  // BS_TYPEMASK keeps only the button type, which tells BS_DEFPUSHBUTTON from BS_PUSHBUTTON.
  DWORD TypeOf(HWND button) { return DWORD(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK; }

  // Commands the dialog procedure saw, in order.
  std::vector<int> commands;
  // initAnswer is returned for WM_INITDIALOG. The procedure records the ID of each BN_CLICKED and
  // returns FALSE, so default handling still runs.
  DialogMethod Recorder(INT_PTR initAnswer = TRUE) {
    return [this, initAnswer](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
      if (msg == WM_INITDIALOG) return initAnswer;
      if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
      return FALSE;
    };
  }
};

TEST_F(DialogTest, TemplateBuildsTheWindowAndItsControlsInDialogUnits) {
  DialogTemplate t = SampleTemplate();
  t.style |= WS_VISIBLE;
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, parent, Recorder(), 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetClassName(dialog), u"#32770");
  EXPECT_EQ(GetClassLongPtrW(dialog, GCW_ATOM), kDialogClassAtom);
  EXPECT_EQ(GetWindowText(dialog), u"Sample");
  // The edit is at x 50, y 6 and 140x12 units, so its rectangle is {50,6,190,18} in units. The
  // edit's screen rectangle is moved to the dialog's client origin before the two are compared.
  RECT r{50, 6, 190, 18};
  ASSERT_TRUE(MapDialogRect(dialog, &r));
  RECT actual;
  GetWindowRect(Item(dialog, kName), &actual);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  OffsetRect(&actual, -origin.x, -origin.y);
  EXPECT_EQ(actual, r);
  RECT client;
  GetClientRect(dialog, &client);
  // The client area must be the template's 200x120 units turned into pixels.
  RECT size{0, 0, 200, 120};
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.Width(), size.right);
  EXPECT_EQ(client.Height(), size.bottom);
  // A bordered edit gets the sunken edge; every control has the dialog's font.
  EXPECT_TRUE(GetWindowLongPtrW(Item(dialog, kName), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(SendMessageW(Item(dialog, IDOK), WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
  EXPECT_EQ(GetDlgCtrlID(Item(dialog, kCheck)), kCheck);
  // WM_INITDIALOG answered TRUE: the first tab stop has the focus once the dialog is active.
  EXPECT_EQ(GetFocus(), Item(dialog, kName));
  // The default ID sits in the low word and DC_HASDEFID in the high word; OK is the default
  // because of its BS_DEFPUSHBUTTON style.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(IDOK, DC_HASDEFID)));

  SetDlgItemTextW(dialog, kName, u"Ada");
  char16_t buffer[16];
  EXPECT_EQ(GetDlgItemTextW(dialog, kName, buffer, 16), 3u);
  EXPECT_EQ(String(buffer), u"Ada");
  // With signed set to TRUE, UINT(-42) is written as -42 and read back the same, and ok reports
  // that parsing worked.
  SetDlgItemInt(dialog, kName, UINT(-42), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(int(GetDlgItemInt(dialog, kName, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  CheckDlgButton(dialog, kCheck, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), UINT(BST_CHECKED));
  // Checks Beta and clears every other button from Alpha to Gamma.
  CheckRadioButton(dialog, kRadioA, kRadioC, kRadioB);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kRadioB, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kRadioA, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, TabArrowsEnterAndEscape) {
  DialogTemplate t = SampleTemplate();
  t.style |= WS_VISIBLE;
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, parent, Recorder(), 0);
  ASSERT_NE(dialog, nullptr);
  // Alpha is checked so that the group is entered at a known button.
  CheckRadioButton(dialog, kRadioA, kRadioC, kRadioA);
  PumpDialog(dialog);
  ASSERT_EQ(GetFocus(), Item(dialog, kName));

  // Tab goes through the tab stops in template order and wraps; Shift+Tab goes back.
  Press(dialog, VK_TAB);
  // Tab skips the label, the group box, Beta and Gamma, none of which is a tab stop.
  EXPECT_EQ(GetFocus(), Item(dialog, kRadioA));
  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(dialog, kCheck));
  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(dialog, IDOK));
  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(dialog, IDCANCEL));
  // A focused push button looks like the default while it has the focus.
  EXPECT_EQ(TypeOf(Item(dialog, IDCANCEL)), DWORD(BS_DEFPUSHBUTTON));
  EXPECT_EQ(TypeOf(Item(dialog, IDOK)), DWORD(BS_PUSHBUTTON));
  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(dialog, kName));
  EXPECT_EQ(TypeOf(Item(dialog, IDOK)), DWORD(BS_DEFPUSHBUTTON)) << "the default comes back";
  Press(dialog, VK_TAB, true);
  // Shift+Tab from the edit wraps back to Cancel.
  EXPECT_EQ(GetFocus(), Item(dialog, IDCANCEL));

  // Arrows move within a group, wrapping inside it, and check automatic radio buttons.
  Press(dialog, VK_TAB);
  Press(dialog, VK_TAB);
  // From Cancel, the first Tab reaches the edit and the second reaches Alpha.
  ASSERT_EQ(GetFocus(), Item(dialog, kRadioA));
  Press(dialog, VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(dialog, kRadioB));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), UINT(BST_UNCHECKED));
  // Down from Beta goes to Gamma, and Down again wraps to Alpha inside the group.
  Press(dialog, VK_DOWN);
  Press(dialog, VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(dialog, kRadioA)) << "wraps within the group";
  // Up from Alpha wraps to Gamma and checks it.
  Press(dialog, VK_UP);
  EXPECT_EQ(GetFocus(), Item(dialog, kRadioC));
  // Tab now enters the group at its checked button.
  Press(dialog, VK_TAB);
  Press(dialog, VK_TAB, true);
  EXPECT_EQ(GetFocus(), Item(dialog, kRadioC));

  // Enter presses the default button (or the focused push button), Escape is Cancel.
  commands.clear();
  Press(dialog, VK_RETURN);
  Press(dialog, VK_ESCAPE);
  SetFocus(Item(dialog, IDCANCEL));
  Press(dialog, VK_RETURN);
  // Enter on a radio button presses the default OK, Escape gives IDCANCEL, and Enter on a focused
  // Cancel presses Cancel.
  EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL, IDCANCEL}));
  // A disabled default button only beeps.
  commands.clear();
  SetFocus(Item(dialog, kName));
  EnableWindow(Item(dialog, IDOK), FALSE);
  int beeps = backend->BeepCount();
  // The disabled default produces no command and exactly one beep.
  Press(dialog, VK_RETURN);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(backend->BeepCount(), beeps + 1);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, AccessKeysAndDefaultIdChanges) {
  DialogTemplate t = SampleTemplate();
  t.style |= WS_VISIBLE;
  HWND dialog = CreateDialogIndirectParamW(nullptr, &t, parent, Recorder(), 0);
  ASSERT_NE(dialog, nullptr);
  PumpDialog(dialog);
  // Alt+K toggles the check box and focuses it; Alt+N (a label) focuses the edit after it.
  backend->KeyDown(VK_MENU);
  backend->Key('K', u"k");
  backend->KeyUp(VK_MENU);
  PumpDialog(dialog);
  EXPECT_EQ(GetFocus(), Item(dialog, kCheck));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), UINT(BST_CHECKED));
  // Where the focused control takes no characters, the letter alone is enough.
  Press(dialog, 'G');
  backend->Key('G', u"g");
  PumpDialog(dialog);
  // The focus was on the check box, which takes no characters, so a plain g reaches &Gamma and
  // checks it.
  EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioC), UINT(BST_CHECKED));
  backend->KeyDown(VK_MENU);
  // &Name belongs to a label that cannot take the focus, so the focus goes to the edit that
  // follows it in the template.
  backend->Key('N', u"n");
  backend->KeyUp(VK_MENU);
  PumpDialog(dialog);
  EXPECT_EQ(GetFocus(), Item(dialog, kName));

  // DM_SETDEFID also moves the default look: Cancel gets BS_DEFPUSHBUTTON and OK goes back to a
  // plain push button.
  SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDCANCEL);
  EXPECT_EQ(TypeOf(Item(dialog, IDCANCEL)), DWORD(BS_DEFPUSHBUTTON));
  EXPECT_EQ(TypeOf(Item(dialog, IDOK)), DWORD(BS_PUSHBUTTON));
  commands.clear();
  // The focus is on the edit, not a push button, so Enter now sends IDCANCEL.
  Press(dialog, VK_RETURN);
  EXPECT_EQ(commands, std::vector<int>{IDCANCEL});

  // With wParam 0 and lParam FALSE, WM_NEXTDLGCTL moves to the next tab stop, from the edit into
  // the radio group at the checked Gamma.
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), Item(dialog, kRadioC));
  // lParam TRUE means wParam is the control to focus.
  SendMessageW(dialog, WM_NEXTDLGCTL, WPARAM(Item(dialog, IDOK)), TRUE);
  EXPECT_EQ(GetFocus(), Item(dialog, IDOK));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndReturnsTheResult) {
  DialogTemplate t = SampleTemplate();
  bool ownerDisabledDuringLoop = false;
  int timerTicks = 0;
  // DialogBoxIndirectParamW does not return until EndDialog, so the owner check and the 10 ms
  // timer both run from scripted steps inside the loop.
  backend->Script([&] {
    HWND dialog = FindWindowByClass(u"#32770");
    ownerDisabledDuringLoop = dialog && !IsWindowEnabled(parent);
    SetTimer(dialog, 5, 10, nullptr);
  });
  // The wait sits between the two steps so that the timer can tick before Cancel is clicked.
  backend->ScriptWait(50);
  backend->Script([&] {
    backend->Click(WindowCenter(FindWindowByText(u"Cancel")));
  });
  INT_PTR result = DialogBoxIndirectParamW(
      nullptr, &t, parent,
      [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
          // The last argument of DialogBoxIndirectParamW, 77, arrives as the lParam of
          // WM_INITDIALOG.
          EXPECT_EQ(lParam, 77);
          return TRUE;
        }
        if (msg == WM_TIMER) ++timerTicks;
        if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
          // The value passed to EndDialog, 1234, becomes the return value of
          // DialogBoxIndirectParamW.
          EndDialog(dialog, 1234);
          return TRUE;
        }
        return FALSE;
      },
      77);
  EXPECT_EQ(result, 1234);
  EXPECT_TRUE(ownerDisabledDuringLoop);
  EXPECT_GT(timerTicks, 0) << "timers run inside the modal loop";
  EXPECT_TRUE(IsWindowEnabled(parent));
  EXPECT_EQ(FindWindowByClass(u"#32770"), nullptr) << "the dialog is gone";
  // The owner is enabled again and active again after the loop ends.
  EXPECT_EQ(GetActiveWindow(), parent);

  // Closing with the frame's close box asks for Cancel.
  backend->Script([&] { PostMessageW(FindWindowByClass(u"#32770"), WM_CLOSE, 0, 0); });
  // BN_CLICKED is 0, so this branch catches the IDCANCEL that WM_CLOSE turns into. The procedure
  // returns TRUE only for WM_INITDIALOG.
  result = DialogBoxIndirectParamW(nullptr, &t, parent,
                                   [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
                                     if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
                                       EndDialog(dialog, LOWORD(wParam));
                                     return msg == WM_INITDIALOG;
                                   },
                                   0);
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace ctltest
