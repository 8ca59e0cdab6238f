/*
 * Turns form descriptions from text into a TFormObject tree, and converts that tree to and from a
 * compact byte string. A Lexer splits the UTF-8 text into tokens and tracks line numbers. A
 * recursive-descent Parser reads one token ahead through Advance and builds components, properties
 * and values; any syntax problem raises EFormSyntaxError naming the source and line. Writer and
 * Reader walk the same tree in the same field order, little-endian, so EncodeForm output decodes
 * to an equal tree. Reader bounds every length and count by the bytes left, and nesting by a depth
 * of 64.
 */
#include "platform/framework/FormData.h"

#include <cmath>
#include <cstring>

#include "platform/base/Files.h"

// Returns the kind with its article, so reader messages read "A string was expected, not an
// integer". The return after the switch covers any value that is not one of the listed kinds.
const char16_t* TFormValue::KindName(TKind Kind) {
  switch (Kind) {
    case TKind::Integer: return u"an integer";
    case TKind::Real: return u"a real number";
    case TKind::String: return u"a string";
    case TKind::Ident: return u"an identifier";
    case TKind::Set: return u"a set";
    case TKind::List: return u"a list";
    case TKind::Binary: return u"binary data";
    case TKind::Object: return u"an object";
    case TKind::Collection: return u"a collection";
    case TKind::Handler: return u"an event handler";
  }
  return u"a value";
}

EFormSyntaxError::EFormSyntaxError(StringView File, int Line, StringView Message)
    : Exception(String(File) + u":" + IntToStr(Line) + u": " + String(Message)), FLine(Line) {}

// --- Text ---

namespace {

// Kind defaults to End, so the token Next returns at the end of input needs no further setup. line
// is the line on which the token starts.
struct Token {
  enum Kind { End, Ident, Integer, Real, String, Punct, Arrow } kind = End;
  std::string text;  // identifier, punctuation, or the string's UTF-8 contents
  int64_t integer = 0;
  double real = 0;
  int line = 1;
};

class Lexer {
 public:
  Lexer(std::string_view text, StringView source) : FText(text), FSource(source) {}

  // Dispatches on the first character after blanks: a letter or '_' starts an identifier, a digit
  // or a sign before a digit starts a number, and '"' starts a string. A sign joins a number only
  // when a digit follows, so "-5" is an integer while "->" becomes the arrow; one of the
  // punctuation characters stands alone.
  Token Next() {
    SkipBlanks();
    Token t;
    t.line = FLine;
    if (FPos >= FText.size()) return t;
    const char c = FText[FPos];
    if (IsIdentStart(c)) {
      size_t start = FPos;
      // Digits and dots may follow the first character, so a dotted run is one identifier token.
      // The parser rejects the dots wherever a plain name is required.
      while (FPos < FText.size() && (IsIdentStart(FText[FPos]) || IsDigit(FText[FPos]) || FText[FPos] == '.'))
        ++FPos;
      t.kind = Token::Ident;
      t.text = std::string(FText.substr(start, FPos - start));
      return t;
    }
    if (IsDigit(c) || ((c == '-' || c == '+') && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1])))
      return Number(t);
    if (c == '"') return Str(t);
    if (c == '-' && FPos + 1 < FText.size() && FText[FPos + 1] == '>') {
      FPos += 2;
      t.kind = Token::Arrow;
      t.text = "->";
      return t;
    }
    if (std::strchr("{}[]()=:;,", c)) {
      ++FPos;
      t.kind = Token::Punct;
      t.text = std::string(1, c);
      return t;
    }
    // Fail never returns, so Next needs no return statement after it.
    Fail(FLine, u"unexpected character '" + Utf8ToString(std::string(1, c)) + u"'");
  }

  // Marked noreturn, so callers can end a value-returning function with it.
  [[noreturn]] void Fail(int line, StringView message) const {
    throw EFormSyntaxError(FSource, line, message);
  }

 private:
  static bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Skips spaces, tabs, carriage returns and '#' comments. A comment stops before its newline,
  // which the next pass then counts, so FLine stays correct across comment lines.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++FPos;
      } else if (c == '#') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }

  // Scans one number starting at FPos, after an optional sign. A "0x" or "0X" prefix takes
  // hexadecimal digits and always yields an integer. Otherwise any '.', 'e' or 'E' in the run
  // marks it real, and a sign is taken only right after an exponent letter: "1.5" and "2e-3"
  // become Real, and "-42" becomes Integer.
  Token Number(Token& t) {
    size_t start = FPos;
    if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
    bool real = false;
    if (FText.substr(FPos, 2) == "0x" || FText.substr(FPos, 2) == "0X") {
      FPos += 2;
      while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    } else {
      while (FPos < FText.size() && (IsDigit(FText[FPos]) || FText[FPos] == '.' ||
                                     FText[FPos] == 'e' || FText[FPos] == 'E' ||
                                     ((FText[FPos] == '-' || FText[FPos] == '+') &&
                                      (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E')))) {
        if (!IsDigit(FText[FPos])) real = true;
        ++FPos;
      }
    }
    const String text = Utf8ToString(FText.substr(start, FPos - start));
    if (real) {
      auto v = ParseFloat(text);
      // The scan only gathers characters, so a run such as "1.2.3" passes it; ParseFloat rejects
      // it here, at the token's line.
      if (!v) Fail(t.line, u"malformed number " + text);
      t.kind = Token::Real;
      t.real = *v;
    } else {
      auto v = ParseInt64(text);
      // Integers only need to fit in 64 bits here; narrower ranges are checked when the value is
      // applied.
      if (!v) Fail(t.line, u"malformed or too large integer " + text);
      t.kind = Token::Integer;
      t.integer = *v;
    }
    return t;
  }

  // Reads a double-quoted string that must close on the same line, and returns its UTF-8 bytes
  // with escapes replaced.
  Token Str(Token& t) {
    ++FPos;  // opening quote
    std::string out;
    while (true) {
      if (FPos >= FText.size() || FText[FPos] == '\n') Fail(t.line, u"unterminated string");
      char c = FText[FPos++];
      if (c == '"') break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (FPos >= FText.size()) Fail(t.line, u"unterminated string");
      c = FText[FPos++];
      switch (c) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (FPos + 4 > FText.size()) Fail(t.line, u"\\u needs four hexadecimal digits");
          auto v = ParseInt32(u"0x" + Utf8ToString(FText.substr(FPos, 4)));
          if (!v) Fail(t.line, u"\\u needs four hexadecimal digits");
          FPos += 4;
          out += StringToUtf8(String(1, char16_t(*v)));
          break;
        }
        default:
          Fail(t.line, u"unknown escape \\" + Utf8ToString(std::string(1, c)));
      }
    }
    t.kind = Token::String;
    t.text = std::move(out);
    return t;
  }

  // Only a view: the text given to the constructor must outlive the Lexer.
  std::string_view FText;
  String FSource;
  size_t FPos = 0;
  int FLine = 1;
};

// Holds exactly one token of lookahead in FTok. Each Parse method starts on its first token and
// leaves FTok on the token after the part it consumed.
class Parser {
 public:
  Parser(std::string_view text, StringView source, const std::string& baseDir,
         std::vector<std::string>* readFiles, const std::vector<std::string>& searchDirs)
      : FLexer(text, source), FBaseDir(baseDir), FReadFiles(readFiles), FSearchDirs(searchDirs) {
    // Primes FTok so that ParseRoot can inspect the first token.
    Advance();
  }

  // A description holds exactly one top-level component, and any token after its closing brace is
  // an error.
  TFormObject ParseRoot() {
    if (FTok.kind != Token::Ident) Fail(u"expected a component (Name: Class {)" + Found());
    const Token name = FTok;
    Advance();
    TFormObject root = ParseComponent(name);
    if (FTok.kind != Token::End)
      Fail(u"only one component may stand at the top of a form description");
    return root;
  }

 private:
  void Advance() { FTok = FLexer.Next(); }
  [[noreturn]] void Fail(StringView message) const { FLexer.Fail(FTok.line, message); }
  // Punctuation tokens are always one character, so checking text[0] is enough.
  bool IsPunct(char c) const { return FTok.kind == Token::Punct && FTok.text[0] == c; }
  void Expect(char c) {
    if (!IsPunct(c)) Fail(u"expected '" + String(1, char16_t(c)) + u"'" + Found());
    Advance();
  }
  // Describes the current token for the end of a message, as in "expected ':' before '{'".
  String Found() const {
    switch (FTok.kind) {
      case Token::End: return u" before the end of the file";
      case Token::String: return u" before a string";
      case Token::Integer:
      case Token::Real: return u" before a number";
      default: return u" before '" + Utf8ToString(FTok.text) + u"'";
    }
  }
  // Any number of ';' and ',' may sit between members, so "A = 1;; B = 2" is accepted.
  void SkipSeparators() {
    while (IsPunct(';') || IsPunct(',')) Advance();
  }
  // Identifiers may hold dots (unit-qualified enumeration values); names may not.
  static bool ValidName(const std::string& s) {
    // A dotted token such as "a.b" reaches this check as one identifier and is refused as a name.
    return !s.empty() && s.find('.') == std::string::npos;
  }

  // The component's name was read; ": Class { members }" follows.
  TFormObject ParseComponent(const Token& name) {
    // A member followed by ':' is a child component ("EditWin: TRichEdit {"); anything else is a
    // property or an event. Children and properties go into separate lists, each kept in the order
    // written.
    TFormObject obj;
    obj.Line = name.line;
    if (!ValidName(name.text)) FLexer.Fail(name.line, u"a component name is a plain identifier");
    obj.Name = Utf8ToString(name.text);
    Expect(':');
    if (FTok.kind != Token::Ident || !ValidName(FTok.text)) Fail(u"expected a class name" + Found());
    obj.ClassName = Utf8ToString(FTok.text);
    Advance();
    Expect('{');
    while (true) {
      SkipSeparators();
      if (IsPunct('}')) break;
      if (FTok.kind != Token::Ident) Fail(u"expected a property, an event or a component" + Found());
      const Token member = FTok;
      Advance();
      if (IsPunct(':')) {
        obj.Children.push_back(ParseComponent(member));
        continue;
      }
      obj.Properties.push_back(ParseProperty(member, obj.Properties));
    }
    // Consumes the closing '}'.
    Advance();
    return obj;
  }

  // Reads "= value" or "-> Handler" after the name. The duplicate check runs only against
  // properties already read at the same level, and ignores case: "Caption" then "caption" fails at
  // the second one's line.
  TFormProperty ParseProperty(const Token& name, const std::vector<TFormProperty>& earlier) {
    if (!ValidName(name.text)) FLexer.Fail(name.line, u"a property name is a plain identifier");
    TFormProperty prop;
    prop.Name = Utf8ToString(name.text);
    prop.Line = name.line;
    if (FTok.kind == Token::Arrow) {
      Advance();
      if (FTok.kind != Token::Ident || !ValidName(FTok.text)) Fail(u"expected a handler name" + Found());
      prop.Value.Kind = TFormValue::TKind::Handler;
      prop.Value.Text = Utf8ToString(FTok.text);
      prop.Value.Line = FTok.line;
      Advance();
    } else {
      Expect('=');
      prop.Value = ParseValue();
    }
    for (const TFormProperty& p : earlier)
      if (SameTextAscii(p.Name, prop.Name))
        FLexer.Fail(prop.Line, u"property " + prop.Name + u" is set twice");
    return prop;
  }

  // Body of a nested { } value. It takes the same members as a component, except that a "Name:"
  // child raises an error.
  std::vector<TFormProperty> ParseObjectValueBody() {
    std::vector<TFormProperty> props;
    Expect('{');
    while (true) {
      SkipSeparators();
      if (IsPunct('}')) break;
      if (FTok.kind != Token::Ident) Fail(u"expected a property" + Found());
      const Token name = FTok;
      Advance();
      if (IsPunct(':')) FLexer.Fail(name.line, u"components cannot be nested in a property");
      props.push_back(ParseProperty(name, props));
    }
    Advance();
    return props;
  }

  // The current token alone chooses the kind of value.
  TFormValue ParseValue() {
    TFormValue v;
    v.Line = FTok.line;
    switch (FTok.kind) {
      case Token::Integer:
        v.Kind = TFormValue::TKind::Integer;
        v.Integer = FTok.integer;
        Advance();
        return v;
      case Token::Real:
        v.Kind = TFormValue::TKind::Real;
        v.Real = FTok.real;
        Advance();
        return v;
      case Token::String:
        v.Kind = TFormValue::TKind::String;
        v.Text = Utf8ToString(FTok.text);
        Advance();
        // Adjacent strings join, so long texts can be split over lines.
        while (FTok.kind == Token::String) {
          v.Text += Utf8ToString(FTok.text);
          Advance();
        }
        return v;
      case Token::Ident:
        // "file" and "hex" always start binary data here, so neither word can be written as a bare
        // identifier value.
        if (FTok.text == "file" || FTok.text == "hex") return ParseBinary();
        if (!ValidName(FTok.text)) Fail(u"malformed identifier " + Utf8ToString(FTok.text));
        v.Kind = TFormValue::TKind::Ident;
        v.Text = Utf8ToString(FTok.text);
        Advance();
        return v;
      case Token::Punct:
        if (IsPunct('{')) {
          v.Kind = TFormValue::TKind::Object;
          v.Properties = ParseObjectValueBody();
          return v;
        }
        if (IsPunct('[')) return ParseBracket();
        if (IsPunct('(')) return ParseList();
        break;
      default: break;
    }
    // Reached for End, the arrow, and any punctuation that cannot start a value.
    Fail(u"expected a value" + Found());
  }

  // For file data, a path starting with '/' is used as it stands. Otherwise BaseDir/name is tried
  // first, then each search directory in order. If none holds the file, the BaseDir path is kept,
  // so the read error names it. The bytes read are owned by the value.
  TFormValue ParseBinary() {
    TFormValue v;
    v.Kind = TFormValue::TKind::Binary;
    v.Line = FTok.line;
    const bool fromFile = FTok.text == "file";
    Advance();
    if (FTok.kind != Token::String) Fail(u"expected a quoted text after file or hex");
    if (fromFile) {
      std::string path = FTok.text;
      if (path.empty()) Fail(u"empty file name");
      if (path[0] != '/') {
        const std::string name = path;
        path = FBaseDir.empty() ? name : FBaseDir + "/" + name;
        if (!FileExists(Utf8ToString(path))) {
          for (const std::string& dir : FSearchDirs) {
            if (!FileExists(Utf8ToString(dir + "/" + name))) continue;
            path = dir + "/" + name;
            break;
          }
        }
      }
      try {
        v.OwnedBytes = ReadWholeFile(Utf8ToString(path));
      } catch (const Exception& e) {
        // A failed read becomes a syntax error at the current token's line.
        Fail(e.Message());
      }
      // The resolved path is recorded only after a successful read.
      if (FReadFiles) FReadFiles->push_back(path);
    } else {
      // Spaces and tabs are dropped before pairing, so "89 50" and "8950" give the same two bytes;
      // an odd number of digits fails.
      std::string digits;
      for (char c : FTok.text)
        if (c != ' ' && c != '\t') digits += c;
      if (digits.size() % 2) Fail(u"hex data needs an even number of digits");
      for (size_t i = 0; i < digits.size(); i += 2) {
        auto byte = ParseInt32(u"$" + Utf8ToString(digits.substr(i, 2)));
        if (!byte) Fail(u"malformed hex data");
        v.OwnedBytes.push_back(uint8_t(*byte));
      }
    }
    Advance();
    return v;
  }

  // [a, b] is a set; [ {...} {...} ] a collection; [] an empty set (an empty collection too).
  TFormValue ParseBracket() {
    // Separators are skipped before the first element and after each one, so both [a, b] and [a b]
    // parse. "[]" therefore gives an empty Set, which ApplyCollectionValue also accepts as an
    // empty collection.
    TFormValue v;
    v.Line = FTok.line;
    Advance();
    SkipSeparators();
    if (IsPunct('{')) {
      v.Kind = TFormValue::TKind::Collection;
      // An unclosed bracket reaches End, which fails the '{' check, so the loop cannot run past
      // the input.
      while (!IsPunct(']')) {
        if (!IsPunct('{')) Fail(u"expected '{' for a collection item" + Found());
        TFormValue item;
        item.Kind = TFormValue::TKind::Object;
        item.Line = FTok.line;
        item.Properties = ParseObjectValueBody();
        v.Items.push_back(std::move(item));
        SkipSeparators();
      }
      Advance();
      return v;
    }
    v.Kind = TFormValue::TKind::Set;
    while (!IsPunct(']')) {
      if (FTok.kind != Token::Ident || !ValidName(FTok.text)) Fail(u"expected a set element" + Found());
      v.Idents.push_back(Utf8ToString(FTok.text));
      Advance();
      SkipSeparators();
    }
    Advance();
    return v;
  }

  // Items may be any values, nested lists included; "()" gives an empty list.
  TFormValue ParseList() {
    TFormValue v;
    v.Kind = TFormValue::TKind::List;
    v.Line = FTok.line;
    Advance();
    SkipSeparators();
    while (!IsPunct(')')) {
      v.Items.push_back(ParseValue());
      SkipSeparators();
    }
    Advance();
    return v;
  }

  Lexer FLexer;
  std::string FBaseDir;
  std::vector<std::string>* FReadFiles;
  // Kept by reference: the directory list must outlive the Parser, which holds for the duration of
  // ParseFormText.
  const std::vector<std::string>& FSearchDirs;
  Token FTok;
};

}  // namespace

// Builds the whole tree in one pass; a syntax error propagates as EFormSyntaxError and no partial
// description is returned.
TFormDescription ParseFormText(std::string_view Text, StringView SourceName,
                               const std::string& BaseDir, std::vector<std::string>* ReadFiles,
                               const std::vector<std::string>& SearchDirs) {
  TFormDescription form;
  form.SourceName = String(SourceName);
  Parser parser(Text, SourceName, BaseDir, ReadFiles, SearchDirs);
  form.Root = parser.ParseRoot();
  return form;
}

// --- Binary ---

namespace {

// The header DecodeForm checks is these four bytes followed by the version byte; data with any
// other version is rejected as damaged.
constexpr char kMagic[4] = {'Q', 'F', 'R', 'M'};
constexpr uint8_t kVersion = 1;

// Serializes fields in exactly the order Reader reads them back: integers little-endian, counts
// and lengths as 32 bits.
class Writer {
 public:
  std::vector<uint8_t> Out;
  void U8(uint8_t v) { Out.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Out.push_back(uint8_t(v >> (8 * i)));
  }
  void Bytes(std::span<const uint8_t> b) {
    // Every byte run is preceded by its length.
    U32(uint32_t(b.size()));
    Out.insert(Out.end(), b.begin(), b.end());
  }
  // Strings are stored as UTF-8 behind a length prefix.
  void Str(StringView s) {
    const std::string u = StringToUtf8(s);
    Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(u.data()), u.size()));
  }
  void Props(const std::vector<TFormProperty>& props) {
    U32(uint32_t(props.size()));
    for (const TFormProperty& p : props) {
      Str(p.Name);
      U32(uint32_t(p.Line));
      Value(p.Value);
    }
  }
  // Each value is written as its kind byte, its line and then a payload that depends on the kind;
  // List and Collection recurse once per item.
  void Value(const TFormValue& v) {
    U8(uint8_t(v.Kind));
    U32(uint32_t(v.Line));
    switch (v.Kind) {
      case TFormValue::TKind::Integer: U64(uint64_t(v.Integer)); break;
      case TFormValue::TKind::Real: {
        uint64_t bits;
        // The double's raw 64 bits are stored, so the value comes back bit for bit.
        std::memcpy(&bits, &v.Real, sizeof bits);
        U64(bits);
        break;
      }
      case TFormValue::TKind::String:
      case TFormValue::TKind::Ident:
      case TFormValue::TKind::Handler: Str(v.Text); break;
      case TFormValue::TKind::Set:
        U32(uint32_t(v.Idents.size()));
        for (const String& s : v.Idents) Str(s);
        break;
      case TFormValue::TKind::List:
      case TFormValue::TKind::Collection:
        U32(uint32_t(v.Items.size()));
        for (const TFormValue& item : v.Items) Value(item);
        break;
      // Bytes() gives the owned bytes when there are any and the view otherwise, so parsed and
      // decoded values are both written.
      case TFormValue::TKind::Binary: Bytes(v.Bytes()); break;
      case TFormValue::TKind::Object: Props(v.Properties); break;
    }
  }
  // An object is written as name, class, line, properties, then the child count and each child
  // depth-first.
  void Object(const TFormObject& o) {
    Str(o.Name);
    Str(o.ClassName);
    U32(uint32_t(o.Line));
    Props(o.Properties);
    U32(uint32_t(o.Children.size()));
    for (const TFormObject& c : o.Children) Object(c);
  }
};

// Reads back what Writer writes. Short data, a bad count or a bad kind raises EReadError through
// Fail.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : FData(data) {}
  [[noreturn]] static void Fail() { throw EReadError(u"Form data is damaged"); }
  std::span<const uint8_t> Take(size_t n) {
    // The test is written as n > remaining rather than FPos + n > size, so it cannot overflow,
    // since FPos never passes the size.
    if (n > FData.size() - FPos) Fail();
    auto s = FData.subspan(FPos, n);
    FPos += n;
    return s;
  }
  uint8_t U8() { return Take(1)[0]; }
  uint32_t U32() {
    auto s = Take(4);
    return uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
  }
  uint64_t U64() {
    auto s = Take(8);
    uint64_t v = 0;
    // Builds the value from the last byte down, so s[0] ends up lowest, matching Writer::U64.
    for (int i = 7; i >= 0; --i) v = (v << 8) | s[size_t(i)];
    return v;
  }
  // A count of things each taking at least one byte: never more than what is left.
  uint32_t Count() {
    uint32_t n = U32();
    // Rejecting the count here keeps a damaged one from sizing a huge vector in Props before any
    // element is read: a count of 4000000000 with 20 bytes left fails at once.
    if (n > FData.size() - FPos) Fail();
    return n;
  }
  std::span<const uint8_t> Bytes() { return Take(U32()); }
  String Str() {
    auto b = Bytes();
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  std::vector<TFormProperty> Props(int depth) {
    // The vector is sized from the count first and filled in place.
    std::vector<TFormProperty> props(Count());
    for (TFormProperty& p : props) {
      p.Name = Str();
      p.Line = int(U32());
      p.Value = Value(depth);
    }
    return props;
  }
  TFormValue Value(int depth) {
    // depth grows with every nested List, Collection or Object, so input nested more than 64
    // levels fails instead of exhausting the stack.
    if (depth > 64) Fail();
    TFormValue v;
    const uint8_t kind = U8();
    // Handler is the last enumerator, so any larger byte is not a kind.
    if (kind > uint8_t(TFormValue::TKind::Handler)) Fail();
    v.Kind = TFormValue::TKind(kind);
    v.Line = int(U32());
    switch (v.Kind) {
      case TFormValue::TKind::Integer: v.Integer = int64_t(U64()); break;
      case TFormValue::TKind::Real: {
        const uint64_t bits = U64();
        std::memcpy(&v.Real, &bits, sizeof bits);
        break;
      }
      case TFormValue::TKind::String:
      case TFormValue::TKind::Ident:
      case TFormValue::TKind::Handler: v.Text = Str(); break;
      case TFormValue::TKind::Set: {
        const uint32_t n = Count();
        for (uint32_t i = 0; i < n; ++i) v.Idents.push_back(Str());
        break;
      }
      case TFormValue::TKind::List:
      case TFormValue::TKind::Collection: {
        const uint32_t n = Count();
        for (uint32_t i = 0; i < n; ++i) v.Items.push_back(Value(depth + 1));
        break;
      }
      // The view points into the input span without copying, so the input must outlive the
      // description.
      case TFormValue::TKind::Binary: v.BytesView = Bytes(); break;
      case TFormValue::TKind::Object: v.Properties = Props(depth + 1); break;
    }
    return v;
  }
  // depth here counts child nesting. Properties share their object's depth, and their object
  // values go one level deeper.
  TFormObject Object(int depth) {
    if (depth > 64) Fail();
    TFormObject o;
    o.Name = Str();
    o.ClassName = Str();
    o.Line = int(U32());
    o.Properties = Props(depth);
    const uint32_t n = Count();
    for (uint32_t i = 0; i < n; ++i) o.Children.push_back(Object(depth + 1));
    return o;
  }
  bool AtEnd() const { return FPos == FData.size(); }

 private:
  std::span<const uint8_t> FData;
  size_t FPos = 0;
};

}  // namespace

std::vector<uint8_t> EncodeForm(const TFormDescription& Form) {
  Writer w;
  // The layout is magic, version, source name, then the root object.
  w.Out.insert(w.Out.end(), std::begin(kMagic), std::end(kMagic));
  w.U8(kVersion);
  w.Str(Form.SourceName);
  w.Object(Form.Root);
  return std::move(w.Out);
}

TFormDescription DecodeForm(std::span<const uint8_t> Data) {
  Reader r(Data);
  auto magic = r.Take(4);
  // Take fails first on data shorter than four bytes, so memcmp only sees valid bytes; the version
  // is read only when the magic matches.
  if (std::memcmp(magic.data(), kMagic, 4) != 0 || r.U8() != kVersion) Reader::Fail();
  TFormDescription form;
  form.SourceName = r.Str();
  form.Root = r.Object(0);
  // Any bytes left after the root object mean the data is damaged.
  if (!r.AtEnd()) Reader::Fail();
  return form;
}
