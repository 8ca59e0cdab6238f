// The form's skin provider: attachment to the form, the skin commands and the message table.
// Painting, hit testing and the title buttons are the frame core's.

#include "skin/window/sSkinProvider.h"

#include "platform/framework/FormReader.h"
#include "platform/framework/Menus.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"
#include "skin/data/sConst.h"
#include "skin/window/acBorderForm.h"

using namespace win;

// Set by the host when the skin editor runs its preview. It gates both the announcement to the
// editor and the forwarding of WM_COPYDATA skin data in NewWndProc.
bool acPreviewMode = false;

namespace {

// The window announced to the external skin editor; one announcement per process.
HWND AnnouncedWindow = nullptr;

// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so points left of or above the
// primary monitor keep their negative coordinates.
POINT MessagePoint(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// The form's message path goes through this link while the provider lives. When the provider
// goes first while someone who subclassed after it still calls it, the link passes every message
// straight on to what the provider replaced: adapters can detach in any order.
struct TsSkinProvider::TacProcLink {
  // Null once the provider is destroyed. From then on operator() forwards every message to Old.
  TsSkinProvider* Provider = nullptr;
  // The form's WindowProc as it was when the provider attached; CallOld reaches the default
  // handling through it.
  TWndMethod Old;
};

// The provider's entry in the form's WindowProc: recognisable, so the provider can tell whether
// the form's path still starts with it.
struct TsSkinProvider::TacProviderProc {
  // Shared with the provider's FLink. The form's WindowProc holds its own copy, so the link
  // outlives the provider for as long as anyone still calls this procedure.
  std::shared_ptr<TacProcLink> Link;
  // Dispatches to the live provider, or to the replaced procedure when the provider has gone. With
  // neither, the message is dropped.
  void operator()(TMessage& Message) const {
    if (TsSkinProvider* p = Link->Provider) p->NewWndProc(Message);
    else if (Link->Old) Link->Old(Message);
  }
};

// --- TacAddedTitle ---

TacAddedTitle::TacAddedTitle(TsSkinProvider* Owner) : FFont(std::make_unique<TFont>()), FOwner(Owner) {
  // Any change to the font refreshes the owner's frame. The lambda holds this, and the font is
  // owned by the title, so the handler cannot outlive the object it calls.
  FFont->OnChange = [this](TObject*) { Changed(); };
}
TacAddedTitle::~TacAddedTitle() = default;

void TacAddedTitle::SetShowMainCaption(bool Value) {
  // An unchanged value returns early, so setting it again during loading does not repaint the
  // frame.
  if (FShowMainCaption == Value) return;
  FShowMainCaption = Value;
  Changed();
}

void TacAddedTitle::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TacAddedTitle::Changed() {
  // RefreshFrame itself returns early until the form has a handle, so early changes only take
  // effect at the next refresh.
  if (FOwner) FOwner->RefreshFrame();
}

// --- TsSkinProvider ---

TsSkinProvider::TsSkinProvider(TComponent* AOwner) : TComponent(AOwner) {
  // The owner must be a form, because the provider hooks the form's WindowProc and paints its
  // frame.
  FForm = dynamic_cast<TCustomForm*>(AOwner);
  if (!FForm) throw EComponentError(u"TsSkinProvider component may be used with forms only!");
  FCommonData = std::make_unique<TsCommonData>(this, false);
  // Tags the common data so skin code can tell it belongs to a form provider. The section defaults
  // to the skin's "FORM" section.
  FCommonData->COC = COC_TsSkinProvider;
  FCommonData->SetSkinSection(u"FORM");
  // Another provider already serving the form keeps it.
  for (int i = 0; i < FForm->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TsSkinProvider*>(FForm->Components(i));
    // Only an active provider counts. FRTEmpty makes this one inert: the destructor, Loaded,
    // PrepareForm, RefreshFrame and UpdateAdapters all return early for it.
    if (other && other != this && !other->FRTEmpty) {
      FRTEmpty = true;
      return;
    }
  }
  // The link is built before WindowProc is replaced, so Old captures whatever procedure the form
  // had at this moment, including another subclasser's.
  FLink = std::make_shared<TacProcLink>();
  FLink->Provider = this;
  FLink->Old = FForm->WindowProc;
  // From here on, every message to the form enters through NewWndProc until the link's Provider is
  // cleared.
  FForm->WindowProc = TacProviderProc{FLink};
  FAttached = true;
  RegisterSkinnedForm(FForm);
  // Asks for an opRemove notification when the form is freed. Notification then clears FAttached,
  // so the destructor will not touch a dying form.
  FreeNotification(FForm);
}

// FAlive is cleared first, so any NewWndProc call still on the stack sees through its copy of the
// flag that the provider is gone and stops touching members.
TsSkinProvider::~TsSkinProvider() {
  *FAlive = false;
  FAdapter.reset();
  if (FRTEmpty) return;
  FFrame.KillAnimations();
  if (FForm) UnregisterSkinnedForm(FForm);
  if (FLink) {
    // Detached: later messages go straight to the procedure the provider replaced. The form's
    // WindowProc is put back only when it is still the provider's own link.
    FLink->Provider = nullptr;
    // std::function::target yields the stored TacProviderProc only when the form's WindowProc is
    // still exactly such an object. If someone subclassed later, their procedure stays, and their
    // chain keeps reaching this link, which now passes straight to Old.
    const TacProviderProc* ours = FForm ? FForm->WindowProc.target<TacProviderProc>() : nullptr;
    if (ours && ours->Link == FLink) FForm->WindowProc = FLink->Old;
    // Frame cleanup runs only when the form is neither being destroyed nor already removed,
    // because it sends messages to a live window.
    if (FForm && !FForm->ComponentState().Contains(csDestroying) && FAttached) {
      if (FForm->HandleAllocated() && IsWindow(FForm->Handle())) {
        FFrame.PutBackSysMenuStyle();
        // Removing the window region lets the platform's plain frame show in full again. The
        // redraw then repaints that frame.
        SetWindowRgn(FForm->Handle(), nullptr, TRUE);
        RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
      }
    }
  }
}

void TsSkinProvider::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Drops the pointer to a skin manager that is being freed, so the frame core never paints
  // through a dangling manager.
  if (FCommonData && AComponent == FFrame.SkinManager) {
    FFrame.SkinManager = nullptr;
    FFrame.SkinIndex = -1;
  }
  if (AComponent == FForm) FAttached = false;
}

TsSkinManager* TsSkinProvider::SkinManager() const { return FCommonData ? FCommonData->Manager() : nullptr; }

void TsSkinProvider::AnswerParentBg(ParentBgInfo& Info) {
  // A stale or missing cache is rebuilt first, so every answer below reflects the current frame.
  if (FFrame.BGChanged || !FFrame.CacheBmp) FFrame.PaintAll();
  // There are three kinds of answer. The provider draws into the caller's DC, or returns a plain
  // fill colour, or hands out its cache bitmap together with a shifted origin.
  if (Info.PleaseDraw && Info.DC) {
    FFrame.PaintClientBackground(Info.DC, Info.R);
    Info.BgType = btCache;
    return;
  }
  // When bit 0 of CtrlSkinState is set, or there is still no cache, the caller gets only the form
  // colour to fill with.
  if ((FFrame.CtrlSkinState & 0x1) || !FFrame.CacheBmp) {
    Info.Color = FFrame.FormColor();
    Info.BgType = btFill;
    return;
  }
  Info.Bmp = FFrame.CacheBmp.get();
  // Moves the requested point by the same OffsetX/OffsetY that CMD_QUERY_CLIENT_OFFSET reports, so
  // the caller reads the matching part of the cache.
  Info.X += FFrame.OffsetX();
  Info.Y += FFrame.OffsetY();
  Info.BgType = btCache;
}

void TsSkinProvider::SetCaptionAlignment(TAlignment Value) {
  FFrame.CaptionAlignment = Value;
  RefreshFrame();
}

void TsSkinProvider::SetDrawNonClientArea(bool Value) {
  if (FFrame.DrawNonClientArea == Value) return;
  FFrame.DrawNonClientArea = Value;
  // Without a handle only the flag is stored. PrepareForm applies it later, once the window
  // exists.
  if (FForm && FForm->HandleAllocated()) {
    FFrame.ApplySysMenuStyle();
    if (!Value) {
      // Turning the frame off puts back the system menu style and removes the region, so the
      // platform's own frame is whole before the refresh.
      FFrame.PutBackSysMenuStyle();
      SetWindowRgn(FForm->Handle(), nullptr, TRUE);
    }
    FFrame.RgnChanged = true;
    RefreshFrame();
  }
}

void TsSkinProvider::SetGripMode(TsGripMode Value) {
  FFrame.GripMode = Value;
  RefreshFrame();
}

void TsSkinProvider::SetMenuLineSkin(const String& Value) {
  FFrame.MenuLineSkin = Value;
  RefreshFrame();
}

void TsSkinProvider::SetShowAppIcon(bool Value) {
  FFrame.ShowAppIcon = Value;
  RefreshFrame();
}

void TsSkinProvider::SetTitleSkin(const String& Value) {
  FFrame.TitleSkin = Value;
  // While loading, only the value is stored. Loaded calls LoadInit, which prepares the form once
  // with every streamed property set.
  if (!ComponentState().Contains(csLoading)) PrepareForm();
}

void TsSkinProvider::SetUseGlobalColor(bool Value) {
  FFrame.UseGlobalColor = Value;
  if (!ComponentState().Contains(csLoading)) PrepareForm();
}

void TsSkinProvider::AfterConstruction() {
  TComponent::AfterConstruction();
  // Made by code on a form that already shows: the frame is taken over at once.
  if (FRTEmpty || !FForm || FForm->ComponentState().Contains(csLoading) || !FForm->HandleAllocated()) return;
  LoadInit();
  if (FFrame.Skinned() && IsWindowVisible(FForm->Handle()))
    RedrawWindow(FForm->Handle(), nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TsSkinProvider::Loaded() {
  TComponent::Loaded();
  if (!FRTEmpty) LoadInit();
}

void TsSkinProvider::SyncFrame() {
  if (!FForm) return;
  // Wnd becomes null while the form has no handle. UpdateIndexes below runs only when there is a
  // window.
  FFrame.Wnd = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
  TsSkinManager* manager = SkinManager();
  // Skin indexes are looked up again only when the manager or section actually changed. This keeps
  // frequent syncs from paint paths cheap.
  if (manager != FFrame.SkinManager || FCommonData->SkinSection() != FFrame.SkinSection) {
    FFrame.SkinManager = manager;
    FFrame.SkinSection = FCommonData->SkinSection();
    if (FFrame.Wnd) FFrame.UpdateIndexes();
  }
  FFrame.IsMainForm = Application && Application->MainForm() == FForm;
  FFrame.AddedTitleText = FAddedTitle.Text();
  // The added title's font handle is passed only when there is text to draw, so an empty title
  // costs no font.
  FFrame.AddedTitleFont = FAddedTitle.Text().empty() ? nullptr : FAddedTitle.Font()->Handle();
  FFrame.AddedTitleColor = FAddedTitle.Font()->Color();
  FFrame.ShowMainCaption = FAddedTitle.ShowMainCaption();
  FFrame.TitleIconGlyph = FTitleIcon.Glyph.get();
  FFrame.TitleIconWidthSet = FTitleIcon.Width;
  FFrame.TitleIconHeightSet = FTitleIcon.Height;
  FFrame.OwnColor = FForm->Color();
}

void TsSkinProvider::LoadInit() {
  PrepareForm();
  // Sizable tool windows always use the global colour and never blend while moving.
  if (FForm && FForm->BorderStyle() == bsSizeToolWin) {
    FAllowBlendOnMoving = false;
    FFrame.UseGlobalColor = true;
  }
}

void TsSkinProvider::PrepareForm() {
  if (FRTEmpty || !FForm) return;
  TsSkinManager* manager = SkinManager();
  // Without a manager or a handle this does nothing. NewWndProc calls it again after WM_CREATE and
  // CM_SHOWINGCHANGED, once the handle exists.
  if (!manager || !FForm->HandleAllocated()) return;
  SyncFrame();
  // The system menu object is created once and then reused across skin changes.
  if (!FFrame.SystemMenu) FFrame.SystemMenu = std::make_unique<TsSystemMenu>(&FFrame);
  FFrame.UpdateIndexes();
  if (FFrame.Skinned()) FFrame.ApplySysMenuStyle();
  FFrame.UpdateIconsIndexes();
  // Marks both the region and the background for recalculation at the next non-client paint.
  FFrame.RgnChanged = true;
  FFrame.BGChanged = true;
  // The global colour is applied only to a skinned form without a custom colour. It is skipped
  // while the form is loading or reading properties.
  if (FFrame.Skinned() && FFrame.UseGlobalColor && !FFrame.CustomColor &&
      !FForm->ComponentState().Contains(csLoading) && !FForm->ComponentState().Contains(csReading)) {
    FForm->SetColor(manager->GetGlobalColor());
    FFrame.OwnColor = FForm->Color();
  }
}

void TsSkinProvider::RefreshFrame() {
  // Every setter ends here. It syncs the frame core with the provider's properties, drops the
  // caption glows and repaints the frame.
  if (FRTEmpty || !FForm || !FForm->HandleAllocated()) return;
  SyncFrame();
  FFrame.BGChanged = true;
  FFrame.FGlow1.reset();
  FFrame.FGlow2.reset();
  // Sending WM_NCPAINT with wParam 1 asks for the whole frame. SendMessageW repaints it before
  // returning, but only for a visible window.
  if (IsWindowVisible(FForm->Handle())) SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
}

void TsSkinProvider::RepaintMenu() {
  FFrame.MenuChanged = true;
  // -1 makes the frame core count the menu bar's lines again at the next paint.
  FFrame.FLinesCount = -1;
  RefreshFrame();
}

bool TsSkinProvider::DrawsFrame() const { return FFrame.Skinned() && FFrame.DrawNonClientArea; }

void TsSkinProvider::PrepareSkinChange() {}
void TsSkinProvider::BeginFreeze() {}

// The arguments are ignored. A finished skin change only recomputes the region and repaints the
// frame and all children at once.
void TsSkinProvider::FinishSkinChange(bool, int, TacAnimType) {
  if (!FForm || !FForm->HandleAllocated()) return;
  FFrame.RgnChanged = true;
  RefreshFrame();
  RedrawWindow(FForm->Handle(), nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TsSkinProvider::CallOld(TMessage& Message) {
  // Without a link (an inert provider) or without a recorded procedure, the message gets no
  // default handling at all.
  if (FLink && FLink->Old) FLink->Old(Message);
}

// The platform paints its plain frame while it handles activation, caption and icon changes.
// Every top-level window has a surface of its own, so a cover window over the caption would hide
// nothing; instead the window's WS_VISIBLE bit is cleared for the default processing, which
// makes the window's DCs reach nothing while it stays on the screen, and the skinned frame is
// painted afterwards. The system's caption never reaches the screen.
void TsSkinProvider::CallOldHidden(TMessage& Message) {
  // The style is read and cleared only when the window is visible. Restore then puts the bit back
  // only in that case.
  const HWND wnd = FForm->Handle();
  const LONG_PTR style = GetWindowLongPtrW(wnd, GWL_STYLE);
  const bool visible = style & WS_VISIBLE;
  if (visible) SetWindowLongPtrW(wnd, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
  // LockCount is raised around the default processing so the frame core can tell that the platform
  // is painting the frame itself.
  ++FFrame.LockCount;
  // A local copy of the flag survives even if the provider is destroyed inside CallOld. In that
  // case the lock count is left alone, because FFrame no longer exists.
  const std::shared_ptr<bool> alive = FAlive;
  struct Restore {
    HWND wnd;
    bool visible;
    // Runs at scope exit, after the lock count drops. It rechecks IsWindow, because the default
    // handling may destroy the window. It re-reads the style so that only WS_VISIBLE is added
    // back.
    ~Restore() {
      if (visible && IsWindow(wnd))
        SetWindowLongPtrW(wnd, GWL_STYLE, GetWindowLongPtrW(wnd, GWL_STYLE) | LONG_PTR(WS_VISIBLE));
    }
  } restore{wnd, visible};
  CallOld(Message);
  if (*alive) --FFrame.LockCount;
}

bool TsSkinProvider::HandleSkinCommand(TMessage& Message) {
  // Returning true tells NewWndProc that the command is fully handled. Codes not listed below
  // return false and pass on to the default handling.
  if (Message.Msg != SM_ALPHACMD) return false;
  // For most codes LParam carries the sending skin manager or null. The parent background query
  // instead carries a ParentBgInfo pointer in the same field.
  auto* manager = reinterpret_cast<TsSkinManager*>(Message.LParam);
  switch (AlphaCmdCode(Message.WParam)) {
    case CMD_QUERY_FORM_SKINNER:
      // Answers with a pointer to the provider's TacFormSkinLink interface, as an integer in
      // Result.
      Message.Result = LRESULT(reinterpret_cast<uintptr_t>(static_cast<TacFormSkinLink*>(this)));
      return true;
    case CMD_SKIN_NEW:
      SkinNew(manager);
      if (FForm->HandleAllocated()) BroadcastToControls(FForm, Message);
      UpdateAdapters();
      return true;
    case CMD_SKIN_GONE:
      // A null manager means the command applies to any provider. Otherwise only the provider's
      // own manager unskins the form. The adapter is freed only after the child controls have
      // received the command.
      if (!manager || manager == SkinManager()) SkinGone();
      if (FForm->HandleAllocated()) BroadcastToControls(FForm, Message);
      if (!manager || manager == SkinManager()) FAdapter.reset();
      return true;
    case CMD_RESCAN_CONTROLS:
      UpdateAdapters();
      return true;
    case CMD_REPAINT_ALL:
      if (!manager || manager == SkinManager()) {
        FFrame.RgnChanged = true;
        FFrame.UpdateIndexes();
        RefreshFrame();
        if (FForm->HandleAllocated())
          RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
      }
      BroadcastToControls(FForm, Message);
      UpdateAdapters();
      return true;
    case CMD_QUERY_IS_SKINNED:
      Message.Result = FFrame.Skinned() ? 1 : 0;
      return true;
    case CMD_MARK_BG_CHANGED:
      FFrame.BGChanged = true;
      return true;
    case CMD_SET_UPDATING:
      // An argument of 1 turns updating on; any other value turns it off. Turning it on also marks
      // the background as stale.
      FCommonData->FUpdating = AlphaCmdArg(Message.WParam) == 1;
      if (FCommonData->FUpdating) FFrame.BGChanged = true;
      return true;
    case CMD_UPDATING_DONE:
      // The frame is refreshed only when updating was actually on, so repeated done-commands do
      // not repaint.
      if (FCommonData->FUpdating) {
        FCommonData->FUpdating = false;
        RefreshFrame();
      }
      return true;
    case CMD_QUERY_DIRTY:
      // Answers 1 only for a skinned form whose bit 0 of CtrlSkinState is clear while updating is
      // on.
      Message.Result = FFrame.Skinned() && !(FFrame.CtrlSkinState & 0x1) && FCommonData->FUpdating ? 1 : 0;
      return true;
    case CMD_QUERY_NEEDS_PARENT_BG:
      if (FFrame.Skinned()) {
        // Looks up the form's skin section by SkinIndex. Children need the parent's background
        // when that section has a non-zero gradient or image percentage.
        const TsGeneralData& g = SkinManager()->gd[size_t(FFrame.SkinIndex)];
        Message.Result = g.GradientPercent != 0 || g.ImagePercent != 0 ? 1 : 0;
      }
      return true;
    case CMD_QUERY_CTRL_STATE:
      Message.Result = FFrame.CtrlSkinState;
      return true;
    case CMD_QUERY_BG_COLOR:
      Message.Result = LRESULT(FFrame.FormColor());
      return true;
    case CMD_QUERY_PARENT_BG:
      // Ignored for a null pointer or an unskinned form. SyncFrame runs first, so the handle and
      // form colour used to answer are current.
      if (auto* info = reinterpret_cast<ParentBgInfo*>(Message.LParam); info && FFrame.Skinned()) {
        SyncFrame();
        AnswerParentBg(*info);
      }
      return true;
    case CMD_QUERY_CLIENT_OFFSET:
      // MAKELPARAM puts OffsetX in the low word and OffsetY in the high word, each cut to 16 bits.
      Message.Result = MAKELPARAM(FFrame.OffsetX(), FFrame.OffsetY());
      return true;
    case CMD_QUERY_APPLICATION:
      Message.Result = LRESULT(reinterpret_cast<uintptr_t>(Application));
      return true;
    default:
      return false;
  }
}

void TsSkinProvider::SkinNew(TsSkinManager* Manager) {
  // A new skin from a manager other than the one bound here is ignored. A null Manager, or no
  // bound manager, always applies.
  if (Manager && FCommonData->SkinManager() && Manager != FCommonData->SkinManager()) return;
  // The state is captured before PrepareForm, so a form that loses its skin in this change is
  // still redrawn.
  const bool wasSkinned = FFrame.Skinned();
  FFrame.KillAnimations();
  PrepareForm();
  if (!FForm->HandleAllocated()) return;
  FFrame.RgnChanged = true;
  // SetupExtendedWindow may create or drop the border form, depending on the new skin's
  // extended-border setting.
  SetupExtendedWindow();
  if (wasSkinned || FFrame.Skinned()) {
    FFrame.DropCaches();
    if (IsWindowVisible(FForm->Handle()))
      RedrawWindow(FForm->Handle(), nullptr, nullptr,
                   RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

// Resets every skin index to -1 and drops the caches, so nothing still refers to the old skin.
// Window changes follow only when a handle exists.
void TsSkinProvider::SkinGone() {
  FFrame.KillAnimations();
  FBorderForm.reset();
  FFrame.SetHotHT(0, false);
  FFrame.SkinIndex = -1;
  FFrame.FTitleSkinIndex = FFrame.FCaptionSkinIndex = -1;
  FFrame.FLinesCount = -1;
  FFrame.DropCaches();
  if (!FForm->HandleAllocated()) return;
  FFrame.PutBackSysMenuStyle();
  SetWindowRgn(FForm->Handle(), nullptr, FALSE);
  FFrame.RgnChanged = true;
  // A form that took the global colour returns to clBtnFace. A custom colour is kept.
  if (FFrame.UseGlobalColor && !FFrame.CustomColor) FForm->SetColor(clBtnFace);
  RedrawWindow(FForm->Handle(), nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TsSkinProvider::SetupExtendedWindow() {
  const TsSkinManager* m = SkinManager();
  // Each condition must hold for the extended borders. Inside the chain, the comma operator stores
  // the handle in FFrame.Wnd before HasFrame reads it, and this happens only after the earlier
  // terms succeed.
  const bool wanted = !FRTEmpty && m && m->Active() && m->ExtendedBorders() && FFrame.Skinned() &&
                      FForm->HandleAllocated() && FFrame.DrawNonClientArea && FAllowExtBorders &&
                      !FForm->ComponentState().Contains(csDestroying) &&
                      (FFrame.Wnd = FForm->Handle(), FFrame.HasFrame()) &&
                      !(GetWindowLongW(FForm->Handle(), GWL_STYLE) & WS_CHILD) &&
                      FForm->FormStyle() != fsMDIChild;
  // Nothing changes when the border form's existence already matches the wanted state.
  if (wanted == (FBorderForm != nullptr)) return;
  FFrame.DropCaches();
  FFrame.RgnChanged = true;
  FFrame.FLinesCount = -1;
  if (wanted) FBorderForm = std::make_unique<TacBorderForm>(this);
  else FBorderForm.reset();
  if (FForm->HandleAllocated() && IsWindowVisible(FForm->Handle())) {
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so the frame takes the size that
    // fits with or without the border form.
    SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (FBorderForm) FBorderForm->UpdateExBordersPos(true);
  }
}

void TsSkinProvider::BeginMinimizeAnimation() {
  if (FBorderForm) FBorderForm->BeginMinimizeAnimation();
}

bool TsSkinProvider::BeginRestoreAnimation() {
  return FBorderForm && FBorderForm->BeginRestoreAnimation();
}

void TsSkinProvider::UpdateAdapters() {
  if (FRTEmpty || !FForm) return;
  // The adapter exists only while the form is skinned, has a handle and is not being destroyed. In
  // every other case it is freed.
  if (!FFrame.Skinned() || !FForm->HandleAllocated() ||
      FForm->ComponentState().Contains(csDestroying)) {
    FAdapter.reset();
    return;
  }
  // Created lazily with the current manager. AddAllItems then runs on every call, so controls
  // added since the last rescan are picked up.
  if (!FAdapter) FAdapter = std::make_unique<TacCtrlAdapter>(FForm, FCommonData->SkinManager());
  FAdapter->AddAllItems();
}

void TsSkinProvider::AnnounceToSkinEditor() {
  // Runs only in preview mode, once per process. AnnouncedWindow is set before any editor is
  // found, so even a failed attempt is not repeated.
  if (!acPreviewMode || AnnouncedWindow || !FForm->HandleAllocated()) return;
  // Only the main form announces itself, or any form while the application has no main form yet.
  if (Application && Application->MainForm() && Application->MainForm() != FForm) return;
  AnnouncedWindow = FForm->Handle();
  // At most 101 attempts. The loop stops when the editor window cannot be found or when it answers
  // 1.
  for (int i = 0; i <= 100; ++i) {
    const HWND editor = FindWindowW(nullptr, u"Ormisks Editor");
    if (!editor) break;
    if (SendMessageW(editor, 0xA400, 3, LPARAM(reinterpret_cast<uintptr_t>(FForm->Handle()))) == 1) break;
  }
}

void TsSkinProvider::NewWndProc(TMessage& Message) {
  // Skin commands come first, and they work even on an unskinned form.
  if (HandleSkinCommand(Message)) return;
  // Skin data from the editor reaches only the form that announced itself to it.
  if (Message.Msg == WM_COPYDATA && acPreviewMode && AnnouncedWindow && FForm->HandleAllocated() &&
      AnnouncedWindow == FForm->Handle() && SkinManagerLinks().OnEditorData && SkinManager()) {
    Message.Result = SkinManagerLinks().OnEditorData(*SkinManager(), Message.WParam, Message.LParam);
    return;
  }
  // The border form is freed while the form's handle still exists.
  if (Message.Msg == WM_DESTROY) FBorderForm.reset();
  // Any handler below may destroy the provider, so every member access after CallOld or
  // SendMessageW is guarded by this copy of the flag.
  const std::shared_ptr<bool> alive = FAlive;
  if (FForm->ComponentState().Contains(csDestroying) || !FFrame.Skinned() ||
      !FForm->HandleAllocated()) {
    CallOld(Message);
    // Once the handle exists, creation and showing changes prepare the form, so a provider that
    // could not be prepared earlier catches up.
    if (*alive && (Message.Msg == WM_CREATE || Message.Msg == CM_SHOWINGCHANGED) && FForm->HandleAllocated()) {
      PrepareForm();
      if (Message.Msg == CM_SHOWINGCHANGED) AnnounceToSkinEditor();
    }
    return;
  }
  TacFrameCore& f = FFrame;
  f.Wnd = FForm->Handle();
  // Without a caption, hit testing and leave tracking fall back to the default handling.
  const bool caption = f.CaptionHeight(false) != 0;
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      if (!caption || !f.DrawNonClientArea) break;
      // For plain areas the default answer is used, and hot tracking ends unless that answer is
      // the caption or the system menu. Any other code from the frame core, such as a title button
      // or border, is returned as it is.
      const int hit = f.HTProcess(MessagePoint(Message.LParam));
      if (hit == HTNOWHERE || hit == HTCLIENT || hit == HTCAPTION || hit == HTMENU) {
        CallOld(Message);
        if (*alive && (Message.Result != HTCAPTION && Message.Result != HTSYSMENU)) f.SetHotHT(0);
        return;
      }
      Message.Result = hit;
      return;
    }
    case WM_NCPAINT:
      if (!f.DrawNonClientArea) break;
      if (f.InMenu) f.BGChanged = true;  // the bar's highlighted item changed
      SyncFrame();
      f.Ac_WMNCPaint();
      Message.Result = 0;
      return;
    case WM_NCACTIVATE:
      // FormActive is set before the default processing, so any frame painted during it shows the
      // new state.
      f.FormActive = Message.WParam != 0;
      f.FormState |= fsInNcActivate;
      CallOldHidden(Message);
      if (!*alive) return;
      f.FormState &= ~fsInNcActivate;
      // Returning TRUE for WM_NCACTIVATE lets the activation change go ahead. The frame that the
      // hidden default processing left out is painted right after.
      Message.Result = TRUE;
      f.BGChanged = true;
      if (IsWindowVisible(f.Wnd)) SendMessageW(f.Wnd, WM_NCPAINT, 1, 0);
      if (*alive && FBorderForm) FBorderForm->UpdateExBordersPos(true);
      return;
    case WM_SETTEXT:
    case WM_SETICON:
      CallOldHidden(Message);
      if (!*alive) return;
      // The caption glows depend on the title text and icon, so they are dropped before the frame
      // is refreshed.
      f.FGlow1.reset();
      f.FGlow2.reset();
      RefreshFrame();
      if (*alive && FBorderForm) FBorderForm->UpdateExBordersPos(true);
      return;
    case WM_NCMOUSEMOVE:
      CallOld(Message);
      if (*alive) f.NCMouseMove();
      return;
    case WM_NCLBUTTONDOWN:
      // True means the frame core took the click itself, so the default drag or size loop must not
      // start.
      if (f.NCLButtonDown(int(Message.WParam), MessagePoint(Message.LParam))) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONUP:
      if (f.LButtonUp(MessagePoint(Message.LParam))) return;
      break;
    case WM_LBUTTONUP: {
      // A pressed title button captures the mouse, so the release comes as a client message. It is
      // turned into screen coordinates, which is what LButtonUp expects.
      if (!acTitleBtnPressed) break;
      POINT p = MessagePoint(Message.LParam);
      ClientToScreen(f.Wnd, &p);
      if (f.LButtonUp(p)) return;
      break;
    }
    case WM_NCLBUTTONDBLCLK:
      f.NCLButtonDblClk(int(Message.WParam));
      Message.Result = 0;
      return;
    case WM_NCRBUTTONDOWN:
      if (f.NCRButtonDown(int(Message.WParam))) return;
      break;
    case WM_NCRBUTTONUP:
      if (f.NCRButtonUp(int(Message.WParam), MessagePoint(Message.LParam))) return;
      break;
    // This message drops the skinned system menu at the current cursor position, not at a point
    // carried by the message.
    case 0x313: {
      POINT p{};
      GetCursorPos(&p);
      f.DropSysMenu(p.x, p.y);
      return;
    }
    case WM_CONTEXTMENU: {
      // A right click on the caption drops the skinned menu (the default one needs WS_SYSMENU).
      if (Message.LParam == -1) break;
      // This hit test runs through the provider's own WM_NCHITTEST path. A click on the caption or
      // the system menu icon is swallowed here.
      const LRESULT hit = SendMessageW(f.Wnd, WM_NCHITTEST, 0, Message.LParam);
      if (hit == HTCAPTION || hit == HTSYSMENU) return;
      break;
    }
    case WM_SYSCOMMAND: {
      const WPARAM command = Message.WParam;
      const LPARAM lParam = Message.LParam;
      TsSkinManager* m = SkinManager();
      const bool animated = FBorderForm && m && m->AnimEffects()->Minimizing.Active;
      // The low four bits of a system command are reserved by the system, so commands are compared
      // after masking with 0xFFF0.
      if (animated && (command & 0xFFF0) == SC_MINIMIZE) FBorderForm->BeginMinimizeAnimation();
      // Restoring from the minimised state runs the default first. Only after that does the border
      // form's restore animation begin.
      if (animated && (command & 0xFFF0) == SC_RESTORE && f.IsIconic()) {
        CallOld(Message);
        if (*alive && FBorderForm) FBorderForm->BeginRestoreAnimation();
        return;
      }
      // SC_KEYMENU with a space is Alt+Space. The frame core opens its own menu, and the default
      // menu is never shown.
      if ((command & 0xFFF0) == SC_KEYMENU && lParam == ' ') {
        f.AfterSysCommand(command, lParam);
        return;
      }
      CallOld(Message);
      if (*alive) f.AfterSysCommand(command, lParam);
      if (*alive && FBorderForm) {
        // Maximised and restored windows take different titles and regions.
        f.BGChanged = true;
        FBorderForm->UpdateExBordersPos(true);
      }
      return;
    }
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE: {
      CallOld(Message);
      if (!*alive) return;
      // Leaving the client for the frame is a leave too: the button under the mouse stays hot.
      POINT p{};
      GetCursorPos(&p);
      // HTProcess is called here only for its hot-tracking effect; its result is not used.
      if (WindowFromPoint(p) == f.Wnd && caption) f.HTProcess(p);
      else f.SetHotHT(0);
      return;
    }
    case WM_TIMER:
      // The frame core takes its own fade timers. Any other timer continues to the default
      // handling.
      if (f.FadeTimer(UINT_PTR(Message.WParam))) return;
      break;
    case WM_SIZE:
      // The line count and glows are dropped before the default resizes the form. The frame is
      // repainted only when the cached bitmap no longer matches the caption width or picture
      // height.
      f.FLinesCount = -1;
      f.FGlow1.reset();
      f.FGlow2.reset();
      CallOld(Message);
      if (!*alive) return;
      if (f.Showing() && (!f.CacheBmp || f.CacheBmp->Width() != f.CaptionWidth() ||
                          f.CacheBmp->Height() != f.PictureHeight())) {
        f.RgnChanged = true;
        f.BGChanged = true;
        SendMessageW(f.Wnd, WM_NCPAINT, 1, 0);
      }
      return;
    case WM_ERASEBKGND: {
      const HDC dc = reinterpret_cast<HDC>(Message.WParam);
      // A null DC goes to the default handling. Otherwise the skinned client background is
      // painted, and Result 1 reports the background as erased.
      if (!dc) break;
      RECT client{};
      GetClientRect(f.Wnd, &client);
      f.PaintClientBackground(dc, client);
      Message.Result = 1;
      return;
    }
    case WM_PRINT: {
      const HDC dc = reinterpret_cast<HDC>(Message.WParam);
      if (Message.LParam & PRF_NONCLIENT) {
        SyncFrame();
        f.PrintFrame(dc);
      }
      // The frame is printed from the skin. PRF_NONCLIENT is then cleared, so the default handling
      // prints only the client part and does not overwrite it.
      Message.LParam &= ~LPARAM(PRF_NONCLIENT);
      CallOld(Message);
      return;
    }
    case WM_GETMINMAXINFO:
      CallOld(Message);
      // The default handling fills MINMAXINFO first, and the frame core then adjusts it.
      if (*alive) f.HandleGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(Message.LParam));
      return;
    case WM_WINDOWPOSCHANGING:
      // Snapping adjusts the proposed WINDOWPOS before the default handling applies it.
      f.SnapToWorkArea(reinterpret_cast<WINDOWPOS*>(Message.LParam));
      break;
    case WM_MOVE:
      f.KillAnimations();
      break;
    case WM_ENTERMENULOOP:
      // Read by WM_NCPAINT, which marks the background stale while a menu loop highlights the
      // bar's items.
      f.InMenu = true;
      break;
    case WM_EXITMENULOOP:
      f.InMenu = false;
      // The frame is repainted after the default handling, so the menu bar loses its highlighted
      // item.
      f.BGChanged = true;
      CallOld(Message);
      if (*alive && IsWindowVisible(f.Wnd)) SendMessageW(f.Wnd, WM_NCPAINT, 1, 0);
      return;
    case CM_MENUCHANGED:
      f.FLinesCount = -1;
      f.MenuChanged = true;
      f.BGChanged = true;
      break;
    case CM_ENABLEDCHANGED:
      f.BGChanged = true;
      break;
    case WM_SETTINGCHANGE:
      f.BGChanged = true;
      break;
    case CM_SHOWINGCHANGED:
      CallOld(Message);
      if (!*alive) return;
      // After the default processing shows or hides the form, the region and background are
      // rebuilt. The border form, the editor announcement and the adapters are then updated in
      // that order.
      f.BGChanged = f.RgnChanged = true;
      SetupExtendedWindow();
      if (FBorderForm) {
        if (IsWindowVisible(f.Wnd)) SendMessageW(f.Wnd, WM_NCPAINT, 1, 0);
        FBorderForm->UpdateExBordersPos(true);
      }
      AnnounceToSkinEditor();
      UpdateAdapters();
      return;
    case WM_WINDOWPOSCHANGED:
      CallOld(Message);
      if (*alive && FBorderForm) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
        // The border form is always moved. It is resized too, unless the change carried
        // SWP_NOSIZE.
        FBorderForm->UpdateExBordersPos(pos && !(pos->flags & SWP_NOSIZE));
      }
      return;
    case CM_VISIBLECHANGED:
      // A WParam of 0 means the form became hidden, so running animations stop.
      if (Message.WParam == 0) f.KillAnimations();
      break;
    default:
      break;
  }
  // Every case that breaks out of the switch ends in the default handling.
  CallOld(Message);
}

// --- Form descriptions ---

void RegisterSkinProviderClasses() {
  // Guarded so that repeated calls register each class, enum and property only once.
  static bool done = false;
  if (done) return;
  done = true;
  // The manager's and common data's classes are registered first, because the provider's
  // properties refer to them.
  RegisterSkinManagerClasses();
  RegisterCommonDataClasses();
  RegisterClass<TsSkinProvider>(u"TsSkinProvider");
  // Object properties return an existing persistent object for the reader to fill, instead of a
  // value to set.
  RegisterObjectProperty<TsSkinProvider>(u"SkinData", [](TsSkinProvider* p) -> TPersistent* { return p->SkinData(); });
  RegisterEnum<TsGripMode>({{u"gmNone", gmNone}, {u"gmRightBottom", gmRightBottom}});
  RegisterEnum<TsResizeMode>({{u"rmStandard", rmStandard}, {u"rmBorder", rmBorder}});
  RegisterProperty<TacAddedTitle>(u"ShowMainCaption", [](TacAddedTitle* t, const TFormValue& v) {
    t->SetShowMainCaption(ValueToBool(v));
  });
  RegisterProperty<TacAddedTitle>(u"Text", [](TacAddedTitle* t, const TFormValue& v) {
    t->SetText(ValueToString(v));
  });
  RegisterObjectProperty<TacAddedTitle>(u"Font", [](TacAddedTitle* t) -> TPersistent* { return t->Font(); });
  RegisterProperty<TsTitleIcon>(u"Height", [](TsTitleIcon* t, const TFormValue& v) { t->Height = ValueToInt(v); });
  RegisterProperty<TsTitleIcon>(u"Width", [](TsTitleIcon* t, const TFormValue& v) { t->Width = ValueToInt(v); });

  RegisterObjectProperty<TsSkinProvider>(u"AddedTitle", [](TsSkinProvider* p) -> TPersistent* { return p->AddedTitle(); });
  RegisterObjectProperty<TsSkinProvider>(u"TitleIcon", [](TsSkinProvider* p) -> TPersistent* { return p->TitleIcon(); });
  RegisterProperty<TsSkinProvider>(u"AllowExtBorders", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetAllowExtBorders(ValueToBool(v));
  });
  RegisterProperty<TsSkinProvider>(u"AllowBlendOnMoving", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetAllowBlendOnMoving(ValueToBool(v));
  });
  RegisterProperty<TsSkinProvider>(u"CaptionAlignment", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetCaptionAlignment(ValueToEnum<TAlignment>(v));
  });
  RegisterProperty<TsSkinProvider>(u"DrawNonClientArea", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetDrawNonClientArea(ValueToBool(v));
  });
  RegisterProperty<TsSkinProvider>(u"GripMode", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetGripMode(ValueToEnum<TsGripMode>(v));
  });
  RegisterProperty<TsSkinProvider>(u"MakeSkinMenu", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetMakeSkinMenu(ValueToBool(v));
  });
  RegisterProperty<TsSkinProvider>(u"MenuLineSkin", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetMenuLineSkin(ValueToString(v));
  });
  RegisterProperty<TsSkinProvider>(u"ResizeMode", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetResizeMode(ValueToEnum<TsResizeMode>(v));
  });
  RegisterProperty<TsSkinProvider>(u"ScreenSnap", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetScreenSnap(ValueToBool(v));
  });
  RegisterProperty<TsSkinProvider>(u"SnapBuffer", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetSnapBuffer(ValueToInt(v));
  });
  RegisterProperty<TsSkinProvider>(u"ShowAppIcon", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetShowAppIcon(ValueToBool(v));
  });
  RegisterProperty<TsSkinProvider>(u"TitleSkin", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetTitleSkin(ValueToString(v));
  });
  RegisterProperty<TsSkinProvider>(u"UseGlobalColor", [](TsSkinProvider* p, const TFormValue& v) {
    p->SetUseGlobalColor(ValueToBool(v));
  });
}
