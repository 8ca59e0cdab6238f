// The skin manager among real forms and controls on the headless screen: broadcasts through
// SM_ALPHACMD, the skinned-form registry, freezing forms around a change, and the manager read
// from a form description.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "skin/data/sSkinManager.h"
#include "tests/skin/data/SkinFixtures.h"

namespace {

using skintest::TempDir;
using skintest::Text;

// An archive holding only Options.dat with two coloured sections. description fills DESCRIPTION,
// which the last test reads back as SkinData.Description.
Bytes SmallSkin(const std::string& description = "") {
  const std::string options = "[GLOBALINFO]\nVERSION=7\nDESCRIPTION=" + description +
                              "\n[BUTTON]\nCOLOR=255\n[EDIT]\nCOLOR=65280\n";
  return PackSkinArchive({{u"Options.dat", Text(options)}});
}

// Code holds the command for SM_ALPHACMD and the WParam flag for WM_SETREDRAW.
struct TEntry {
  TControl* Control;
  win::UINT Msg;
  win::WORD Code;
  win::LPARAM LParam;
};

// Every SM_ALPHACMD (and WM_SETREDRAW) a control receives on its message path, however it was
// delivered. CMD_QUERY_IS_SKINNED is answered, not recorded.
class TRecorder {
 public:
  std::vector<TEntry> Log;

  // Wraps the control's current WindowProc. SM_ALPHACMD is consumed here and never passed to
  // previous, while every other message goes on through previous. The skinned flag is the
  // control's answer to CMD_QUERY_IS_SKINNED.
  void Attach(TControl* c, bool skinned, std::function<void(win::WORD)> onCommand = {}) {
    TWndMethod previous = c->WindowProc;
    c->WindowProc = [this, c, previous, skinned, onCommand](TMessage& m) {
      if (m.Msg == SM_ALPHACMD) {
        const win::WORD code = AlphaCmdCode(m.WParam);
        if (code == CMD_QUERY_IS_SKINNED) {
          m.Result = skinned ? 1 : 0;
          return;
        }
        Log.push_back({c, m.Msg, code, m.LParam});
        // The reply comes from Answer. onCommand runs after logging, while the broadcast is still
        // going, so a test can free controls mid-walk.
        m.Result = Answer(code);
        if (onCommand) onCommand(code);
        return;
      }
      if (m.Msg == win::WM_SETREDRAW) Log.push_back({c, m.Msg, win::WORD(m.WParam), 0});
      previous(m);
    };
  }
  // By default every recorded command is answered with 0.
  std::function<win::LRESULT(win::WORD)> Answer = [](win::WORD) { return 0; };

  std::vector<win::WORD> CodesOf(const TControl* c) const {
    std::vector<win::WORD> codes;
    for (const TEntry& e : Log) {
      if (e.Control == c && e.Msg == SM_ALPHACMD) codes.push_back(e.Code);
    }
    return codes;
  }
  size_t Count(const TControl* c, win::WORD code) const {
    size_t n = 0;
    // The bool comparison adds 1 for each matching entry.
    for (const TEntry& e : Log) n += e.Control == c && e.Msg == SM_ALPHACMD && e.Code == code;
    return n;
  }
};

class SkinManagerFormsTest : public ::testing::Test {
 protected:
  // Each test runs on a fresh headless backend with layered windows available. Error messages are
  // collected in errors instead of being displayed.
  void SetUp() override {
    backend = &win::InstallHeadlessBackend();
    backend->SetLayeredWindowsAvailable(true);
    InitApplication();
    TApplication::SetErrorDisplay([this](const String&, const String& m) { errors.push_back(m); });
    RegisterSkinManagerClasses();
  }
  void TearDown() override {
    // The registry is copied first, because UnregisterSkinnedForm changes it during the loop; the
    // backend is removed only after the application is freed.
    for (TCustomForm* f : std::vector<TCustomForm*>(SkinnedForms())) UnregisterSkinnedForm(f);
    FreeApplication();
    TApplication::SetErrorDisplay(nullptr);
    win::InstallBackend(nullptr);
  }

  TForm* NewForm() {
    TForm* f = NewComponent<TForm>(Application);
    // The form gets a window handle at once, so messages have somewhere to arrive.
    f->HandleNeeded();
    return f;
  }
  template <class C>
  C* NewChild(TWinControl* parent) {
    C* c = NewComponent<C>(parent);
    c->SetParent(parent);
    // Only windowed controls get a handle; graphic controls have none.
    if constexpr (std::is_base_of_v<TWinControl, C>) c->HandleNeeded();
    return c;
  }
  // One internal skin named S holding SmallSkin, so SetSkinName(u"S") loads it.
  TsSkinManager* NewManager(TComponent* owner) {
    TsSkinManager* m = NewComponent<TsSkinManager>(owner);
    TsStoredSkin& s = m->InternalSkins()->Add();
    s.Name = u"S";
    s.PackedData = SmallSkin();
    return m;
  }

  win::HeadlessBackend* backend = nullptr;
  std::vector<String> errors;
  TRecorder rec;
};

// plain is not registered and answers not skinned; skinned is registered. Each told control must
// see CMD_SKIN_NEW, CMD_FADE_FINISH and CMD_REPAINT_ALL in that order. The unskinned panel is
// walked through but not told, and buttonChild is left to its skinned parent.
TEST_F(SkinManagerFormsTest, ASkinChangeReachesEveryFormAndControlOnceThroughRealMessages) {
  TForm* plain = NewForm();  // no skinning object: its controls are told through the walk
  auto* label = NewChild<TGraphicControl>(plain);
  auto* panel = NewChild<TWinControl>(plain);  // unskinned window: walked through, not told
  auto* inner = NewChild<TGraphicControl>(panel);
  auto* skinnedInPanel = NewChild<TWinControl>(panel);
  TForm* skinned = NewForm();
  auto* button = NewChild<TWinControl>(skinned);
  auto* buttonChild = NewChild<TWinControl>(button);  // its skinned parent passes things on
  RegisterSkinnedForm(skinned);
  for (TControl* c : std::initializer_list<TControl*>{plain, label, panel, inner, buttonChild}) {
    rec.Attach(c, false);
  }
  for (TControl* c : std::initializer_list<TControl*>{skinnedInPanel, skinned, button}) rec.Attach(c, true);

  // The manager is owned by plain.
  TsSkinManager* sm = NewManager(plain);
  sm->SetSkinName(u"S");
  const win::LPARAM self = reinterpret_cast<win::LPARAM>(sm);
  const std::vector<win::WORD> change = {CMD_SKIN_NEW, CMD_FADE_FINISH, CMD_REPAINT_ALL};
  for (TControl* c : std::initializer_list<TControl*>{plain, label, inner, skinnedInPanel, skinned, button}) {
    SCOPED_TRACE(StringToUtf8(c->ClassName()));
    EXPECT_EQ(rec.CodesOf(c), change);
  }
  EXPECT_TRUE(rec.CodesOf(panel).empty());
  EXPECT_TRUE(rec.CodesOf(buttonChild).empty());
  // CMD_SKIN_NEW and CMD_REPAINT_ALL carry the manager itself in LParam.
  for (const TEntry& e : rec.Log) {
    if (e.Code == CMD_SKIN_NEW || e.Code == CMD_REPAINT_ALL) {
      EXPECT_EQ(e.LParam, self);
    }
  }

  rec.Log.clear();
  // The section name is stored upper-cased, and button is told CMD_SECTION_CHANGED.
  sm->UpdateSkinSection(u"button");
  EXPECT_EQ(UpdatedSectionName, u"BUTTON");
  EXPECT_EQ(rec.CodesOf(button), (std::vector<win::WORD>{CMD_SECTION_CHANGED}));

  rec.Log.clear();
  // Switching the manager off sends CMD_SKIN_GONE.
  sm->SetActive(false);
  EXPECT_EQ(rec.CodesOf(label), (std::vector<win::WORD>{CMD_SKIN_GONE}));
  EXPECT_EQ(rec.CodesOf(skinned), (std::vector<win::WORD>{CMD_SKIN_GONE}));
}

TEST_F(SkinManagerFormsTest, ABroadcastSurvivesFormsAndControlsFreedOnTheWay) {
  // Forms are walked from the last the application owns to the first; the last one frees the
  // two before it, so the application's list shrinks under the walk.
  TForm* first = NewForm();
  TForm* second = NewForm();
  TForm* last = NewForm();
  // A registered form frees the registered form after it.
  TForm* r1 = NewForm();
  TForm* r2 = NewForm();
  TForm* r3 = NewForm();
  // r1 to r3 are reached through the skinned-form registry, not only as application forms.
  for (TForm* f : {r1, r2, r3}) RegisterSkinnedForm(f);
  // On a form of its own, a control frees its next sibling.
  TForm* host = NewForm();
  auto* c1 = NewChild<TGraphicControl>(host);
  auto* c2 = NewChild<TGraphicControl>(host);
  auto* c3 = NewChild<TGraphicControl>(host);

  bool freed = false;
  // freed makes the callback act once, on the first CMD_SKIN_NEW.
  rec.Attach(last, false, [&](win::WORD code) {
    if (code != CMD_SKIN_NEW || freed) return;
    freed = true;
    first->Free();
    second->Free();
  });
  rec.Attach(r1, true, [&](win::WORD code) {
    // A null r2 marks it as already freed, so the callback acts once.
    if (code != CMD_SKIN_NEW || !r2) return;
    UnregisterSkinnedForm(r2);
    r2->Free();
    r2 = nullptr;
  });
  rec.Attach(r3, true);
  rec.Attach(host, false);
  rec.Attach(c1, false, [&](win::WORD code) {
    if (code == CMD_SKIN_NEW && c2) {
      c2->Free();
      c2 = nullptr;
    }
  });
  rec.Attach(c3, false);

  TsSkinManager* sm = NewManager(Application);
  sm->SetSkinName(u"S");
  // Each survivor is told exactly once, with no crash or repeat after the lists shrank.
  EXPECT_EQ(rec.Count(last, CMD_SKIN_NEW), 1u);
  EXPECT_EQ(rec.Count(r1, CMD_SKIN_NEW), 1u);
  EXPECT_EQ(rec.Count(r3, CMD_SKIN_NEW), 1u);
  EXPECT_EQ(rec.Count(host, CMD_SKIN_NEW), 1u);
  EXPECT_EQ(rec.Count(c1, CMD_SKIN_NEW), 1u);
  EXPECT_EQ(rec.Count(c3, CMD_SKIN_NEW), 1u);
  EXPECT_EQ(SkinnedForms(), (std::vector<TCustomForm*>{r1, r3}));
}

// Registering twice keeps both entries in order. One unregister removes every entry for that form,
// and unregistering a form never registered changes nothing.
TEST_F(SkinManagerFormsTest, TheRegistryRemovesEveryRegistrationAndNothingElse) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  TForm* c = NewForm();
  RegisterSkinnedForm(a);
  RegisterSkinnedForm(b);
  RegisterSkinnedForm(a);
  RegisterSkinnedForm(c);
  UnregisterSkinnedForm(NewForm());  // never registered
  EXPECT_EQ(SkinnedForms(), (std::vector<TCustomForm*>{a, b, a, c}));
  UnregisterSkinnedForm(a);
  EXPECT_EQ(SkinnedForms(), (std::vector<TCustomForm*>{b, c}));

  // A form registered twice and unregistered once is no longer told anything.
  rec.Attach(a, true);
  TsSkinManager* sm = NewManager(Application);
  sm->SetSkinName(u"S");
  // a answers skinned but is no longer registered, so the change is expected to reach it by no
  // path.
  EXPECT_TRUE(rec.CodesOf(a).empty());
}

// The skinning object a form provider will be; here it only records what the manager asks.
class TTestSkinLink : public TacFormSkinLink {
 public:
  // Handed to the manager as the reply to CMD_QUERY_FORM_SKINNER. Calls records the order of the
  // manager's calls.
  explicit TTestSkinLink(TsSkinManager* m) : FManager(m) {}
  TsSkinManager* SkinManager() const override { return FManager; }
  bool DrawsFrame() const override { return true; }
  bool HasBorderWindow() const override { return true; }
  void PrepareSkinChange() override { Calls.push_back("prepare"); }
  void BeginFreeze() override { Calls.push_back("freeze"); }
  // animate prints as 1 or 0, since the bool converts to int.
  void FinishSkinChange(bool animate, int time, TacAnimType mode) override {
    Calls.push_back("finish " + std::to_string(animate) + " " + std::to_string(time) + " " +
                    (mode == atAero ? "aero" : "fading"));
  }
  std::vector<std::string> Calls;

 private:
  TsSkinManager* FManager;
};

// Each case clears both logs, makes a change and then checks the calls on the link. A plain change
// prepares, freezes and finishes with time 100 and fading. Inside BeginUpdate/EndUpdate(true,
// false), two changes give one freeze, no prepare, and a finish with time 0.
TEST_F(SkinManagerFormsTest, FormsAreFrozenAroundAChangeAndToldOnceAfterAnUpdateBracket) {
  TsSkinManager* sm = NewManager(Application);
  sm->SetExtendedBorders(true);
  TForm* form = NewForm();
  form->Show();
  TTestSkinLink link(sm);
  RegisterSkinnedForm(form);
  rec.Attach(form, true);
  rec.Answer = [&link](win::WORD code) {
    return code == CMD_QUERY_FORM_SKINNER ? reinterpret_cast<win::LRESULT>(&link) : 0;
  };

  struct TCase {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> calls;
  } cases[] = {
      {"a plain change fades", [&] { sm->SetSkinName(u"S"); },
       {"prepare", "freeze", "finish 1 100 fading"}},
      {"an update bracket without animation",
       [&] {
         sm->BeginUpdate();
         sm->SetSkinName(u"S");
         sm->SetSkinName(u"S");
         sm->EndUpdate(true, false);
       },
       {"freeze", "finish 1 0 fading"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    rec.Log.clear();
    link.Calls.clear();
    c.change();
    EXPECT_EQ(link.Calls, c.calls);
    // The form is told of the new skin once per case, even when two changes sit in one bracket.
    EXPECT_EQ(rec.Count(form, CMD_SKIN_NEW), 1u);
    EXPECT_FALSE(AnimationRunning);
    // No animation runs afterwards, and the SkinChanging setting stays on.
    EXPECT_TRUE(sm->AnimEffects()->SkinChanging.Active);
    // Redraw goes off before the windows are told and comes back once they were.
    std::vector<int> redraw;
    for (const TEntry& e : rec.Log) {
      if (e.Msg == win::WM_SETREDRAW) redraw.push_back(e.Code);
    }
    ASSERT_FALSE(redraw.empty());
    EXPECT_EQ(redraw.front(), 0);
    EXPECT_EQ(redraw.back(), 1);
  }
}

// The form text is parsed with dir.Path as the third argument, so the data file "skin.asz" is read
// from the temporary folder that holds the packed skin.
TEST_F(SkinManagerFormsTest, AManagerReadFromADescriptionLoadsWhileReadingAndTellsTheFormsOnce) {
  TempDir dir;
  skintest::WriteFile(dir / u"skin.asz", SmallSkin("from the description"));
  const std::string text = R"desc(
Main: TForm {
  sSkinManager1: TsSkinManager {
    ExtendedBorders = true
    AnimEffects = { SkinChanging = { Time = 50 Mode = atAero } Buttons = { Events = [beMouseUp] } }
    InternalSkins = [ { Name = "VarnelWhite (internal)" Shadow1Color = clBlack Shadow1Offset = 0
                        Data = file "skin.asz" } ]
    MenuSupport = { UseExtraLine = false ExtraLineFont = { Name = "MS Sans Serif" } }
    SkinDirectory = "c:\\Skins"
    SkinName = "VarnelWhite (internal)"
    SkinInfo = "7"
    SkinningRules = [srStdForms, srThirdParty]
    ThirdParty = { ThirdEdits = (" ", "TEdit", "TMemo") ThirdPanels = " \u000D\nTPanel" }
  }
}
)desc";
  const TFormDescription description = ParseFormText(text, u"test.qfm", StringToUtf8(dir.Path));
  TForm* form = NewComponent<TForm>(Application);
  rec.Attach(form, false);
  // The skin loads while the description is read, but the form is told only when reading is
  // finished.
  ReadComponentFromDescription(form, description);

  auto* sm = dynamic_cast<TsSkinManager*>(form->FindComponent(u"sSkinManager1"));
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->SkinName(), u"VarnelWhite (internal)");
  EXPECT_EQ(sm->SkinData.Description, u"from the description");
  EXPECT_TRUE(sm->SkinData.Active);
  EXPECT_EQ(sm->SkinInfo(), u"7");
  EXPECT_EQ(sm->InternalSkins()->Items(0).Shadow1Color, clBlack);
  EXPECT_EQ(sm->AnimEffects()->SkinChanging.Time, 50);
  EXPECT_EQ(sm->AnimEffects()->SkinChanging.Mode, atAero);
  EXPECT_EQ(sm->AnimEffects()->Buttons.Events, TacBtnEvents{beMouseUp});
  EXPECT_EQ(sm->SkinningRules(), (TacSkinningRules{srStdForms, srThirdParty}));
  // The rules list no srStdDialogs, and this global flag is expected set.
  EXPECT_TRUE(StdDialogsNotSkinned);
  // IcoLineSkin is absent from the description and keeps ICOLINE.
  EXPECT_EQ(sm->MenuSupport()->IcoLineSkin, u"ICOLINE");
  // The listed edits keep their " " entry. The panel string's escapes make a line break, which
  // splits it into " " and "TPanel". Buttons, not given, keep a list holding TButton.
  EXPECT_EQ(sm->ThirdLists[tpEdit], (std::vector<String>{u" ", u"TEdit", u"TMemo"}));
  EXPECT_EQ(sm->ThirdLists[tpPanel], (std::vector<String>{u" ", u"TPanel"}));
  EXPECT_EQ(sm->ThirdLists[tpButton], (std::vector<String>{u"TButton"}));
  // Loading the skin while reading told nobody; Loaded told the form once, without repainting.
  EXPECT_EQ(rec.CodesOf(form), (std::vector<win::WORD>{CMD_SKIN_NEW}));
  // Reading the description raised no error message.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
