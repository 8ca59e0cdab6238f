// Components: ownership, destruction order, free notifications, names, collections.

#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/Classes.h"

namespace {

// One log shared by every recorder, held in a function-local static; SetUp empties it so each test
// starts with nothing.
std::vector<String>& Events() {
  static std::vector<String> events;
  return events;
}

// Logs its destruction hooks by name, and clears its watched pointer when a remove notice for that
// component arrives.
class TRecorder : public TComponent {
 public:
  using TComponent::TComponent;
  ~TRecorder() override { Events().push_back(u"destroy " + Name()); }
  // The base hook runs first, so the "before" entry is logged after the framework has done its own
  // part.
  void BeforeDestruction() override {
    TComponent::BeforeDestruction();
    Events().push_back(u"before " + Name());
  }
  // Each Make logs this entry, so tests that compare the whole log clear it after building their
  // components.
  void AfterConstruction() override { Events().push_back(u"after construction"); }
  TComponent* watched = nullptr;

 protected:
  // Any notice except opRemove for the watched component is passed to the base only; a match is
  // logged and the pointer cleared, so it never dangles.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == watched) {
      Events().push_back(Name() + u" hears " + AComponent->Name() + u" go");
      watched = nullptr;
    }
  }
};

// With a null owner nothing frees the component, so callers hand it to a TComponentPtr.
TRecorder* Make(TComponent* owner, const char16_t* name) {
  auto* c = NewComponent<TRecorder>(owner);
  c->SetName(name);
  return c;
}

class ClassesTest : public ::testing::Test {
 protected:
  void SetUp() override { Events().clear(); }
};

TEST_F(ClassesTest, OwnerFreesItsComponentsLastCreatedFirst) {
  TComponentPtr<TRecorder> owner(Make(nullptr, u"Owner"));
  Make(owner.get(), u"A");
  Make(owner.get(), u"B");
  Make(owner.get(), u"C");
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1)->Name(), u"B");
  // Lowercase "c" finds the component named "C", so lookup ignores case.
  EXPECT_EQ(owner->FindComponent(u"c"), owner->Components(2));
  Events().clear();
  owner.reset();
  // The owner's BeforeDestruction sees a complete object; its components go before it does.
  EXPECT_EQ(Events(), (std::vector<String>{u"before Owner", u"before C", u"destroy C", u"before B",
                                           u"destroy B", u"before A", u"destroy A",
                                           u"destroy Owner"}));
}

TEST_F(ClassesTest, FreeingAnOwnedComponentTakesItOutOfItsOwner) {
  TComponentPtr<TRecorder> owner(Make(nullptr, u"Owner"));
  TRecorder* a = Make(owner.get(), u"A");
  Make(owner.get(), u"B");
  // Free takes A out of its owner's list, so B moves from index 1 to index 0.
  a->Free();
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0)->Name(), u"B");
  EXPECT_EQ(owner->FindComponent(u"A"), nullptr);
}

TEST_F(ClassesTest, FreeNotificationReachesWhoAskedAndIsMutual) {
  TComponentPtr<TRecorder> watcher(Make(nullptr, u"Watcher"));
  TComponentPtr<TRecorder> other(Make(nullptr, u"Other"));
  watcher->watched = other.get();
  watcher->FreeNotification(other.get());
  other.reset();
  EXPECT_EQ(watcher->watched, nullptr);
  EXPECT_NE(std::find(Events().begin(), Events().end(), u"Watcher hears Other go"), Events().end());

  // The watcher going first must not leave the other side with a dangling entry.
  TComponentPtr<TRecorder> target(Make(nullptr, u"Target"));
  watcher->FreeNotification(target.get());
  watcher.reset();
  target.reset();  // would touch the freed watcher if the link were one-sided
}

// No FreeNotification is set up here: the owner passes the remove notice for Menu to User, its
// sibling.
TEST_F(ClassesTest, OwnerTellsItsComponentsAboutASiblingThatGoes) {
  TComponentPtr<TRecorder> owner(Make(nullptr, u"Form"));
  TRecorder* menu = Make(owner.get(), u"Menu");
  TRecorder* user = Make(owner.get(), u"User");
  user->watched = menu;
  menu->Free();
  EXPECT_EQ(user->watched, nullptr);
}

TEST_F(ClassesTest, OwnedComponentsSeeTheirOwnerDestroying) {
  struct TProbe : TComponent {
    using TComponent::TComponent;
    bool* ownerDestroying = nullptr;
    void BeforeDestruction() override {
      TComponent::BeforeDestruction();
      *ownerDestroying = Owner() && Owner()->ComponentState().Contains(csDestroying);
    }
  };
  bool ownerDestroying = false;
  TComponentPtr<TRecorder> owner(Make(nullptr, u"Owner"));
  // The probe writes through a pointer to this local, which is safe because the probe is destroyed
  // inside owner.reset().
  NewComponent<TProbe>(owner.get())->ownerDestroying = &ownerDestroying;
  EXPECT_FALSE(owner->ComponentState().Contains(csDestroying));
  owner.reset();
  EXPECT_TRUE(ownerDestroying);
}

TEST_F(ClassesTest, NamesMustBeIdentifiersAndUniqueInTheOwner) {
  TComponentPtr<TRecorder> owner(Make(nullptr, u"Owner"));
  TRecorder* a = Make(owner.get(), u"Edit1");
  // Refused names: a leading digit, a space, a hyphen, and a letter outside ASCII.
  for (const char16_t* bad : {u"1Edit", u"Edit 1", u"Edit-1", u"Édit"})
    EXPECT_THROW(a->SetName(bad), EComponentError) << StringToUtf8(bad);
  TRecorder* b = Make(owner.get(), u"Edit2");
  // "EDIT1" clashes with "Edit1" because names compare without case; the failed set leaves the old
  // name in place.
  EXPECT_THROW(b->SetName(u"EDIT1"), EComponentError);
  EXPECT_EQ(b->Name(), u"Edit2");
  // Empty names are exempt from the uniqueness check, so two unnamed components can share an
  // owner.
  b->SetName(u"");  // unnamed components are allowed, any number of them
  Make(owner.get(), u"")->SetName(u"");
}

TEST_F(ClassesTest, CollectionAddDeleteAndChangeNotices) {
  struct TItem : TCollectionItem {
    using TCollectionItem::TCollectionItem;
    int width = 0;
    void SetWidth(int v) {
      width = v;
      Changed(false);
    }
    void Assign(TPersistent* source) override {
      if (auto* o = dynamic_cast<TItem*>(source)) {
        width = o->width;
        return;
      }
      TCollectionItem::Assign(source);
    }
  };
  auto factory = [](TCollection* c) { return std::make_unique<TItem>(c); };
  TCollection panels(nullptr, factory);
  int changes = 0;
  panels.OnChange = [&](TObject*) { ++changes; };
  static_cast<TItem*>(panels.Add())->SetWidth(120);
  static_cast<TItem*>(panels.Add())->SetWidth(35);
  // Four notices: one for each Add and one for each SetWidth, whose Changed(false) fires OnChange.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(panels.Items(1)->Index(), 1);

  changes = 0;
  panels.BeginUpdate();
  panels.Add();
  // Delete(0) removes the item of width 120, so the item of width 35 becomes index 0 and the new
  // blank one index 1.
  panels.Delete(0);
  EXPECT_EQ(changes, 0);
  // The Add and the Delete made while updating are reported as a single notice when the update
  // ends.
  panels.EndUpdate();
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(panels.Count(), 2);
  EXPECT_EQ(static_cast<TItem*>(panels.Items(0))->width, 35);
  EXPECT_THROW(panels.Items(2), EListError);

  TCollection copy(nullptr, factory);
  // Assign copies the items one by one; each TItem takes another TItem's width, and any other
  // source falls through to the base Assign.
  copy.Assign(&panels);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<TItem*>(copy.Items(0))->width, 35);
}

TEST_F(ClassesTest, AssignBetweenUnrelatedClassesFailsWithBothNames) {
  TPersistent a, b;
  try {
    // The base Assign has no conversion between two plain TPersistent objects, so it throws and
    // names both classes.
    a.Assign(&b);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TPersistent to a TPersistent");
  }
}

}  // namespace
