#pragma once
// Lists of strings: TStrings, the interface every list of texts offers (combo-box items, memo
// lines, the font list), and TStringList, the list kept in memory, optionally sorted.
//
// Text joins the items with CR LF and splits at CR LF, LF or CR. CommaText quotes an item that
// is empty or holds a blank, a comma or a quote ("" stands for a quote inside one); reading it,
// blanks and commas both separate unquoted items. Files are written as UTF-8 with LF line ends;
// reading takes a UTF-8 or UTF-16 byte-order mark, else UTF-8 when the bytes are valid UTF-8,
// else Windows-1252. The objects beside the items belong to whoever put them there.

#include <functional>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Strings.h"
#include "platform/framework/Classes.h"

// "List index out of bounds (%d)", "Sorted list cannot be changed this way", "String list does
// not allow duplicates".
class EStringListError : public Exception {
  using Exception::Exception;
};

class TStrings : public TPersistent {
 public:
  String ClassName() const override { return u"TStrings"; }

  virtual int Count() const = 0;
  // Strings[i] and Objects[i]; an index out of range raises EStringListError.
  virtual String Get(int index) const = 0;
  virtual void Put(int index, StringView text);
  virtual TObject* GetObject(int index) const = 0;
  virtual void PutObject(int index, TObject* object) = 0;
  String operator[](int index) const { return Get(index); }

  // Answer the index of the new item.
  virtual int Add(StringView text);
  virtual int AddObject(StringView text, TObject* object);
  void AddStrings(const TStrings& other);
  virtual void Insert(int index, StringView text) = 0;
  virtual void InsertObject(int index, StringView text, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // Replaces the contents with a copy of another list's items and objects (Source a TStrings).
  void Assign(TPersistent* Source) override;

  // The first item equal to the text without regard to case (ASCII letters), or -1.
  virtual int IndexOf(StringView text) const;
  int IndexOfObject(const TObject* object) const;

  String Text() const;
  void SetText(StringView text);
  String CommaText() const;
  void SetCommaText(StringView text);

  // Changes between the outermost BeginUpdate and its EndUpdate raise OnChange once, at the end.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Raises EFOpenError / EFCreateError; a failed load leaves the list as it was.
  void LoadFromFile(StringView fileName);
  void SaveToFile(StringView fileName) const;

 protected:
  // Called by lists when their contents changed.
  void Changed();
  virtual void DoChange() {}

 private:
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<StringView> items);
  String ClassName() const override { return u"TStringList"; }

  int Count() const override { return int(FItems.size()); }
  String Get(int index) const override;
  void Put(int index, StringView text) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int AddObject(StringView text, TObject* object) override;
  void InsertObject(int index, StringView text, TObject* object) override;
  void Insert(int index, StringView text) override { InsertObject(index, text, nullptr); }
  void Delete(int index) override;
  void Clear() override;
  int IndexOf(StringView text) const override;

  // A sorted list keeps its items in order (compared as CaseSensitive says) and puts new items
  // in their place; Insert and Put raise EStringListError on it.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  // What adding an existing item to a sorted list does.
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  // In a sorted list: whether the text is there, and its index or the one where it would go.
  bool Find(StringView text, int& index) const;
  void Sort();

  TNotifyEvent OnChange;

 protected:
  void DoChange() override;

 private:
  struct TItem {
    String Text;
    TObject* Object = nullptr;
  };
  int Compare(StringView a, StringView b) const;
  void CheckIndex(int index, int limit) const;

  std::vector<TItem> FItems;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
};
