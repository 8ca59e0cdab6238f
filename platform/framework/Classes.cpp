/*
 * Implements the object model declared in Classes.h: assignment between persistent objects,
 * component ownership and naming, mutual free notifications, and owned item collections. Assign
 * hands the work to the source's AssignTo, whose base raises the conversion error, so a copy
 * succeeds only where one side overrides. A component joins its owner's list in its constructor,
 * leaves it in its destructor, and frees its own list back to front. Owners relay removals to the
 * components they hold. Collections own their items and report each change through Update unless a
 * BeginUpdate is open.
 */
#include "platform/framework/Classes.h"

#include <algorithm>

// --- TPersistent ---

void TPersistent::Assign(TPersistent* Source) {
  // A null Source raises at once with "nil". Otherwise the base AssignTo calls
  // Dest->AssignError(this), so when neither class overrides, the message names both classes.
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const String from = Source ? Source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + from + u" to a " + ClassName());
}

// --- TComponent ---

bool IsValidIdent(StringView Name) {
  if (Name.empty()) return false;
  // Only ASCII letters and '_' count as letters, so any non-ASCII character makes the name
  // invalid: "_x1" passes, "1x" fails.
  auto letter = [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(Name[0])) return false;
  return std::all_of(Name.begin() + 1, Name.end(),
                     [&](char16_t c) { return letter(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks this component and every owned one csDestroying before any partner is told, so Fire
  // drops the events that the notifications below might raise.
  SetDestroying();
  // Those who asked to hear about this component are told, and forget it; so do those this
  // component asked about.
  while (!FFreeNotifies.empty()) {
    // Each partner erases this component from its own list before its Notification runs, so the
    // link is gone on both sides by the time the handler sees the removal.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& theirs = other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notify(this, opRemove);
  }
  DestroyComponents();
  // Leaving the owner comes last. RemoveComponent sends the owner opRemove, and the base
  // Notification passes it on to the siblings.
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Free() {
  // The flag limits BeforeDestruction to one call per object.
  if (!FBeforeDestructionDone) {
    FBeforeDestructionDone = true;
    BeforeDestruction();
  }
  // Owned components are freed here while the derived parts of this object still exist; the
  // destructor's own DestroyComponents then finds an empty list.
  DestroyComponents();
  delete this;
}

void TComponent::BeforeDestruction() { SetDestroying(); }

void TComponent::SetDestroying() {
  // Stopping at a component already marked keeps the recursion from walking a subtree twice.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->SetDestroying();
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetLoading(bool Value) {
  if (Value)
    FComponentState.Include(csLoading);
  else
    FComponentState.Exclude(csLoading);
}

void TComponent::SetReading(bool Value) {
  if (Value)
    FComponentState.Include(csReading);
  else
    FComponentState.Exclude(csReading);
}

void TComponent::SetName(const String& Value) {
  if (Value == FName) return;
  if (!Value.empty()) {
    if (!IsValidIdent(Value))
      throw EComponentError(u"\"" + Value + u"\" is not a valid component name");
    if (FOwner) {
      TComponent* other = FOwner->FindComponent(Value);
      // A change of case only, such as "button1" to "Button1", passes: FindComponent finds this
      // component itself.
      if (other && other != this)
        throw EComponentError(u"A component named " + Value + u" already exists");
    }
  }
  FName = Value;
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(StringView AName) const {
  // Empty names never match, so a component without a name is never found by name.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameTextAscii(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Inserting into the current owner does nothing. Otherwise the component leaves its old owner
  // before the name check.
  if (!AComponent || AComponent->FOwner == this) return;
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError(u"A component named " + AComponent->FName + u" already exists");
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notify(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // The owner is told while the component is still in its list and still has its owner.
  Notify(AComponent, opRemove);
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent),
                    FComponents.end());
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // Each one leaves the list from its own destructor (RemoveComponent), so its siblings still
  // find their owner while it goes.
  while (!FComponents.empty()) FComponents.back()->Free();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Null and self are ignored, and both sides check for duplicates, so each list holds a partner
  // at most once.
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& theirs = AComponent->FFreeNotifies;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                      FFreeNotifies.end());
  auto& theirs = AComponent->FFreeNotifies;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // An owner's news reaches the components it owns, which may hold references to the one
  // that goes.
  if (Operation == opRemove && AComponent) {
    // Iterates over a copy so that handlers which add or free components of this owner do not
    // disturb the loop.
    std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
      if (c != AComponent) c->Notify(AComponent, Operation);
  }
}

// --- Collections ---

int TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection) FCollection->Changed(AllItems ? nullptr : this);
}

TCollection::TCollection(TPersistent* Owner, ItemFactory Factory)
    : FOwner(Owner), FFactory(std::move(Factory)) {}

TCollection::~TCollection() = default;

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[size_t(Index)].get();
}

TCollectionItem* TCollection::Add() { return Insert(Count()); }

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  // With Count() == 3, Index 3 appends (as Add does) and Index 0 puts the new item first.
  std::unique_ptr<TCollectionItem> item = FFactory(this);
  TCollectionItem* raw = item.get();
  FItems.insert(FItems.begin() + Index, std::move(item));
  Changed(nullptr);
  return raw;
}

void TCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  FItems.erase(FItems.begin() + Index);
  Changed(nullptr);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed(nullptr);
}

void TCollection::EndUpdate() {
  // Only the outermost EndUpdate notifies, and an EndUpdate at zero does nothing. Two BeginUpdate
  // calls followed by two EndUpdate calls give one Update, after the second.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed(nullptr);
}

int TCollection::IndexOf(const TCollectionItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return int(i);
  return -1;
}

void TCollection::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCollection*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Clear and each Add send no Update while the count is open. The guard's EndUpdate sends a
  // single one, even when an item's Assign throws.
  BeginUpdate();
  struct Guard {
    TCollection* c;
    ~Guard() { c->EndUpdate(); }
  } guard{this};
  Clear();
  for (const auto& item : other->FItems) Add()->Assign(item.get());
}

void TCollection::Update(TCollectionItem*) {
  if (OnChange) OnChange(this);
}

void TCollection::Changed(TCollectionItem* Item) {
  // Item is passed on, but the base Update only raises OnChange.
  if (FUpdateCount == 0) Update(Item);
}
