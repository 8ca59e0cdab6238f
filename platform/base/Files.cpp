/*
 * Implements the path and file helpers on POSIX calls. Each call that touches the disk first turns
 * its UTF-16 path into native bytes with PathToNative. Names read back from the system go through
 * NativeToPath, so bytes that are not valid UTF-8 survive a round trip as lone surrogates in
 * U+DC80..U+DCFF. Failures to open or read raise EFOpenError and failures to replace a file raise
 * EFCreateError. The existence tests and ListDirectory answer false or empty instead of raising.
 */
#include "platform/base/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/base/Errors.h"

namespace {

// A backslash is an ordinary character of a file name here; only a skin names its own files with
// it, and the skin engine turns those into '/' (NormalizePath) before they reach these calls.
bool IsSeparator(char16_t c) { return c == u'/'; }

// Scans from the end and returns the index of the last '/', or npos when there is none (an empty
// path included).
size_t LastSeparator(StringView path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i - 1;
  }
  return StringView::npos;
}

// Writes all of 'size' bytes, retrying short writes; false on error with errno set.
bool WriteAll(int fd, const uint8_t* p, size_t size) {
  while (size > 0) {
    // A short write advances p and the loop writes the rest; an interrupted call (EINTR) is simply
    // retried.
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The length of the valid UTF-8 sequence at i, or 0 when none starts there.
size_t ValidUtf8Length(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // Lead bytes 0xC0 and 0xC1 would start overlong two-byte forms and 0xF5..0xFF would pass
  // U+10FFFF, so they fall to the last branch and give 0.
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  size_t len;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) low = 0xA0;  // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The length check comes first, so a sequence cut off by the end of the string is rejected
  // without reading past it; the second byte must lie in the range narrowed above, e.g. E0 80 80
  // fails because 0x80 < 0xA0.
  if (i + len > s.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace

String NormalizePath(StringView path) {
  String out(path);
  std::replace(out.begin(), out.end(), u'\\', u'/');
  return out;
}

std::string PathToNative(StringView path) {
  std::string out;
  out.reserve(path.size());
  size_t done = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    // Only U+DC80..U+DCFF stand for raw bytes, and one that follows a high surrogate (D800..DBFF)
    // is half of a real pair and stays in the text.
    if (c < 0xDC80 || c > 0xDCFF || (i > 0 && path[i - 1] >= 0xD800 && path[i - 1] < 0xDC00))
      continue;
    // The ordinary text since the last escape is converted in one piece, then the escaped byte is
    // emitted: U+DCE9 becomes byte 0xE9.
    out += StringToUtf8(path.substr(done, i - done));
    out.push_back(char(c - 0xDC00));
    done = i + 1;
  }
  out += StringToUtf8(path.substr(done));
  return out;
}

String NativeToPath(std::string_view native) {
  String out;
  out.reserve(native.size());
  size_t run = 0;  // start of the valid UTF-8 not yet converted
  size_t i = 0;
  while (i < native.size()) {
    if (const size_t len = ValidUtf8Length(native, i)) {
      i += len;
      continue;
    }
    // Each invalid byte ends the pending valid run. Every byte below 0x80 is valid, so only
    // 0x80..0xFF reach here and become U+DC80..U+DCFF.
    out += Utf8ToString(native.substr(run, i - run));
    out.push_back(char16_t(0xDC00 + static_cast<unsigned char>(native[i])));
    run = ++i;
  }
  out += Utf8ToString(native.substr(run));
  return out;
}

bool FileExists(StringView path) {
  struct stat st;
  // An empty path is rejected before stat, and stat follows links, so a link to a regular file
  // counts as a file.
  return !path.empty() && ::stat(PathToNative(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(StringView path) {
  struct stat st;
  return !path.empty() && ::stat(PathToNative(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(StringView path) {
  String p(path);
  while (p.size() > 1 && p.back() == u'/') p.pop_back();
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  size_t sep = LastSeparator(p);
  // Parents are made first, by recursion on the part before the last '/'; sep 0 means the parent
  // is the root, which is not created.
  if (sep != StringView::npos && sep > 0 && !ForceDirectories(p.substr(0, sep))) return false;
  if (::mkdir(PathToNative(p).c_str(), 0777) == 0) return true;
  // The directory may have appeared between the test and mkdir, so EEXIST counts as success only
  // when what exists is a directory.
  return errno == EEXIST && DirectoryExists(p);
}

std::vector<DirEntry> ReadDirectory(StringView path) {
  std::vector<DirEntry> entries;
  std::string native = PathToNative(path);
  // An empty path reads the current directory.
  DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
  if (!dir) throw EFOpenError(path, SystemErrorText(errno));
  const int dirFd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry{NativeToPath(name)};
    // Links are followed: a link to a folder is a folder.
    struct stat st;
    // fstatat relative to the open directory with flags 0 follows links. When it fails (a dangling
    // link, for instance), only the entry's own type is kept, and size and time stay 0.
    if (::fstatat(dirFd, e->d_name, &st, 0) == 0) {
      entry.isDirectory = S_ISDIR(st.st_mode);
      entry.size = entry.isDirectory ? 0 : uint64_t(st.st_size);
      entry.modified = int64_t(st.st_mtime);
    } else {
      entry.isDirectory = e->d_type == DT_DIR;
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // readdir returns entries in no fixed order, so they are sorted by name.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::vector<DirEntry> ListDirectory(StringView path) {
  try {
    return ReadDirectory(path);
  } catch (const EFOpenError&) {
    return {};
  }
}

Bytes ReadWholeFile(StringView path) {
  std::string native = PathToNative(path);
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(path, SystemErrorText(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The second fstat only tells which failure it was: when fstat works, the file is not regular
    // and EISDIR's text is reported.
    int err = ::fstat(fd, &st) != 0 ? errno : EISDIR;
    ::close(fd);
    throw EFOpenError(path, SystemErrorText(err));
  }
  Bytes data;
  // The size from fstat only reserves space; the loop reads until end of file, so a file that
  // changes size meanwhile is still read to its end.
  data.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw EFOpenError(path, SystemErrorText(err));
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(fd);
  return data;
}

void WriteFileAtomic(StringView path, const void* data, size_t size) {
  std::string target = PathToNative(path);
  std::string dir = ".";
  // The target's folder, used at the end to fsync the rename: "/name" gives "/" and a bare name
  // gives ".".
  if (size_t sep = target.rfind('/'); sep != std::string::npos) dir = sep == 0 ? "/" : target.substr(0, sep);

  // Keep the permissions of the file being replaced.
  mode_t mode = 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }();
  // A new file gets 0666 less the umask, which is read by setting it and restoring it. An existing
  // file keeps its permission bits, and a directory in the way is refused before anything is
  // written.
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) throw EFCreateError(path, SystemErrorText(EISDIR));
    mode = old.st_mode & 07777;
  }

  // Named after the target, shortened so that a name near the system's limit still fits.
  constexpr char kTempSuffix[] = ".tmp-XXXXXX";
  const size_t nameStart = target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1;
  // NAME_MAX less the 11 characters of ".tmp-XXXXXX"; with NAME_MAX 255 the name part is cut to
  // 244 characters.
  const size_t nameRoom = NAME_MAX - (sizeof kTempSuffix - 1);
  std::string temp = target.substr(0, nameStart) +
                     target.substr(nameStart, std::min(target.size() - nameStart, nameRoom)) +
                     kTempSuffix;
  // mkstemp fills in the X's in place and creates the file exclusively, so the temporary name
  // cannot clash with an existing file in that folder.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw EFCreateError(path, SystemErrorText(errno));
  // err keeps the first failure and later steps are skipped once it is set, but close always runs.
  int err = 0;
  if (!WriteAll(fd, static_cast<const uint8_t*>(data), size)) err = errno;
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  // rename within one folder replaces the target in one step, so a reader sees either the old file
  // or the new one.
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    throw EFCreateError(path, SystemErrorText(err));
  }
  // Make the rename itself durable; failure here does not undo a completed replace.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void WriteFileAtomic(StringView path, const Bytes& data) {
  WriteFileAtomic(path, data.data(), data.size());
}

String ProgramPath() {
  char buffer[PATH_MAX];
  // readlink adds no terminator and truncates without saying so; the returned length is used
  // directly, and failure or an empty result gives an empty string.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return String();
  return NativeToPath(std::string_view(buffer, static_cast<size_t>(n)));
}

String ProgramDirectory() {
  String path = ProgramPath();
  size_t sep = LastSeparator(path);
  // With no '/' the directory is "./"; otherwise the prefix keeps its trailing '/' (sep + 1).
  return sep == StringView::npos ? String(u"./") : path.substr(0, sep + 1);
}

String PathJoin(StringView a, StringView b) {
  // An empty a or an absolute b gives b alone: PathJoin("x", "/y") is "/y", and PathJoin("x/",
  // "y") is "x/y".
  if (a.empty() || (!b.empty() && IsSeparator(b[0]))) return String(b);
  String out(a);
  // out is not empty here, because an empty a returned above.
  if (out.back() != u'/') out.push_back(u'/');
  out += b;
  return out;
}

String ExtractFileName(StringView path) {
  size_t sep = LastSeparator(path);
  return String(sep == StringView::npos ? path : path.substr(sep + 1));
}

String ExtractFileDir(StringView path) {
  size_t sep = LastSeparator(path);
  return sep == StringView::npos ? String() : String(path.substr(0, sep));
}

String ExtractFileExt(StringView path) {
  size_t sep = LastSeparator(path);
  size_t start = sep == StringView::npos ? 0 : sep + 1;
  size_t dot = path.rfind(u'.');
  // A dot before the last '/' belongs to a folder name, so "a.b/c" has no extension; ".bashrc"
  // gives ".bashrc" because the dot starts the name.
  if (dot == StringView::npos || dot < start) return String();
  return String(path.substr(dot));
}

String ChangeFileExt(StringView path, StringView ext) {
  size_t sep = LastSeparator(path);
  size_t start = sep == StringView::npos ? 0 : sep + 1;
  size_t dot = path.rfind(u'.');
  // Without an extension, ext is appended; otherwise it replaces everything from the last dot, so
  // ChangeFileExt("a.txt", ".bak") is "a.bak".
  if (dot == StringView::npos || dot < start) return String(path) + String(ext);
  return String(path.substr(0, dot)) + String(ext);
}

String IncludeTrailingPathDelimiter(StringView path) {
  String out(path);
  // An empty path becomes "/".
  if (out.empty() || !IsSeparator(out.back())) out.push_back(u'/');
  return out;
}

String FindFileCaseInsensitive(StringView directory, StringView name) {
  // An exact match is looked for first, so when names differ only in case the one spelled like
  // 'name' wins; the directory is read twice, and one that can't be read gives an empty result.
  for (const DirEntry& e : ListDirectory(directory)) {
    if (e.name == name) return PathJoin(directory, e.name);
  }
  for (const DirEntry& e : ListDirectory(directory)) {
    if (SameTextAscii(e.name, name)) return PathJoin(directory, e.name);
  }
  return String();
}
