/*
 * Builds live components from a parsed form description through registries filled at start-up. It
 * keeps component factories by class name; property appliers, handler makers and field setters by
 * name; enumeration names by type; and encoded form data by root class name. TReader walks the
 * tree: it creates each component with the root as owner, lets field setters bind it, applies its
 * properties through registered appliers and recurses into children. Component references queue as
 * fixups, resolved once the tree exists. All components leave their reading and loading states
 * before any Loaded runs, and failures surface as EReadError naming source and line.
 */
#include "platform/framework/FormReader.h"

#include <limits>
#include <map>
#include <unordered_map>

namespace {

// Orders names without regard to case, so each registry finds "Caption" under "caption", and a
// registration differing only in case reaches the same entry.
struct CaseInsensitiveLess {
  bool operator()(const String& a, const String& b) const { return CompareTextAscii(a, b) < 0; }
};

template <class T>
using NameMap = std::map<String, T, CaseInsensitiveLess>;

// Each registry is a function-local static built on first use, so registrations made from other
// files' static initializers find it constructed.
NameMap<std::span<const uint8_t>>& FormResources() {
  static NameMap<std::span<const uint8_t>> map;
  return map;
}

NameMap<TComponentFactory>& ClassFactories() {
  static NameMap<TComponentFactory> map;
  return map;
}

// Registrations under one name, latest last.
NameMap<std::vector<TPropertyApply>>& PropertyApplies() {
  static NameMap<std::vector<TPropertyApply>> map;
  return map;
}

NameMap<std::vector<THandlerMaker>>& HandlerMakers() {
  static NameMap<std::vector<THandlerMaker>> map;
  return map;
}

NameMap<std::vector<TFieldSetter>>& FieldSetters() {
  static NameMap<std::vector<TFieldSetter>> map;
  return map;
}

// Keyed by the enumeration's type_index; each entry is a list of name-value pairs.
std::unordered_map<std::type_index, std::vector<std::pair<String, int>>>& EnumNames() {
  static std::unordered_map<std::type_index, std::vector<std::pair<String, int>>> map;
  return map;
}

// Produces messages such as "An integer was expected, not a string".
[[noreturn]] void KindError(const char16_t* expected, const TFormValue& Value) {
  throw EReadError(String(expected) + u" was expected, not " + TFormValue::KindName(Value.Kind));
}

}  // namespace

// --- Registries ---

void RegisterFormResource(StringView RootClassName, std::span<const uint8_t> Data) {
  // A later registration for the same class replaces the earlier data.
  FormResources()[String(RootClassName)] = Data;
}

std::span<const uint8_t> FindFormResource(StringView RootClassName) {
  auto& map = FormResources();
  auto it = map.find(String(RootClassName));
  // An empty span means nothing is registered; ReadFormResource then reports no form.
  return it == map.end() ? std::span<const uint8_t>() : it->second;
}

void RegisterComponentClass(StringView ClassName, TComponentFactory Factory) {
  ClassFactories()[String(ClassName)] = std::move(Factory);
}

bool IsClassRegistered(StringView ClassName) {
  return ClassFactories().count(String(ClassName)) != 0;
}

TComponent* CreateComponentByClassName(StringView ClassName, TComponent* Owner) {
  auto& map = ClassFactories();
  auto it = map.find(String(ClassName));
  if (it == map.end()) throw EClassNotFound(u"Class " + String(ClassName) + u" not found");
  // The factory receives Owner, and its result is returned unchanged.
  return it->second(Owner);
}

void RegisterPropertyApply(StringView Name, TPropertyApply Apply) {
  // Appends, so a later registration is tried before the earlier ones.
  PropertyApplies()[String(Name)].push_back(std::move(Apply));
}

void RegisterHandlerMaker(StringView Name, THandlerMaker Maker) {
  HandlerMakers()[String(Name)].push_back(std::move(Maker));
}

void RegisterFieldSetter(StringView Name, TFieldSetter Setter) {
  FieldSetters()[String(Name)].push_back(std::move(Setter));
}

void RegisterEnumNames(std::type_index Type, std::vector<std::pair<String, int>> Names) {
  // Replaces any earlier list for the same type as a whole.
  EnumNames()[Type] = std::move(Names);
}

// A linear, case-insensitive search; an unregistered type and an unknown name raise the same
// error.
int IdentToEnumValue(std::type_index Type, const String& Ident) {
  auto it = EnumNames().find(Type);
  if (it != EnumNames().end())
    for (const auto& [name, value] : it->second)
      if (SameTextAscii(name, Ident)) return value;
  throw EReadError(u"Invalid property value " + Ident);
}

// --- Values ---

int64_t ValueToInt64(const TFormValue& Value) {
  if (Value.Kind != TFormValue::TKind::Integer) KindError(u"An integer", Value);
  return Value.Integer;
}

int ValueToInt(const TFormValue& Value) {
  const int64_t v = ValueToInt64(Value);
  // 3000000000 passes ValueToInt64 but fails this check.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw EReadError(IntToStr(v) + u" is out of range");
  return int(v);
}

double ValueToReal(const TFormValue& Value) {
  // Integers are accepted and widened, so "Scale = 2" reads as 2.0.
  if (Value.Kind == TFormValue::TKind::Integer) return double(Value.Integer);
  if (Value.Kind != TFormValue::TKind::Real) KindError(u"A number", Value);
  return Value.Real;
}

bool ValueToBool(const TFormValue& Value) {
  // Only the identifiers true and false, in any case, are accepted; the string "true" is not.
  if (Value.Kind == TFormValue::TKind::Ident) {
    if (SameTextAscii(Value.Text, u"true")) return true;
    if (SameTextAscii(Value.Text, u"false")) return false;
  }
  KindError(u"true or false", Value);
}

const String& ValueToString(const TFormValue& Value) {
  if (Value.Kind != TFormValue::TKind::String) KindError(u"A string", Value);
  return Value.Text;
}

const String& ValueToIdent(const TFormValue& Value) {
  if (Value.Kind != TFormValue::TKind::Ident) KindError(u"An identifier", Value);
  return Value.Text;
}

std::vector<String> ValueToStrings(const TFormValue& Value) {
  // A single string counts as a one-item list.
  if (Value.Kind == TFormValue::TKind::String) return {Value.Text};
  if (Value.Kind != TFormValue::TKind::List) KindError(u"A list of strings", Value);
  std::vector<String> out;
  for (const TFormValue& item : Value.Items) out.push_back(ValueToString(item));
  return out;
}

// --- Nested objects and collections ---

void ApplyObjectValue(TPersistent* Nested, const TFormValue& Value, TReader& Reader) {
  // The kind is checked before the null check, so a wrong kind is reported even when Nested is
  // null.
  if (Value.Kind != TFormValue::TKind::Object) KindError(u"An object ({ ... })", Value);
  if (!Nested) throw EReadError(u"The property has no object to set");
  Reader.ReadProperties(Nested, Value.Properties);
}

void ApplyCollectionValue(TCollection* Collection, const TFormValue& Value, TReader& Reader) {
  // "[]" parses as an empty Set and is accepted here as an empty collection; its Items are empty,
  // so the loop below adds nothing.
  const bool empty = Value.Kind == TFormValue::TKind::Set && Value.Idents.empty();
  if (Value.Kind != TFormValue::TKind::Collection && !empty)
    KindError(u"A collection ([ { ... } ])", Value);
  if (!Collection) throw EReadError(u"The property has no collection to fill");
  Collection->BeginUpdate();
  // EndUpdate runs even when reading an item throws, which keeps BeginUpdate and EndUpdate paired.
  struct Guard {
    TCollection* c;
    ~Guard() { c->EndUpdate(); }
  } guard{Collection};
  // Existing items are removed first, so the description replaces the collection's whole content.
  Collection->Clear();
  for (const TFormValue& item : Value.Items)
    Reader.ReadProperties(Collection->Add(), item.Properties);
}

// --- TReader ---

TReader::TReader(TComponent* Root, const TFormDescription& Form) : FRoot(Root), FForm(Form) {}

void TReader::Error(int Line, StringView Message) const {
  // Messages take the form "main.qfm(12): ...". ReadProperties relies on this prefix to recognize
  // errors that already carry their location.
  throw EReadError(FForm.SourceName + u"(" + IntToStr(Line) + u"): " + String(Message));
}

void TReader::ReadProperties(TPersistent* Instance, const std::vector<TFormProperty>& Properties) {
  // Tries the appliers registered under each property's name, newest first, until one returns
  // true. Failures are wrapped with the property's line and Class.Property, except EReadErrors
  // from nested objects that already bear this source's "(line)" prefix.
  for (const TFormProperty& prop : Properties) {
    auto& map = PropertyApplies();
    auto it = map.find(prop.Name);
    bool applied = false;
    try {
      if (it != map.end()) {
        for (auto apply = it->second.rbegin(); apply != it->second.rend() && !applied; ++apply)
          applied = (*apply)(Instance, prop.Value, *this);
      }
    } catch (const EReadError& e) {
      // Errors of nested values already name their line.
      if (e.Message().starts_with(FForm.SourceName + u"(")) throw;
      Error(prop.Line, u"Error reading " + Instance->ClassName() + u"." + prop.Name + u": " +
                           e.Message());
    } catch (const Exception& e) {
      Error(prop.Line, u"Error reading " + Instance->ClassName() + u"." + prop.Name + u": " +
                           e.Message());
    }
    // Also reached when nothing at all is registered under the name.
    if (!applied) Error(prop.Line, u"Property " + prop.Name + u" does not exist in " + Instance->ClassName());
  }
}

// Each maker receives the root. The first non-empty result, newest maker first, is the handler; if
// none gives one, the error names the root's class.
std::any TReader::FindHandler(const String& Name) {
  auto& map = HandlerMakers();
  auto it = map.find(Name);
  if (it != map.end()) {
    for (auto maker = it->second.rbegin(); maker != it->second.rend(); ++maker) {
      std::any made = (*maker)(FRoot);
      if (made.has_value()) return made;
    }
  }
  throw EReadError(u"Handler " + Name + u" does not exist in " + FRoot->ClassName());
}

String TReader::HandlerMismatch(const String& Name, StringView EventName) const {
  return u"Handler " + Name + u" does not fit the event " + String(EventName);
}

void TReader::ReadComponent(TComponent* Parent, const TFormObject& Object) {
  TComponent* component = nullptr;
  try {
    // Every component is owned by the root, however deeply it is nested; the nesting only sets its
    // parent component.
    component = CreateComponentByClassName(Object.ClassName, FRoot);
  } catch (const Exception& e) {
    Error(Object.Line, e.Message());
  }
  // The flags are set and the component is recorded in FLoaded at once, so the guard in
  // ReadRootComponent clears them even if a later step throws.
  component->SetLoading(true);
  component->SetReading(true);
  FLoaded.push_back(component);
  try {
    component->SetName(Object.Name);
  } catch (const Exception& e) {
    Error(Object.Line, e.Message());
  }
  component->SetParentComponent(Parent);
  auto& fields = FieldSetters();
  // Setters are looked up by the component's name and tried newest first until one accepts; when
  // none does, reading goes on.
  if (auto it = fields.find(Object.Name); it != fields.end())
    for (auto setter = it->second.rbegin(); setter != it->second.rend(); ++setter)
      if ((*setter)(FRoot, component)) break;
  // Properties are applied before any child is read.
  ReadProperties(component, Object.Properties);
  for (const TFormObject& child : Object.Children) ReadComponent(component, child);
}

void TReader::ReadRootComponent() {
  // Registers the framework classes first, so class lookups below can find them.
  RegisterFrameworkClasses();
  const TFormObject& root = FForm.Root;
  if (!SameTextAscii(root.ClassName, FRoot->ClassName()))
    Error(root.Line, u"The description is of " + root.ClassName + u", not of " + FRoot->ClassName());
  FRoot->SetLoading(true);
  FRoot->SetReading(true);
  FLoaded.push_back(FRoot);
  // Whatever happens, no component is left loading: a half-read form still has to work (and
  // be freed) like any other.
  struct ClearLoading {
    std::vector<TComponent*>& loaded;
    bool done = false;
    ~ClearLoading() {
      if (done) return;
      for (TComponent* c : loaded) {
        c->SetReading(false);
        c->SetLoading(false);
      }
    }
  } clear{FLoaded};
  // A root that already has a name keeps it.
  if (FRoot->Name().empty()) FRoot->SetName(root.Name);
  ReadProperties(FRoot, root.Properties);
  for (const TFormObject& child : root.Children) ReadComponent(FRoot, child);
  // Fixups wait until every component exists, so a property may refer to a component declared
  // later in the description.
  ResolveFixups();
  for (TComponent* c : FLoaded) c->SetReading(false);
  // The whole form stops loading before any Loaded runs, so a component that broadcasts from
  // Loaded finds none of the others still loading.
  for (TComponent* c : FLoaded) c->SetLoading(false);
  clear.done = true;
  // Loaded runs in creation order, root first, over a copy of the list.
  for (TComponent* c : std::vector<TComponent*>(FLoaded)) c->Loaded();
}

void TReader::AddFixup(int Line, const String& Name, std::function<void(TComponent*)> Resolve) {
  FFixups.push_back(Fixup{Line, Name, std::move(Resolve)});
}

void TReader::ResolveFixups() {
  for (const Fixup& f : FFixups) {
    // A name equal to the root's resolves to the root itself; any other name is looked up with
    // FindComponent.
    TComponent* found = SameTextAscii(f.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(f.Name);
    if (!found) Error(f.Line, u"Component " + f.Name + u" does not exist");
    try {
      f.Resolve(found);
    } catch (const Exception& e) {
      Error(f.Line, e.Message());
    }
  }
  // Cleared so that no fixup is left pending after resolution.
  FFixups.clear();
}

void ReadComponentFromDescription(TComponent* Root, const TFormDescription& Form) {
  TReader reader(Root, Form);
  reader.ReadRootComponent();
}

bool ReadFormResource(TComponent* Root) {
  // Looks up the data by the root's class name, then decodes and reads it. Returns false only when
  // no data, or empty data, is registered; decoded binary values keep viewing the registered
  // bytes.
  std::span<const uint8_t> data = FindFormResource(Root->ClassName());
  if (data.empty()) return false;
  const TFormDescription form = DecodeForm(data);
  ReadComponentFromDescription(Root, form);
  return true;
}
