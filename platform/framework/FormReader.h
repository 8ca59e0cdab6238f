#pragma once
// Reading a form from its description, and the registries that make it possible without the
// reader knowing any class: class names to factories, published properties per class, enum
// names, event members, form handlers and form fields.
//
// Each unit registers what its classes publish, once, before forms are read (the framework's
// own classes through RegisterFrameworkClasses, which the reader calls itself):
//
//   RegisterClass<TMyPanel>(u"TMyPanel");
//   RegisterProperty<TMyPanel>(u"BevelWidth", &TMyPanel::SetBevelWidth);
//   RegisterObjectProperty<TMyPanel>(u"Font", [](TMyPanel* p) { return p->Font(); });
//   RegisterCollectionProperty<TStatusBar>(u"Panels", [](TStatusBar* s) { return s->Panels(); });
//   RegisterProperty<TStoredSkin>(u"Data", [](TStoredSkin* s, const TFormValue& v) {
//     s->SetData(v.Bytes()); });
//   RegisterEvent<TMyPanel>(u"OnResize", &TMyPanel::OnResize);
//   RegisterHandler<TMainForm>(u"FormCreate", &TMainForm::FormCreate);
//   RegisterField<TMainForm>(u"EditWin", &TMainForm::EditWin);
//
// A property is looked up by name among the registrations whose class the object belongs to;
// the latest registration wins, so a subclass may publish a property anew.

#include <any>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/framework/Classes.h"
#include "platform/framework/FormData.h"

class TReader;

// --- Linked descriptions ---
// Registers the encoded description of the form class RootClassName (done by the code formc
// generates). The data must live for the whole run.
void RegisterFormResource(StringView RootClassName, std::span<const uint8_t> Data);
std::span<const uint8_t> FindFormResource(StringView RootClassName);

struct TFormResourceRegistration {
  TFormResourceRegistration(const char16_t* RootClassName, const uint8_t* Data, size_t Size) {
    RegisterFormResource(RootClassName, std::span<const uint8_t>(Data, Size));
  }
};

// --- Classes ---
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
void RegisterComponentClass(StringView ClassName, TComponentFactory Factory);
template <class T>
void RegisterClass(StringView ClassName) {
  RegisterComponentClass(ClassName, [](TComponent* Owner) { return NewComponent<T>(Owner); });
}
bool IsClassRegistered(StringView ClassName);
// Raises EClassNotFound ("Class TFoo not found") for an unknown name.
TComponent* CreateComponentByClassName(StringView ClassName, TComponent* Owner);

// --- Values ---
// Each raises EReadError when the value has another kind or is out of range.
int64_t ValueToInt64(const TFormValue& Value);
int ValueToInt(const TFormValue& Value);
double ValueToReal(const TFormValue& Value);  // integers too
bool ValueToBool(const TFormValue& Value);    // true / false
const String& ValueToString(const TFormValue& Value);
const String& ValueToIdent(const TFormValue& Value);
std::vector<String> ValueToStrings(const TFormValue& Value);  // a list of strings (or one)

// Enumeration names, registered once per enumeration type.
void RegisterEnumNames(std::type_index Type, std::vector<std::pair<String, int>> Names);
int IdentToEnumValue(std::type_index Type, const String& Ident);
template <class E>
void RegisterEnum(std::initializer_list<std::pair<const char16_t*, E>> Names) {
  std::vector<std::pair<String, int>> list;
  for (auto& [name, value] : Names) list.emplace_back(name, int(value));
  RegisterEnumNames(typeid(E), std::move(list));
}
template <class E>
E ValueToEnum(const TFormValue& Value) {
  return E(IdentToEnumValue(typeid(E), ValueToIdent(Value)));
}
template <class E>
TSet<E> ValueToSet(const TFormValue& Value);

// --- Properties ---
// Answers false when Instance is not of the registering class.
using TPropertyApply =
    std::function<bool(TPersistent* Instance, const TFormValue& Value, TReader& Reader)>;
void RegisterPropertyApply(StringView Name, TPropertyApply Apply);

namespace formreader_detail {
template <class V>
auto Convert(const TFormValue& Value) {
  using D = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<D, bool>) return ValueToBool(Value);
  else if constexpr (std::is_enum_v<D>) return ValueToEnum<D>(Value);
  else if constexpr (std::is_integral_v<D>) return D(ValueToInt64(Value));
  else if constexpr (std::is_floating_point_v<D>) return D(ValueToReal(Value));
  else if constexpr (std::is_same_v<D, String>) return ValueToString(Value);
  else if constexpr (std::is_same_v<D, std::vector<String>>) return ValueToStrings(Value);
  else return ValueToSet<typename D::Element>(Value);
}
}  // namespace formreader_detail

// A property set by a member setter (void SetX(V)) or by a function (T*, const TFormValue&).
template <class T, class Setter>
void RegisterProperty(StringView Name, Setter Set) {
  RegisterPropertyApply(Name, [Set](TPersistent* Instance, const TFormValue& Value, TReader&) {
    T* object = dynamic_cast<T*>(Instance);
    if (!object) return false;
    if constexpr (std::is_member_function_pointer_v<Setter>) {
      return [&]<class C, class V>(void (C::*setter)(V)) {
        (object->*setter)(formreader_detail::Convert<V>(Value));
        return true;
      }(Set);
    } else {
      Set(object, Value);
      return true;
    }
  });
}

// A nested object whose properties follow in braces (Font = { ... }).
template <class T>
void RegisterObjectProperty(StringView Name, std::function<TPersistent*(T*)> Get);
// A collection whose items follow in brackets; the collection is cleared first.
template <class T>
void RegisterCollectionProperty(StringView Name, std::function<TCollection*(T*)> Get);

// A reference to another component of the form by name (ActiveControl = EditWin), set once
// every component of the form exists, so it may name one described later. `nil` clears it.
template <class T, class C>
void RegisterReferenceProperty(StringView Name, std::function<void(T*, C*)> Set);

// A colour: a number (0x00BBGGRR) or a colour name (clBtnFace, clWhite ...).
TColor ValueToColor(const TFormValue& Value);

// An event member (a std::function field) bound to a handler of the form by name.
template <class T, class Event>
void RegisterEvent(StringView Name, Event T::*Member);

// --- Handlers and fields of forms ---
// A handler gives, for a form instance, the bound method as a std::function of its own
// signature; null std::any when the instance is not of the registering class.
using THandlerMaker = std::function<std::any(TComponent* Root)>;
void RegisterHandlerMaker(StringView Name, THandlerMaker Maker);

template <class Form, class... Args>
void RegisterHandler(StringView Name, void (Form::*Method)(Args...)) {
  RegisterHandlerMaker(Name, [Method](TComponent* Root) -> std::any {
    Form* form = dynamic_cast<Form*>(Root);
    if (!form) return {};
    return std::function<void(Args...)>(
        [form, Method](Args... args) { (form->*Method)(std::forward<Args>(args)...); });
  });
}

// Assigns a form's member pointer the component of that name once it is created.
using TFieldSetter = std::function<bool(TComponent* Root, TComponent* Component)>;
void RegisterFieldSetter(StringView Name, TFieldSetter Setter);
template <class Form, class C>
void RegisterField(StringView Name, C* Form::*Field) {
  RegisterFieldSetter(Name, [Field](TComponent* Root, TComponent* Component) {
    Form* form = dynamic_cast<Form*>(Root);
    if (!form) return false;
    C* typed = dynamic_cast<C*>(Component);
    if (!typed) return false;
    form->*Field = typed;
    return true;
  });
}

// --- Reading ---
class TReader {
 public:
  TReader(TComponent* Root, const TFormDescription& Form);
  TComponent* Root() const { return FRoot; }
  const String& SourceName() const { return FForm.SourceName; }

  // Reads the whole description into Root (see Forms.h for the order of events).
  void ReadRootComponent();
  // Sets the properties in order on an object; errors carry the description's line.
  void ReadProperties(TPersistent* Instance, const std::vector<TFormProperty>& Properties);
  // The form's handler of that name, as an Event; EReadError when there is none or it has
  // another signature.
  // Runs Resolve with the component named Name once every component exists (Error at Line
  // when there is none).
  void AddFixup(int Line, const String& Name, std::function<void(TComponent*)> Resolve);

  template <class Event>
  Event Handler(const String& Name, StringView EventName) {
    std::any made = FindHandler(Name);
    if (const Event* e = std::any_cast<Event>(&made)) return *e;
    throw EReadError(HandlerMismatch(Name, EventName));
  }

 private:
  std::any FindHandler(const String& Name);
  String HandlerMismatch(const String& Name, StringView EventName) const;
  void ReadComponent(TComponent* Parent, const TFormObject& Object);
  [[noreturn]] void Error(int Line, StringView Message) const;

  struct Fixup {
    int Line;
    String Name;
    std::function<void(TComponent*)> Resolve;
  };
  void ResolveFixups();

  TComponent* FRoot;
  const TFormDescription& FForm;
  std::vector<TComponent*> FLoaded;
  std::vector<Fixup> FFixups;
};

// Reads the linked description of Root's class into Root; false when its class has none.
bool ReadFormResource(TComponent* Root);
// Reads a description into Root (tests read descriptions parsed at run time this way).
void ReadComponentFromDescription(TComponent* Root, const TFormDescription& Form);

// Registers the framework's own classes, properties and enumerations (idempotent).
void RegisterFrameworkClasses();

// --- Template definitions ---
template <class E>
TSet<E> ValueToSet(const TFormValue& Value) {
  if (Value.Kind != TFormValue::TKind::Set)
    throw EReadError(u"A set was expected, not " + String(TFormValue::KindName(Value.Kind)));
  TSet<E> result;
  for (const String& ident : Value.Idents) result.Include(E(IdentToEnumValue(typeid(E), ident)));
  return result;
}

void ApplyObjectValue(TPersistent* Nested, const TFormValue& Value, TReader& Reader);
void ApplyCollectionValue(TCollection* Collection, const TFormValue& Value, TReader& Reader);

template <class T>
void RegisterObjectProperty(StringView Name, std::function<TPersistent*(T*)> Get) {
  RegisterPropertyApply(Name, [Get](TPersistent* Instance, const TFormValue& Value,
                                    TReader& Reader) {
    T* object = dynamic_cast<T*>(Instance);
    if (!object) return false;
    ApplyObjectValue(Get(object), Value, Reader);
    return true;
  });
}

template <class T>
void RegisterCollectionProperty(StringView Name, std::function<TCollection*(T*)> Get) {
  RegisterPropertyApply(Name, [Get](TPersistent* Instance, const TFormValue& Value,
                                    TReader& Reader) {
    T* object = dynamic_cast<T*>(Instance);
    if (!object) return false;
    ApplyCollectionValue(Get(object), Value, Reader);
    return true;
  });
}

template <class T, class C>
void RegisterReferenceProperty(StringView Name, std::function<void(T*, C*)> Set) {
  String propName(Name);
  RegisterPropertyApply(Name, [Set, propName](TPersistent* Instance, const TFormValue& Value,
                                              TReader& Reader) {
    T* object = dynamic_cast<T*>(Instance);
    if (!object) return false;
    const String& target = ValueToIdent(Value);
    if (SameTextAscii(target, u"nil")) {
      Set(object, nullptr);
      return true;
    }
    Reader.AddFixup(Value.Line, target, [Set, object, target, propName](TComponent* found) {
      C* typed = dynamic_cast<C*>(found);
      if (!typed)
        throw EReadError(target + u" cannot be the " + propName + u" (it is a " +
                         found->ClassName() + u")");
      Set(object, typed);
    });
    return true;
  });
}

template <class T, class Event>
void RegisterEvent(StringView Name, Event T::*Member) {
  String eventName(Name);
  RegisterPropertyApply(Name, [Member, eventName](TPersistent* Instance, const TFormValue& Value,
                                                  TReader& Reader) {
    T* object = dynamic_cast<T*>(Instance);
    if (!object) return false;
    if (Value.Kind != TFormValue::TKind::Handler)
      throw EReadError(u"An event is bound with \"-> Handler\"");
    object->*Member = Reader.template Handler<Event>(Value.Text, eventName);
    return true;
  });
}
