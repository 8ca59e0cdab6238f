/*
 * Picks, builds and attaches skin adapters for windows and framework controls, and holds the base
 * adapter every skinned control shares. Plain windows are matched by class name and button style,
 * and framework controls by the lines of the skin manager's ThirdParty lists. NewAdapter builds
 * the object, and Create must then be called to hook it. Hooking replaces the window procedure
 * with a token whose shared state routes each message to acWndProc, which answers skin commands
 * and static colour requests and passes the rest to the saved procedure. Destroy, called from the
 * destructor or after a destroy message, unhooks the window, restores the saved colours and turns
 * the theme back on. TacCtrlAdapter scans a form's controls, keeps one item with its own skin data
 * and adapter per control, and forwards messages to them.
 */
#include "skin/window/acCtrlAdapters.h"

#include <algorithm>
#include <map>

#include "platform/controls/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Graphics.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/richedit/RichEditApi.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/acButtonAdapters.h"
#include "skin/window/acEditAdapter.h"
#include "skin/window/acScrollBars.h"

using namespace win;

namespace {

// Set while a scan runs: a scan started from inside it (a control created by an adapter, a
// rescan command sent while adapting) does nothing.
bool gScanning = false;

// Reads at most 127 characters of the class name. A failed call gives an empty string.
String WindowClassOf(HWND Handle) {
  char16_t buffer[128] = {};
  int n = GetClassNameW(Handle, buffer, 127);
  return String(buffer, size_t(std::max(0, n)));
}

// The buffer has room for the terminator and is then cut to the count actually copied, which can
// be smaller than the length reported first.
String WindowTextOf(HWND Handle) {
  int n = GetWindowTextLengthW(Handle);
  if (n <= 0) return {};
  String text(size_t(n) + 1, u'\0');
  n = GetWindowTextW(Handle, text.data(), n + 1);
  text.resize(size_t(std::max(0, n)));
  return text;
}

// Only ASCII letters are folded, so any other character must match exactly.
bool EqualsNoCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The lines of a ThirdParty list, one class name each (blanks ignored).
bool ListNames(const String& List, StringView Name) {
  size_t start = 0;
  while (start <= List.size()) {
    size_t end = List.find(u'\n', start);
    if (end == String::npos) end = List.size();
    StringView line(List.data() + start, end - start);
    while (!line.empty() && (line.back() == u'\r' || line.back() == u' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
    if (!line.empty() && line == Name) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// --- Class tables ---

TacAdapterChoice ChooseWindowAdapter(StringView WindowClass, DWORD Style) {
  using enum TacAdapterClass;
  // Owner-drawn buttons go to the check-box adapter, which leaves their painting to the owner and
  // supplies only the background. Unlisted button types are treated as push buttons.
  if (EqualsNoCase(WindowClass, WC_BUTTON)) {
    switch (Style & BS_TYPEMASK) {
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON:
        return {acBtnWnd, u"BUTTON"};
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_3STATE:
      case BS_AUTO3STATE:
      case BS_AUTORADIOBUTTON:
      case BS_OWNERDRAW:
        return {acCheckBoxWnd, u"CHECKBOX"};
      case BS_GROUPBOX:
        return {acGroupBoxWnd, u"GROUPBOX"};
      default:
        return {acBtnWnd, u"BUTTON"};
    }
  }
  if (EqualsNoCase(WindowClass, WC_EDIT) || EqualsNoCase(WindowClass, WC_LISTBOX) ||
      EqualsNoCase(WindowClass, RICHEDIT_CLASSW))
    return {acEditWnd, u"EDIT"};
  if (EqualsNoCase(WindowClass, WC_COMBOBOX)) return {acComboBoxWnd, u"COMBOBOX"};
  // Static windows get an empty section name.
  if (EqualsNoCase(WindowClass, WC_STATIC)) return {acStaticWnd, u""};
  // Any other class gets the empty choice, which IsControlSupported treats as acNone.
  return {};
}

TacAdapterChoice ChooseControlAdapter(StringView ControlClass, TsSkinManager* Manager) {
  using enum TacAdapterClass;
  if (!Manager) return {};
  // Entry i answers ThirdParty list i. The first list whose lines name the class wins, so a class
  // named in two lists takes the earlier one's adapter.
  static const TacAdapterChoice byKind[kThirdPartyKinds] = {
      {acEditWnd, u"EDIT"},         {acButtonWnd, u"BUTTON"},     {acBitBtnWnd, u"BUTTON"},
      {acCheckBoxWnd, u"CHECKBOX"}, {acComboBoxWnd, u"COMBOBOX"}, {acGridWnd, u"EDIT"},
      {acGroupBoxWnd, u"GROUPBOX"}, {acListViewWnd, u"EDIT"},     {acPanelWnd, u"PANEL"},
      {acTreeViewWnd, u"EDIT"},     {acComboBoxWnd, u"COMBOBOX"}, {acGridWnd, u"EDIT"},
      {acTreeViewWnd, u"EDIT"},     {acPageControlWnd, u"PAGECONTROL"},
      {acTabControlWnd, u"PAGECONTROL"},                          {acToolBarVCLWnd, u"TOOLBAR"},
      {acStatusBarWnd, u"STATUSBAR"},                             {acSpeedButton, u"SPEEDBUTTON"},
  };
  for (int kind = 0; kind < kThirdPartyKinds; ++kind)
    if (ListNames(Manager->ThirdParty()->Lists[size_t(kind)], ControlClass)) return byKind[kind];
  return {};
}

bool IsDefaultPushButton(DWORD Style) { return (Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// Keeps one brush per RGB value. A cached handle is reused only while LookupObject still finds it;
// otherwise a new brush is created and replaces the map entry.
HBRUSH acCtlColorBrush(TColor Color) {
  // Lives as long as the process: the brushes are handed to the platform, which only reads them.
  static auto* brushes = new std::map<COLORREF, HBRUSH>;
  const COLORREF rgb = ColorToRGB(Color);
  auto it = brushes->find(rgb);
  if (it != brushes->end() && LookupObject(it->second)) return it->second;
  HBRUSH brush = CreateSolidBrush(rgb);
  (*brushes)[rgb] = brush;
  return brush;
}

// --- TacMainWnd ---

// What the window's procedure token reaches. Owner is cleared when the adapter detaches while
// somebody else's procedure still calls the token: the token then passes everything on.
struct TacMainWnd::TacHookState {
  TacMainWnd* Owner = nullptr;
  WNDPROC Old = nullptr;
  WNDPROC Token = nullptr;
};

// Without skin data passed in, the adapter owns fresh data tagged as adapter-owned. The manager is
// set only when the data has none, and the section only when one is given. Nothing is hooked until
// Create.
TacMainWnd::TacMainWnd(HWND Handle, TsCommonData* Data, TsSkinManager* Manager,
                       StringView SkinSection)
    : CtrlHandle(Handle), SkinManager(Manager), SkinData(Data) {
  FControl = FindControl(Handle);
  if (!SkinData) {
    FOwnData = std::make_unique<TsCommonData>(FControl, true);
    FOwnData->COC = COC_TsAdapter;
    SkinData = FOwnData.get();
    OwnSkinData = true;
  }
  if (Manager && !SkinData->SkinManager()) SkinData->SetSkinManager(Manager);
  if (!SkinSection.empty()) SkinData->SetSkinSection(String(SkinSection));
  ParentWnd = GetParent(Handle);
  UpdateWndGeometry();
}

TacMainWnd::~TacMainWnd() { Destroy(); }

TsSkinManager* TacMainWnd::Manager() const { return SkinData ? SkinData->Manager() : nullptr; }

const TacSkinContent* TacMainWnd::Skin() const { return SkinData ? SkinData->Skin() : nullptr; }

// Always false after Destroy, so a detached adapter handles no skin paths.
bool TacMainWnd::Skinned() const {
  return !Destroyed && SkinData && SkinData->Skinned(true);
}

// The window property is set in Create and removed in Destroy, so this gives null for a window
// with no adapter.
TacMainWnd* TacMainWnd::FromWindow(HWND Handle) {
  return static_cast<TacMainWnd*>(GetPropW(Handle, acSBSC));
}

// WndRect stays in screen coordinates. WndPos is converted to the parent's client coordinates, or
// stays in screen coordinates for a window with no parent.
void TacMainWnd::UpdateWndGeometry() {
  GetWindowRect(CtrlHandle, &WndRect);
  WndSize = SIZE{WndRect.Width(), WndRect.Height()};
  POINT p{WndRect.left, WndRect.top};
  if (HWND parent = GetParent(CtrlHandle)) ScreenToClient(parent, &p);
  WndPos = p;
}

// A missing or "UNKNOWN" section falls back to the adapter's default. Standard colours are saved
// before SetSkinParams changes them. The caption is read once here and afterwards kept current by
// WM_SETTEXT.
void TacMainWnd::Create(bool Repaint) {
  if (SkinData->SkinSection().empty() || SkinData->SkinSection() == u"UNKNOWN")
    SkinData->SetSkinSection(DefaultSection());
  if (SkinData->SkinIndex < 0) SkinData->UpdateIndexes();
  SaveStdParams();
  Caption = WindowTextOf(CtrlHandle);
  auto state = std::make_shared<TacHookState>();
  state->Owner = this;
  // The token's closure shares the state, so a pass-through left in a chain keeps what it needs.
  state->Token = MakeWndProc([s = state](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // While an adapter owns the token, every message goes through its acWndProc, and the result it
    // leaves in the TMessage is returned.
    if (s->Owner) {
      TMessage msg{m, w, l, 0};
      s->Owner->acWndProc(msg);
      return msg.Result;
    }
    // A pass-through left behind by a detached adapter: it goes with the window.
    const WNDPROC old = s->Old, token = s->Token;
    const LRESULT r = CallWindowProcW(old, h, m, w, l);
    // WM_NCDESTROY is a window's last message, so the token is freed only after passing it on.
    if (m == WM_NCDESTROY) FreeWndProc(token);
    return r;
  });
  FHook = state;
  // The current procedure is saved before the token is installed, so messages the adapter passes
  // on keep the old chain. The property is set before the swap, so FromWindow already works for
  // the first routed message.
  state->Old = WNDPROC(GetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC));
  OldProc = state->Old;
  SetPropW(CtrlHandle, acSBSC, this);
  SetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC, LONG_PTR(state->Token));
  // A DIALOG section turns off the window's visual theme. FThemeOff records this so that Destroy
  // turns it back on.
  if (SkinData->SkinSection() == u"DIALOG") {
    SetWindowTheme(CtrlHandle, u" ", u" ");
    FThemeOff = true;
  }
  SetSkinParams();
  if (Repaint && IsWindowVisible(CtrlHandle))
    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

// Safe to call more than once. There are three cases. If the token is still the window procedure,
// the old one is put back and the token freed. If the window was subclassed again later, the token
// stays in that chain as a pass-through and frees itself at WM_NCDESTROY. If the window is gone,
// the token is simply freed.
void TacMainWnd::Destroy() {
  if (Destroyed) return;
  Destroyed = true;
  if (!FHook) return;
  std::shared_ptr<TacHookState> hook = std::move(FHook);
  const bool alive = IsWindow(CtrlHandle);
  if (alive && WNDPROC(GetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC)) == hook->Token) {
    SetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC, LONG_PTR(hook->Old));
    hook->Owner = nullptr;
    FreeWndProc(hook->Token);
  } else if (alive) {
    // Subclassed again by somebody else since: their procedure still calls this token, which
    // from now on only passes messages on.
    hook->Owner = nullptr;
  } else {
    hook->Owner = nullptr;
    FreeWndProc(hook->Token);
  }
  // The property is removed only when it still points to this adapter.
  if (alive && GetPropW(CtrlHandle, acSBSC) == this) RemovePropW(CtrlHandle, acSBSC);
  if (alive) RestoreStdParams();
  if (alive && FThemeOff) SetWindowTheme(CtrlHandle, nullptr, nullptr);
}

LRESULT TacMainWnd::CallPrevWndProc(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Calls the procedure saved by Create. This requires that Create has run.
  return CallWindowProcW(OldProc, Handle, Msg, WParam, LParam);
}

void TacMainWnd::CallPrev(TMessage& Message) {
  Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TacMainWnd::SaveStdParams() {
  // Only a framework control has colours to save. A control with no font records clNone as its
  // font colour.
  if (!FControl) return;
  StdColor = FControl->Color();
  StdFontColor = FControl->Font() ? FControl->Font()->Color() : clNone;
}

void TacMainWnd::RestoreStdParams() {
  // Skipped while the control is being destroyed, or when nothing was saved. Clearing
  // ParamsChanged makes the button's next WM_PAINT apply the skin parameters again.
  if (!FControl || FControl->ComponentState().Contains(csDestroying) || StdColor == clNone) return;
  FControl->SetColor(StdColor);
  if (FControl->Font() && StdFontColor != clNone) FControl->Font()->SetColor(StdFontColor);
  ParamsChanged = false;
}

// The previous procedure handles the destroy message before the adapter unhooks, so it still sees
// the message it relies on.
void TacMainWnd::DetachAfter(TMessage& Message) {
  CallPrev(Message);
  Destroy();
}

// Paints only the parent's background and the control's section. The hot look (state 1) is used
// only when the control is focused or active and the skin has a second state for it, either in the
// section or in a border picture with several images.
void TacMainWnd::PrepareCache() {
  if (!SkinData) return;
  UpdateWndGeometry();
  SkinData->PrepareCacheBmp();
  TBitmap* cache = SkinData->FCacheBmp.get();
  if (!cache) return;
  if (cache->Width() != WndSize.cx || cache->Height() != WndSize.cy)
    cache->SetSize(WndSize.cx, WndSize.cy);
  ParentBgInfo info;
  GetParentBg(info, ParentWnd, false);
  TCacheInfo ci = BgInfoToCacheInfo(info);
  if (ci.Ready) {
    ci.X += WndPos.x;
    ci.Y += WndPos.y;
  }
  const bool hot = (GetFocus() == CtrlHandle || (Manager() && Manager()->ActiveControl() == CtrlHandle));
  int state = 0;
  if (hot) {
    const TsGeneralData* section = SkinData->Section();
    const TacSkinContent* skin = Skin();
    const bool multiBorder = skin && skin->IsValidImgIndex(SkinData->BorderIndex) &&
                             skin->ma[size_t(SkinData->BorderIndex)].ImageCount > 1;
    if ((section && section->States > 1) || multiBorder) state = 1;
  }
  PaintControlSection(SkinData->ControlSkin(), Skin(), ci, true, &cache->Pixels(), POINT{0, 0},
                      RECT{0, 0, WndSize.cx, WndSize.cy}, state);
  SkinData->BGChanged = false;
}

// Returns true when the command is consumed, so acWndProc does not pass it on. Some commands still
// call the previous procedure themselves.
bool TacMainWnd::HandleCommonSkinCommand(TMessage& Message) {
  TsSkinManager* ownManager = Manager();
  switch (AlphaCmdCode(Message.WParam)) {
    case CMD_SKIN_NEW:
      // Indexes refresh only when the new skin belongs to this adapter's own manager, but the
      // previous procedure sees the command in every case.
      if (reinterpret_cast<TsSkinManager*>(Message.LParam) == ownManager) {
        SkinData->UpdateIndexes();
        SkinData->BGChanged = true;
      }
      CallPrev(Message);
      return true;
    case CMD_SKIN_GONE:
      // Unskinning restores the saved colours and marks the skin index unset before the previous
      // procedure sees the command.
      RestoreStdParams();
      SkinData->SkinIndex = -1;
      CallPrev(Message);
      return true;
    case CMD_REPAINT_ALL:
      // Repaint-all is not passed on. The adapter reloads its indexes and parameters and redraws
      // itself.
      SkinData->UpdateIndexes();
      SkinData->FUpdating = false;
      SetSkinParams();
      RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
      return true;
    case CMD_UPDATING_DONE:
      if (SkinData->FUpdating) {
        SkinData->FUpdating = false;
        RedrawWindow(CtrlHandle, nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      }
      return true;
    case CMD_QUERY_IS_SKINNED:
      Message.Result = 1;
      return true;
    case CMD_QUERY_DIRTY:
      // Answers 1 while the cache is stale or an update is running.
      Message.Result = (SkinData->BGChanged || SkinData->FUpdating) ? 1 : 0;
      return true;
    case CMD_SET_SECTION:
      if (Message.LParam)
        SkinData->SetSkinSection(reinterpret_cast<TacSetSectionInfo*>(Message.LParam)->Name);
      return true;
    // The previous procedure answers first. A zero answer is replaced with the skin's control
    // colour.
    case CMD_QUERY_BG_COLOR:
      CallPrev(Message);
      if (Message.Result == 0) Message.Result = LRESULT(GetControlColor(*SkinData, 0, CtrlHandle));
      return true;
    case CMD_PREPARE_CACHE:
      PrepareCache();
      return true;
    case CMD_QUERY_PARENT_BG:
      // A stale cache is rebuilt before the background is reported, so children read current
      // pixels. LParam must point to a ParentBgInfo.
      if (SkinData->BGChanged) PrepareCache();
      AnswerBgQuery(*reinterpret_cast<ParentBgInfo*>(Message.LParam), 0, *SkinData, CtrlHandle);
      return true;
    case CMD_SET_PRINT_DC:
      return HandleSkinCommand(Message, *SkinData), true;
    case CMD_QUERY_APPLICATION:
      Message.Result = LRESULT(Application);
      return true;
    default:
      return false;
  }
}

// Handles only WM_CTLCOLORSTATIC while skinned. It sets transparent text drawing, uses the
// section's first-state font colour, and returns a brush of the skin's control colour from the
// shared brush cache.
bool TacMainWnd::AnswerCtlColor(TMessage& Message) {
  if (Message.Msg != WM_CTLCOLORSTATIC || !Skinned()) return false;
  const HDC dc = HDC(Message.WParam);
  SetBkMode(dc, TRANSPARENT);
  if (const TsGeneralData* section = SkinData->Section())
    SetTextColor(dc, ColorToRGB(section->Props[0].FontColor.Color));
  Message.Result = LRESULT(acCtlColorBrush(GetControlColor(*SkinData, 0, CtrlHandle)));
  return true;
}

void TacMainWnd::acWndProc(TMessage& Message) {
  if (AnswerCtlColor(Message)) return;
  switch (Message.Msg) {
    // The UI-state change is swallowed, so it never reaches the previous procedure.
    case WM_UPDATEUISTATE:
      return;
    case WM_DESTROY:
    case WM_NCDESTROY:
      DetachAfter(Message);
      return;
    case WM_SIZE:
      // A size change marks the cache stale and then takes the normal path.
      SkinData->BGChanged = true;
      break;
    case WM_SETTEXT:
      // The caption is re-read only after the previous procedure has stored the new text.
      CallPrev(Message);
      Caption = WindowTextOf(CtrlHandle);
      return;
    case WM_MOUSEMOVE:
      if (IsWindowEnabled(CtrlHandle) && Manager() && Manager()->ActiveControl() != CtrlHandle)
        Manager()->SetActiveControl(CtrlHandle);
      break;
    case WM_PRINT:
      // Printing becomes a paint with the target DC in WParam, which is the form the derived
      // adapters' paint handlers read.
      Message.Result = SendMessageW(CtrlHandle, WM_PAINT, Message.WParam, 0);
      return;
    case SM_ALPHACMD:
      if (HandleCommonSkinCommand(Message)) return;
      break;
    default:
      break;
  }
  CallPrev(Message);
}

// --- Making adapters ---

std::unique_ptr<TacMainWnd> NewAdapter(const TacAdapterChoice& Choice, HWND Handle,
                                       TsCommonData* Data, TsSkinManager* Manager) {
  using enum TacAdapterClass;
  const StringView section = Choice.Section;
  switch (Choice.Class) {
    case acEditWnd:
      return std::make_unique<TacEditWnd>(Handle, Data, Manager, section);
    case acBtnWnd:
      return std::make_unique<TacBtnWnd>(Handle, Data, Manager, section);
    case acButtonWnd:
      return std::make_unique<TacButtonWnd>(Handle, Data, Manager, section);
    case acBitBtnWnd:
      return std::make_unique<TacBitBtnWnd>(Handle, Data, Manager, section);
    case acCheckBoxWnd:
      return std::make_unique<TacCheckBoxWnd>(Handle, Data, Manager, section);
    default:
      return nullptr;
  }
}

// Returns null for a non-window, for a window that already has an adapter, and for a class or
// style that NewAdapter does not build. The window stays hooked only while the returned pointer
// lives, because the destructor calls Destroy.
std::unique_ptr<TacMainWnd> AdaptWindow(HWND Handle, TsSkinManager* Manager) {
  if (!IsWindow(Handle) || TacMainWnd::FromWindow(Handle)) return nullptr;
  auto adapter = NewAdapter(
      ChooseWindowAdapter(WindowClassOf(Handle), DWORD(GetWindowLongW(Handle, GWL_STYLE))), Handle,
      nullptr, Manager);
  if (!adapter) return nullptr;
  adapter->DlgMode = true;
  adapter->Create(true);
  return adapter;
}

// --- TacCtrlAdapter ---

bool TacAdapterItem::DoHook(TWinControl* Control) {
  WinCtrl = Control;
  // Uses the owning adapter's manager, or the default one for an item that has no adapter.
  TsSkinManager* manager = Adapter ? Adapter->Manager() : DefaultManager();
  const TacAdapterChoice choice = ChooseControlAdapter(Control->ClassName(), manager);
  if (!SkinData) {
    SkinData = std::make_unique<TsCommonData>(Control, true);
    SkinData->COC = COC_TsAdapter;
  }
  // The chosen section is applied only when none was set earlier, so a section given to AddNewItem
  // is kept.
  if (SkinData->SkinSection().empty() || SkinData->SkinSection() == u"UNKNOWN")
    SkinData->SetSkinSection(choice.Section);
  // The old adapter unhooks before the new one is built. Otherwise the new one would save the old
  // token as the procedure it passes messages to.
  ScrollWnd.reset();
  ScrollWnd = NewAdapter(choice, Control->Handle(), SkinData.get(), manager);
  if (!ScrollWnd) return false;
  ScrollWnd->Create(true);
  return true;
}

TacCtrlAdapter::TacCtrlAdapter(TWinControl* AForm, TsSkinManager* AManager)
    : Form(AForm), FManager(AManager) {}

TacCtrlAdapter::~TacCtrlAdapter() { RemoveAllItems(); }

TsSkinManager* TacCtrlAdapter::Manager() const { return FManager ? FManager : DefaultManager(); }

bool TacCtrlAdapter::IsControlSupported(TControl* Control) {
  // Controls whose Tag is -98 are never adapted.
  if (!Control || Control->Tag() == -98) return false;
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (!win) return false;  // windowless controls (speed buttons, labels) are not adapted here
  if (!win->HandleAllocated()) return false;
  // A window already answering the skinned query is rejected, unless the answer comes from one of
  // these adapters, which answers 1 itself.
  if (SendMessageW(win->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_IS_SKINNED), 0) == 1 &&
      !TacMainWnd::FromWindow(win->Handle()))
    return false;
  return ChooseControlAdapter(Control->ClassName(), Manager()).Class != TacAdapterClass::acNone;
}

void TacCtrlAdapter::AddAllItems(TWinControl* OwnerCtrl) {
  TsSkinManager* manager = Manager();
  // Runs only when the manager's rules include third-party skinning and no scan is already
  // running.
  if (!manager || !manager->SkinningRules().Contains(srThirdParty) || gScanning) return;
  TWinControl* root = OwnerCtrl ? OwnerCtrl : Form;
  if (!root) return;
  gScanning = true;
  // The guard clears the flag on every exit from the scan.
  struct Guard {
    ~Guard() { gScanning = false; }
  } guard;
  // Dead items are dropped first, so their controls can be added again during the scan.
  CleanItems();
  std::function<void(TWinControl*)> scan = [&](TWinControl* parent) {
    auto visit = [&](TControl* c) {
      auto* win = dynamic_cast<TWinControl*>(c);
      if (!win) return;
      if (IsControlSupported(win)) AddNewItem(win);
      // Descends only into windows that have a handle and a parent.
      if (win->HandleAllocated() && win->Parent()) scan(win);
    };
    // Visits the child controls this parent owns first, then controls placed in it but owned
    // elsewhere. The second loop skips controls this parent owns, since the first loop already
    // visited them. A control reached twice is only re-hooked by AddNewItem, never added twice.
    for (int i = 0; i < parent->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<TControl*>(parent->Components(i)); c && c->Parent()) visit(c);
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (parent->Controls(i)->Owner() != parent) visit(parent->Controls(i));
  };
  scan(root);
}

void TacCtrlAdapter::AddNewItem(TWinControl* Ctrl, StringView SkinSection) {
  if (!Ctrl || Ctrl->Tag() == -98 || !Ctrl->Parent() || !Ctrl->HandleAllocated()) return;
  const int existing = IndexOf(Ctrl);
  // A new control that something else already skins is skipped. An existing item skips this check,
  // because its own adapter answers 1.
  if (existing < 0 &&
      SendMessageW(Ctrl->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_IS_SKINNED), 0) == 1)
    return;
  bool canBeAdded = true;
  String section(SkinSection.empty() ? StringView(DefaultSection) : SkinSection);
  // The callback can veto the control or change its section.
  if (OnSkinItem) OnSkinItem(Ctrl, canBeAdded, section);
  if (!canBeAdded) return;
  if (existing >= 0) {
    TacAdapterItem& item = *Items[size_t(existing)];
    if (!section.empty()) item.SkinData->SetSkinSection(section);
    // An existing item takes the new section and is re-hooked only when its adapter is gone or
    // detached.
    if (!item.ScrollWnd || item.ScrollWnd->Destroyed) item.DoHook(Ctrl);
    return;
  }
  auto item = std::make_unique<TacAdapterItem>();
  item->Adapter = this;
  item->SkinData = std::make_unique<TsCommonData>(Ctrl, true);
  item->SkinData->COC = COC_TsAdapter;
  if (FManager) item->SkinData->SetSkinManager(FManager);
  if (!section.empty()) item->SkinData->SetSkinSection(section);
  // The item is kept only when DoHook built an adapter. Otherwise it is freed here.
  if (item->DoHook(Ctrl)) Items.push_back(std::move(item));
}

int TacCtrlAdapter::IndexOf(const TWinControl* Ctrl) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i]->WinCtrl == Ctrl) return int(i);
  return -1;
}

void TacCtrlAdapter::RemoveItem(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // The adapter detaches before its data goes.
  Items[size_t(Index)]->ScrollWnd.reset();
  Items.erase(Items.begin() + Index);
}

void TacCtrlAdapter::RemoveAllItems() {
  while (!Items.empty()) RemoveItem(Count() - 1);
}

void TacCtrlAdapter::CleanItems() {
  std::erase_if(Items, [](const std::unique_ptr<TacAdapterItem>& item) {
    // Drops items whose adapter is missing or detached. Live adapters are left untouched.
    return !item->ScrollWnd || item->ScrollWnd->Destroyed;
  });
}

void TacCtrlAdapter::WndProc(TMessage& Message) {
  // Forwards the message to each live item's window. The replies are discarded, and Message.Result
  // is left unchanged.
  for (const auto& item : Items) {
    if (!item->ScrollWnd || item->ScrollWnd->Destroyed || !item->WinCtrl ||
        !item->WinCtrl->Parent() || !IsWindow(item->ScrollWnd->CtrlHandle))
      continue;
    SendMessageW(item->ScrollWnd->CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}
