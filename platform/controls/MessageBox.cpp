#include "platform/controls/MessageBox.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/ControlSupport.h"
#include "platform/controls/StandardIcons.h"
#include "platform/windows/Metrics.h"

namespace win {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;
constexpr int kMinClientWidth = 180;

struct ButtonSpec {
  int id;
  const char16_t* text;
};

std::vector<ButtonSpec> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {{IDOK, u"OK"}};
  }
}

int IconIdFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return IDI_ERROR;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONWARNING: return IDI_WARNING;
    case MB_ICONINFORMATION: return IDI_INFORMATION;
    default: return 0;
  }
}

String WithoutAccess(const char16_t* text) {
  String s;
  for (const char16_t* p = text; *p; ++p)
    if (*p != u'&') s += *p;
  return s;
}

struct MessageBoxSetup {
  String text;
  String caption;
  UINT type = 0;
  std::vector<ButtonSpec> buttons;
  std::vector<std::unique_ptr<ScopedWndProc>> hooks;

  bool HasButton(int id) const {
    return std::any_of(buttons.begin(), buttons.end(), [&](const ButtonSpec& b) { return b.id == id; });
  }
  // The plain-text copy of the whole box.
  String AsText() const {
    const String rule = u"---------------------------\r\n";
    String buttonsLine;
    for (const ButtonSpec& b : buttons) buttonsLine += WithoutAccess(b.text) + u"   ";
    return rule + caption + u"\r\n" + rule + text + u"\r\n" + rule + buttonsLine + u"\r\n" + rule;
  }
  void Build(HWND dialog);
  INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
};

void MessageBoxSetup::Build(HWND dialog) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  int iconId = IconIdFor(type);
  // Measure the text on one line, and wrapped when that is too wide.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, controls::DrawingFont(font));
  const UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK;
  RECT textRect{0, 0, kMaxTextWidth, 0};
  DrawTextW(dc, text.c_str(), int(text.size()), &textRect, format);
  RECT captionRect{0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), int(caption.size()), &captionRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  int textWidth = textRect.Width() + 2;
  int textHeight = std::max<int>(textRect.Height(), controls::FontLineHeight(font));

  int textLeft = kMargin + (iconId ? kIconSize + kMargin : 0);
  int row = int(buttons.size()) * kButtonWidth + int(buttons.size() - 1) * kButtonGap;
  int clientWidth = std::max({textLeft + textWidth + kMargin, row + 2 * kMargin, kMinClientWidth,
                              std::min<int>(captionRect.Width() + 80, kMaxTextWidth)});
  int top = kMargin;
  int body = std::max(iconId ? kIconSize : 0, textHeight);
  int buttonsTop = top + body + kMargin + 4;
  int clientHeight = buttonsTop + kButtonHeight + kMargin;

  if (iconId) {
    HWND icon = CreateWindowExW(0, WC_STATIC, u"", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, top,
                                kIconSize, kIconSize, dialog,
                                reinterpret_cast<HMENU>(uintptr_t(kMessageBoxIconId)), nullptr, nullptr);
    SendMessageW(icon, STM_SETICON, WPARAM(LoadIconW(nullptr, MAKEINTRESOURCEW(iconId))), 0);
  }
  int textTop = top + (body - textHeight) / 2;
  HWND label = CreateWindowExW(0, WC_STATIC, text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                               textLeft, textTop, textWidth, textHeight, dialog,
                               reinterpret_cast<HMENU>(uintptr_t(kMessageBoxTextId)), nullptr, nullptr);
  SendMessageW(label, WM_SETFONT, WPARAM(font), FALSE);

  size_t defIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
  int x = (clientWidth - row) / 2;
  HWND defButton = nullptr;
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? DWORD(WS_GROUP) : 0u) |
                  (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExW(0, WC_BUTTON, buttons[i].text, style, x, buttonsTop, kButtonWidth,
                             kButtonHeight, dialog, reinterpret_cast<HMENU>(uintptr_t(buttons[i].id)),
                             nullptr, nullptr);
    SendMessageW(b, WM_SETFONT, WPARAM(font), FALSE);
    // Ctrl+C reaches the focused button; it copies the box.
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(b, GWLP_WNDPROC));
    hooks.push_back(std::make_unique<ScopedWndProc>(
        [this, original, dialog](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
          if (m == WM_KEYDOWN && w == 'C' && GetKeyState(VK_CONTROL) < 0) {
            SendMessageW(dialog, WM_COPY, 0, 0);
            return 0;
          }
          return CallWindowProcW(original, h, m, w, l);
        }));
    SetWindowLongPtrW(b, GWLP_WNDPROC, LONG_PTR(hooks.back()->Get()));
    if (i == defIndex) defButton = b;
    x += kButtonWidth + kButtonGap;
  }
  SendMessageW(dialog, DM_SETDEFID, WPARAM(buttons[defIndex].id), 0);

  // Size the frame around the client area and centre the box over its owner (or the screen).
  RECT wr, cr;
  GetWindowRect(dialog, &wr);
  GetClientRect(dialog, &cr);
  int width = clientWidth + (wr.Width() - cr.Width());
  int height = clientHeight + (wr.Height() - cr.Height());
  RECT area;
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
  else area = work;
  int left = std::clamp<int>(area.left + (area.Width() - width) / 2, work.left,
                             std::max<int>(work.left, work.right - width));
  int topEdge = std::clamp<int>(area.top + (area.Height() - height) / 2, work.top,
                                std::max<int>(work.top, work.bottom - height));
  SetWindowPos(dialog, nullptr, left, topEdge, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(dialog, WM_NEXTDLGCTL, WPARAM(defButton), TRUE);
}

INT_PTR MessageBoxSetup::Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      Build(dialog);
      MessageBeep(type & MB_ICONMASK);
      return FALSE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      if (id == IDCANCEL && !HasButton(IDCANCEL)) {
        // Escape or the close box: a box with OK alone takes it as OK; the others stay open.
        if (buttons.size() == 1) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (HasButton(id)) EndDialog(dialog, id);
      return TRUE;
    }
    case WM_COPY:
      controls::CopyTextToClipboard(dialog, AsText());
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
  RegisterControlClasses();
  auto setup = std::make_unique<MessageBoxSetup>();
  setup->text = text ? text : u"";
  setup->caption = caption ? caption : u"Error";
  setup->type = type;
  setup->buttons = ButtonsFor(type);
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
  // Boxes that cannot be cancelled have no close box.
  if (setup->HasButton(IDCANCEL) || setup->buttons.size() == 1) t.style |= WS_SYSMENU;
  t.exStyle = (type & MB_TOPMOST) ? DWORD(WS_EX_TOPMOST) : 0u;
  t.caption = setup->caption;
  t.cx = 100;
  t.cy = 40;
  MessageBoxSetup* s = setup.get();
  INT_PTR result = DialogBoxIndirectParamW(
      nullptr, &t, owner,
      [s](HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) { return s->Proc(dialog, msg, wParam, lParam); },
      0);
  return result > 0 ? int(result) : 0;
}

}  // namespace win
