#pragma once
// Form descriptions: the tree a description file stands for, its text syntax (read by the form
// compiler at build time) and the compact binary form linked into the program.
//
// Text syntax (one component per block, properties in the order they are set):
//
//   # a comment runs to the end of the line
//   MainForm: TMainForm {
//     Caption = "Quillet"                    string ("\"", "\\", "\n", "\t", "\u00E9")
//     Left = 427                             integer (decimal, -5, 0x1F)
//     Scale = 1.5                            real
//     Align = alClient                       identifier (enumeration value, true, false)
//     Style = [fsBold, fsItalic]             set
//     Items = ("TEdit", "TMemo")             list of values
//     Font = { Name = "Tahoma" Size = 8 }    nested object
//     Panels = [ { Width = 120 } { Width = 35 Text = "INS" } ]    collection
//     Data = file "skins/white.qsk"          binary, from a file beside the description
//     Bits = hex "89504E47"                  binary, written out
//     OnCreate -> FormCreate                 event bound to a handler of the form
//     EditWin: TRichEdit { Align = alClient } owned component (a child of this one)
//   }
//
// Separators between properties are optional; ';' and ',' may be used where they read well.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Strings.h"

struct TFormProperty;

struct TFormValue {
  enum class TKind : uint8_t { Integer, Real, String, Ident, Set, List, Binary, Object,
                               Collection, Handler };
  TKind Kind = TKind::Integer;
  int64_t Integer = 0;
  double Real = 0;
  // String, Ident and Handler: the text; Set: unused.
  String Text;
  // Set: the identifiers.
  std::vector<String> Idents;
  // List: the values; Collection: one Object value per item.
  std::vector<TFormValue> Items;
  // Object: the nested properties in order.
  std::vector<TFormProperty> Properties;
  // Binary: the bytes, either held here (after parsing) or seen in the linked data.
  std::vector<uint8_t> OwnedBytes;
  std::span<const uint8_t> BytesView;
  int Line = 0;

  std::span<const uint8_t> Bytes() const {
    return OwnedBytes.empty() ? BytesView : std::span<const uint8_t>(OwnedBytes);
  }
  static const char16_t* KindName(TKind Kind);
};

struct TFormProperty {
  String Name;
  int Line = 0;
  TFormValue Value;
};

struct TFormObject {
  String Name;
  String ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

struct TFormDescription {
  // The description file's name as given to the compiler (for messages).
  String SourceName;
  TFormObject Root;
};

// A malformed description: the message names the file and line ("main.qfm:12: ...").
class EFormSyntaxError : public Exception {
 public:
  EFormSyntaxError(StringView File, int Line, StringView Message);
  int Line() const { return FLine; }

 private:
  int FLine;
};

// Parses a description. Files named by `file "..."` are read relative to BaseDir, else from the
// first of SearchDirs that holds them (files made by the build, such as packed skins); their
// paths are added to ReadFiles when given (the compiler's dependency list).
TFormDescription ParseFormText(std::string_view Text, StringView SourceName,
                               const std::string& BaseDir,
                               std::vector<std::string>* ReadFiles = nullptr,
                               const std::vector<std::string>& SearchDirs = {});

// The binary form: a self-contained byte string. Decoding keeps binary properties as views
// into Data, which must outlive the description (linked data does).
std::vector<uint8_t> EncodeForm(const TFormDescription& Form);
// Raises EReadError for data that is not a well-formed encoded description.
TFormDescription DecodeForm(std::span<const uint8_t> Data);
