// Lists of strings.

#include "platform/framework/StringLists.h"

#include <algorithm>

#include "platform/base/Files.h"

namespace {

// A valid UTF-8 text, or nothing.
std::optional<String> StrictUtf8(std::string_view bytes) {
  // The text is decoded once, and the U+FFFD characters it holds are compared with the EF BF BD
  // sequences in the raw bytes. Any surplus replacement means a bad sequence was present. For
  // example, the bytes 41 FF 42 decode to A, U+FFFD, B: that is one replacement and no genuine
  // sequence, so nothing is returned.
  String text = Utf8ToString(bytes);
  // Decoding replaces bad sequences with U+FFFD; a real U+FFFD encodes as EF BF BD.
  size_t replacements = std::count(text.begin(), text.end(), u'\uFFFD');
  size_t genuine = 0;
  // Each search resumes past the three bytes just found, so each encoded U+FFFD counts once.
  for (size_t i = bytes.find("\xEF\xBF\xBD"); i != std::string_view::npos; i = bytes.find("\xEF\xBF\xBD", i + 3))
    ++genuine;
  if (replacements != genuine) return std::nullopt;
  return text;
}

// The checks run in this order: a UTF-8 byte-order mark, then a UTF-16 mark (FF FE little-endian,
// FE FF big-endian), then strict UTF-8, and finally the ANSI decoding.
String DecodeFile(const std::vector<uint8_t>& bytes) {
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The mark is dropped before decoding so it does not become the first character of the first
  // line.
  if (all.starts_with("\xEF\xBB\xBF")) return Utf8ToString(all.substr(3));
  if (all.size() >= 2 && (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF"))) {
    bool little = all[0] == '\xFF';
    String text;
    // Bytes after the two-byte mark are read in pairs, and an odd trailing byte is dropped. For
    // example, FF FE 41 00 gives a = 0x41 and b = 0, which is 'A'. Surrogate pairs pass through as
    // two code units.
    for (size_t i = 2; i + 1 < all.size(); i += 2) {
      uint8_t a = uint8_t(all[i]), b = uint8_t(all[i + 1]);
      text += char16_t(little ? a | (b << 8) : (a << 8) | b);
    }
    return text;
  }
  if (std::optional<String> utf8 = StrictUtf8(all)) return *utf8;
  // Only bytes that fail the strict UTF-8 check reach the ANSI decoding.
  return AnsiToString(all);
}

// SetCommaText would treat blanks, control characters, commas and quotes as separators or quoting,
// so items holding them are quoted. An empty item is written as "".
bool NeedsQuotes(StringView item) {
  if (item.empty()) return true;
  return std::any_of(item.begin(), item.end(), [](char16_t c) { return c <= u' ' || c == u',' || c == u'"'; });
}

}  // namespace

// --- TStrings ---

void TStrings::Put(int index, StringView text) {
  // The object is read before Delete discards it. This lets the replacement keep it, and the
  // delete and insert raise a single change.
  TObject* object = GetObject(index);
  BeginUpdate();
  Delete(index);
  InsertObject(index, text, object);
  EndUpdate();
}

int TStrings::Add(StringView text) { return AddObject(text, nullptr); }

int TStrings::AddObject(StringView text, TObject* object) {
  // The new index is the count before the insert.
  int index = Count();
  InsertObject(index, text, object);
  return index;
}

// Insert and PutObject sit in one update, so listeners see a single change with the object already
// in place.
void TStrings::InsertObject(int index, StringView text, TObject* object) {
  BeginUpdate();
  Insert(index, text);
  PutObject(index, object);
  EndUpdate();
}

// Each item goes through the virtual AddObject, so a sorted target places it by order and applies
// its duplicate rule.
void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TStrings*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself returns early, because Clear would otherwise empty the source
  // before it is copied.
  if (other == this) return;
  // The nested update makes Clear and the refill one change, so the empty intermediate state is
  // never reported.
  BeginUpdate();
  Clear();
  AddStrings(*other);
  EndUpdate();
}

// This base search is linear and ignores the case of ASCII letters whatever the list's settings.
int TStrings::IndexOf(StringView text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(Get(i), text)) return i;
  return -1;
}

// The match is by pointer identity, so passing null finds the first item without an object.
int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

// Every item, the last included, is followed by CR LF, and an empty list gives "".
String TStrings::Text() const {
  String text;
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    text += u"\r\n";
  }
  return text;
}

void TStrings::SetText(StringView text) {
  BeginUpdate();
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == StringView::npos) {
      Add(text.substr(start));
      break;
    }
    Add(text.substr(start, end - start));
    // CR LF counts as one break, and a lone CR or LF also breaks. For example, "a\r\n\r\nb" gives
    // "a", "" and "b". A trailing break adds no empty item, because the loop stops when start
    // reaches the end, so the output of Text() reads back with the same count.
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  EndUpdate();
}

String TStrings::CommaText() const {
  String text;
  for (int i = 0; i < Count(); ++i) {
    if (i) text += u',';
    String item = Get(i);
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += u'"';
    for (char16_t c : item) {
      // A quote inside an item is doubled. For example, say "hi" becomes "say ""hi""".
      if (c == u'"') text += u'"';
      text += c;
    }
    text += u'"';
  }
  return text;
}

void TStrings::SetCommaText(StringView text) {
  BeginUpdate();
  Clear();
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] <= u' ') ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    String item;
    // A quoted item ends at a single quote, and "" inside it adds one quote. An unterminated quote
    // takes the rest of the text.
    if (text[i] == u'"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == u'"') {
          if (i + 1 < text.size() && text[i + 1] == u'"') {
            item += u'"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        item += text[i];
      }
    } else {
      while (i < text.size() && text[i] > u' ' && text[i] != u',') item += text[i++];
    }
    // Add is used so that a sorted list places each item and applies its duplicate rule.
    Add(item);
    skipBlanks();
    // A comma after an item is optional, so blanks alone separate items. For example, a b,"c d"
    // gives a, b and c d, and a,,b gives a, "" and b.
    if (i < text.size() && text[i] == u',') {
      ++i;
      skipBlanks();
      // A comma at the very end still separates an empty last item.
      if (i >= text.size()) Add(u"");
    }
  }
  EndUpdate();
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount == 0) return;
  // Only the outermost EndUpdate notifies, and only if Changed ran during the update.
  if (--FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    DoChange();
  }
}

void TStrings::Changed() {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  DoChange();
}

void TStrings::LoadFromFile(StringView fileName) {
  // The whole file is read and decoded before SetText clears the list.
  std::vector<uint8_t> bytes = ReadWholeFile(fileName);
  SetText(DecodeFile(bytes));
}

// Each item, the last included, ends with LF and no byte-order mark is written. LoadFromFile then
// recognises the file through its strict UTF-8 check.
void TStrings::SaveToFile(StringView fileName) const {
  std::string bytes;
  for (int i = 0; i < Count(); ++i) {
    bytes += StringToUtf8(Get(i));
    bytes += '\n';
  }
  WriteFileAtomic(fileName, bytes.data(), bytes.size());
}

// --- TStringList ---

TStringList::TStringList(std::initializer_list<StringView> items) {
  for (StringView s : items) Add(s);
}

// Reading and replacing pass Count as the limit. Inserting passes Count + 1, so the end position
// is allowed.
void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

String TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return FItems[size_t(index)].Text;
}

void TStringList::Put(int index, StringView text) {
  // Replacing the text could break the order, so sorted lists refuse it. The object is kept, and
  // one change is raised.
  if (FSorted) throw EStringListError(u"Sorted list cannot be changed this way");
  CheckIndex(index, Count());
  FItems[size_t(index)].Text = String(text);
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index, Count());
  return FItems[size_t(index)].Object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  FItems[size_t(index)].Object = object;
  Changed();
}

int TStringList::AddObject(StringView text, TObject* object) {
  if (!FSorted) {
    InsertObject(Count(), text, object);
    return Count() - 1;
  }
  // Find gives the position of the first equal item or the insertion point. With dupIgnore the
  // existing index is returned and nothing is added. With dupAccept the new item goes before the
  // run of equals.
  int index = 0;
  if (Find(text, index)) {
    if (FDuplicates == TDuplicates::dupIgnore) return index;
    if (FDuplicates == TDuplicates::dupError)
      throw EStringListError(u"String list does not allow duplicates");
  }
  // The item is inserted directly because InsertObject refuses sorted lists.
  FItems.insert(FItems.begin() + index, TItem{String(text), object});
  Changed();
  return index;
}

void TStringList::InsertObject(int index, StringView text, TObject* object) {
  if (FSorted) throw EStringListError(u"Sorted list cannot be changed this way");
  CheckIndex(index, Count() + 1);
  FItems.insert(FItems.begin() + index, TItem{String(text), object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no change.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

int TStringList::Compare(StringView a, StringView b) const {
  // The case-sensitive comparison orders by UTF-16 code unit, while the other folds only ASCII
  // letters. Callers use only the sign.
  if (FCaseSensitive) return a.compare(b);
  int c = CompareTextAscii(a, b);
  return c;
}

int TStringList::IndexOf(StringView text) const {
  // Unlike TStrings::IndexOf, this search follows CaseSensitive. Sorted lists use the binary
  // search instead.
  if (!FSorted) {
    for (int i = 0; i < Count(); ++i)
      if (Compare(FItems[size_t(i)].Text, text) == 0) return i;
    return -1;
  }
  int index = 0;
  return Find(text, index) ? index : -1;
}

bool TStringList::Find(StringView text, int& index) const {
  // The first of equal items, so a duplicate is reported where the run of equals starts.
  auto it = std::lower_bound(FItems.begin(), FItems.end(), text,
                             [&](const TItem& item, StringView t) { return Compare(item.Text, t) < 0; });
  // The items must already be in Compare order. Index receives the lower-bound position even on a
  // miss: with "a" and "c", searching "b" sets index 1 and returns false.
  index = int(it - FItems.begin());
  return it != FItems.end() && Compare(it->Text, text) == 0;
}

void TStringList::Sort() {
  // The stable sort keeps equal items in their previous relative order. Changed runs even if
  // nothing moved.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [&](const TItem& a, const TItem& b) { return Compare(a.Text, b.Text) < 0; });
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // The list is sorted before the flag is set, and turning sorting off leaves the order as it is.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  // The old order may not hold under the new comparison: ignoring case "a" comes before "B", but
  // case-sensitively "B" comes before "a". So a sorted list is sorted again.
  if (FSorted) Sort();
}

void TStringList::DoChange() {
  if (OnChange) OnChange(this);
}
