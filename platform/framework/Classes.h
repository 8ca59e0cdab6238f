#pragma once
// The framework's object model: persistent objects, components with an owner that frees them,
// free notifications, the loading state, collections, the event types, and the sets the
// framework's properties use.
//
// Lifetime: a component belongs to its owner, which frees it (last created first) when it is
// freed itself. A component without an owner belongs to whoever created it, who frees it with
// Free() or holds it in a TComponentPtr. Free() runs BeforeDestruction on the complete object
// and frees the owned components while the owner is still whole, so Notification overrides and
// OnDestroy handlers see a complete object. `delete` works as well and skips BeforeDestruction.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Strings.h"
#include "platform/base/WinTypes.h"

// --- Sets ---
// A small set over an enumeration whose values are 0..31, the way the framework's published
// set properties (Style, Anchors, Shift, ComponentState ...) are written: [fsBold, fsItalic].
template <class E>
class TSet {
 public:
  using Element = E;
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint32_t Bits() const { return FBits; }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr uint32_t Bit(E e) { return uint32_t(1) << unsigned(e); }
  uint32_t FBits = 0;
};

class TObject;
class TPersistent;
class TComponent;

// --- Events ---
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Text alignment, shared by labels, panels, check boxes and the rich-text paragraphs.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, win::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// --- Exceptions of the framework besides platform/base/Errors.h ---
class EComponentError : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EClassNotFound : public Exception { using Exception::Exception; };

// --- TObject / TPersistent ---
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The class name as the framework reports it ("TButton"); classes override it.
  virtual String ClassName() const { return u"TObject"; }
};

class TPersistent : public TObject {
 public:
  String ClassName() const override { return u"TPersistent"; }
  // Copies Source's state into this object. The base asks Source to AssignTo this object and
  // raises EConvertError ("Cannot assign a <class> to a <class>") when neither knows how.
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

// --- TComponent ---
enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  String ClassName() const override { return u"TComponent"; }

  // Ends the component's life: BeforeDestruction, the owned components freed, then delete.
  void Free();

  TComponent* Owner() const { return FOwner; }
  const String& Name() const { return FName; }
  // Raises EComponentError for a name that is not an identifier or that another component of
  // the same owner already has (names compare without regard to ASCII case).
  virtual void SetName(const String& Value);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int Index) const;
  // This component's place in its owner's list, -1 without owner.
  int ComponentIndex() const;
  // An owned component by name (ASCII case ignored), or null.
  TComponent* FindComponent(StringView AName) const;

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, last created first.
  void DestroyComponents();

  // Asks to hear (Notification opRemove) when AComponent is freed; mutual, as the other side
  // is told too when this one goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  // Makes this component a child of Value where that means something (a control placed on a
  // panel, a menu item in its menu); the form reader calls it for nested descriptions.
  virtual void SetParentComponent(TComponent*) {}

  // Called after the constructor of the complete object (NewComponent) and before the
  // destructor (Free).
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction();
  // Called for every component of a form once the whole form was read, in creation order,
  // after the loading state of the whole form was cleared.
  virtual void Loaded();

  // The loading state, set by the form reader on every component it creates.
  void SetLoading(bool Value);
  void SetReading(bool Value);

 protected:
  // Told when a component is inserted into or removed from this owner, and when a component
  // this one asked about (FreeNotification) is freed. The base passes owner notifications on
  // to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  void SetDestroying();

  // Raises an event unless the component is loading or being destroyed: while a form is read
  // its events must not reach handlers that would touch components not created yet, and while
  // it goes, handlers that would touch components already freed.
  template <class Event, class... Args>
  void Fire(const Event& event, Args&&... args) const {
    if (event && !FComponentState.Contains(csLoading) && !FComponentState.Contains(csDestroying))
      event(std::forward<Args>(args)...);
  }

 private:
  void Notify(TComponent* AComponent, TOperation Operation) { Notification(AComponent, Operation); }

  TComponent* FOwner = nullptr;
  String FName;
  intptr_t FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  bool FBeforeDestructionDone = false;
};

// Creates a component and completes it (AfterConstruction); the owner frees it. When
// AfterConstruction fails (a form whose description cannot be read) the component is freed
// and the error passed on.
template <class T, class... Args>
T* NewComponent(Args&&... args) {
  T* c = new T(std::forward<Args>(args)...);
  try {
    c->AfterConstruction();
  } catch (...) {
    c->Free();
    throw;
  }
  return c;
}

// Holds a component without owner (a form the application does not own, a test fixture).
struct TComponentFree {
  void operator()(TComponent* c) const {
    if (c) c->Free();
  }
};
template <class T>
using TComponentPtr = std::unique_ptr<T, TComponentFree>;

// True when Name is a valid component name: a letter or '_' followed by letters, digits, '_'.
bool IsValidIdent(StringView Name);

// --- Collections ---
class TCollection;

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* Collection) : FCollection(Collection) {}
  String ClassName() const override { return u"TCollectionItem"; }
  TCollection* Collection() const { return FCollection; }
  int Index() const;
  virtual String DisplayName() const { return ClassName(); }

 protected:
  // Tells the collection this item changed (AllItems: the whole collection did).
  void Changed(bool AllItems);

 private:
  TCollection* FCollection;
};

// An ordered list of items of one kind, owned by the collection, written in form descriptions
// as a list of property sets (status-bar panels, stored skins, image-list pictures).
class TCollection : public TPersistent {
 public:
  using ItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;
  TCollection(TPersistent* Owner, ItemFactory Factory);
  ~TCollection() override;
  String ClassName() const override { return u"TCollection"; }

  TPersistent* Owner() const { return FOwner; }
  int Count() const { return int(FItems.size()); }
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  int IndexOf(const TCollectionItem* Item) const;
  // Replaces the items with copies of Source's (same kind of collection).
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;

 protected:
  // Called after any change outside BeginUpdate/EndUpdate (Item null: many items changed).
  virtual void Update(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  void Changed(TCollectionItem* Item);

  TPersistent* FOwner;
  ItemFactory FFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int FUpdateCount = 0;
};
