#include "settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>

namespace kivo::settings_file {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kChunk = qsizetype{64} * 1024;

QByteArrayView Trimmed(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.sliced(begin, end - begin);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text between the quotes with its escapes undone; OtherType for any other escape or a bare
// quote.
Value TextOf(QByteArrayView quoted) {
  Value v{Kind::Text, 0, {}};
  for (qsizetype i = 0; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '"') return {Kind::OtherType, 0, {}};
    if (c != '\\') {
      v.text += c;
      continue;
    }
    if (i + 1 >= quoted.size()) return {Kind::OtherType, 0, {}};
    const char e = quoted[++i];
    if (e == '\\' || e == '"') {
      v.text += e;
    } else if (e == 'x' && i + 2 < quoted.size() && HexDigit(quoted[i + 1]) >= 0 &&
               HexDigit(quoted[i + 2]) >= 0) {
      v.text += static_cast<char>(HexDigit(quoted[i + 1]) * 16 + HexDigit(quoted[i + 2]));
      i += 2;
    } else {
      return {Kind::OtherType, 0, {}};
    }
  }
  return v;
}

Value NumberOf(QByteArrayView text);

Value ValueOf(QByteArrayView text) {
  if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) {
    const QByteArrayView inner = text.sliced(1, text.size() - 2);
    // Quoted digits stay a number, as they always read.
    const Value number = NumberOf(inner);
    return number.kind == Kind::OtherType ? TextOf(inner) : number;
  }
  return NumberOf(text);
}

QByteArray Quoted(const QByteArray& text) {
  QByteArray out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += "0123456789abcdef"[b >> 4];
      out += "0123456789abcdef"[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

Value NumberOf(QByteArrayView text) {
  const bool negative = text.startsWith('-');
  const QByteArrayView digits = text.sliced(negative ? 1 : 0);
  if (digits.isEmpty()) return {Kind::OtherType, 0, {}};
  std::uint64_t magnitude = 0;
  bool tooLong = false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return {Kind::OtherType, 0, {}};
    if (magnitude > std::numeric_limits<std::uint32_t>::max()) {
      tooLong = true;  // keep looking: a later non-digit still makes it text
      continue;
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : std::uint64_t{0xFFFFFFFF};
  if (tooLong || magnitude > limit) return {Kind::TooLong, 0, {}};
  const std::uint32_t bits =
      negative ? static_cast<std::uint32_t>(0 - magnitude) : static_cast<std::uint32_t>(magnitude);
  return {Kind::Number, static_cast<std::int32_t>(bits), {}};
}

bool IsGeneral(QByteArrayView header) {
  return Trimmed(header.sliced(1, header.size() - 2)).compare("general", Qt::CaseInsensitive) == 0;
}

// Reads up to `limit` bytes from `fd`.
bool ReadUpTo(int fd, QByteArray& out, qint64 limit) {
  out.clear();
  for (;;) {
    const qsizetype want = std::min<qsizetype>(kChunk, static_cast<qsizetype>(limit) - out.size());
    if (want <= 0) return true;
    const qsizetype had = out.size();
    out.resize(had + want);
    const ssize_t n = ::read(fd, out.data() + had, static_cast<std::size_t>(want));
    if (n < 0 && errno == EINTR) {
      out.resize(had);
      continue;
    }
    if (n < 0) return false;
    out.resize(had + n);
    if (n == 0) return true;
  }
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

Identity IdentityOfStat(const struct stat& st) {
  return {true,
          static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec),
          static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// Holds the file's folder locked while a save runs, so that a save meeting another process's
// save in progress is refused at once instead of waiting. The lock goes with its process, so a
// save killed part-way leaves nothing behind (the new file is unnamed until its commit).
class SaveLock {
 public:
  explicit SaveLock(const QString& file)
      : folder_(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        held_(folder_.valid() && ::flock(folder_.get(), LOCK_EX | LOCK_NB) == 0) {}
  bool Held() const { return held_; }

 private:
  Fd folder_;
  bool held_;
};

// Whether the files hold the same bytes; read whole only when their sizes agree.
bool SameContents(const QString& a, const QString& b) {
  QFile x(a);
  QFile y(b);
  return x.size() == y.size() && x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly) &&
         x.readAll() == y.readAll();
}

}  // namespace

Contents Parse(const QByteArray& text) {
  Contents c;
  const qsizetype lineCount = text.count('\n') + 1;
  c.lines.reserve(static_cast<std::size_t>(lineCount));
  c.values.reserve(lineCount);
  bool dropped = false;  // an earlier line of a value given twice
  QByteArrayView rest(text);
  if (rest.startsWith(QByteArrayView(kBom))) rest = rest.sliced(3);
  bool inGeneral = true;  // values before any section header belong to [General]
  while (!rest.isEmpty()) {
    const qsizetype end = rest.indexOf('\n');
    QByteArrayView raw = end < 0 ? rest : rest.first(end);
    rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    if (raw.endsWith('\r')) raw.chop(1);
    const QByteArrayView line = Trimmed(raw);
    const qsizetype eq = line.indexOf('=');
    const QByteArrayView name = eq > 0 ? Trimmed(line.first(eq)) : QByteArrayView();
    // A NUL damages the line whatever else it holds, so it is tested first, although its branch
    // does what the nameless or outside-[General] one further down does.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (line.contains('\0')) {
      c.damaged = true;
    } else if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
      c.lines.push_back({{}, raw.toByteArray()});
    } else if (line.startsWith('[') && line.endsWith(']')) {
      inGeneral = IsGeneral(line);
      if (inGeneral) c.lines.push_back({{}, line.toByteArray()});
      c.damaged = c.damaged || !inGeneral;
    } else if (name.isEmpty() || !inGeneral) {
      c.damaged = true;
    } else {
      const Value v = ValueOf(Trimmed(line.sliced(eq + 1)));
      Contents::Entry& entry = c.values[name.toByteArray()];
      // A value given twice, or not a number, is not written back as it stands.
      const auto kept = [](Kind k) { return k == Kind::Number || k == Kind::Text; };
      c.damaged = c.damaged || entry.line >= 0 || !kept(entry.value.kind) || !kept(v.kind);
      if (entry.line >= 0) {
        c.lines[static_cast<std::size_t>(entry.line)].name.clear();
        // No line read holds "\n": it marks the line that gave way.
        c.lines[static_cast<std::size_t>(entry.line)].text = QByteArrayLiteral("\n");
        dropped = true;
      }
      entry.value = v;
      entry.line = -1;
      if (kept(v.kind)) {
        entry.line = static_cast<qsizetype>(c.lines.size());
        c.lines.push_back({name.toByteArray(), {}});
      }
    }
  }
  if (dropped) {
    // The lines that gave way go; the values' line numbers follow.
    std::vector<Contents::Line> kept;
    for (Contents::Line& l : c.lines) {
      if (l.text == "\n") continue;
      if (!l.name.isEmpty()) c.values[l.name].line = static_cast<qsizetype>(kept.size());
      kept.push_back(std::move(l));
    }
    c.lines = std::move(kept);
  }
  return c;
}

void Apply(Contents& contents, const std::vector<std::pair<QByteArray, Value>>& changes) {
  Contents& c = contents;
  const bool hasHeader = std::any_of(c.lines.begin(), c.lines.end(), [](const Contents::Line& l) {
    return l.name.isEmpty() && l.text.startsWith('[');
  });
  if (!hasHeader) {
    c.lines.insert(c.lines.begin(), {{}, QByteArrayLiteral("[General]")});
    for (Contents::Entry& e : c.values) e.line += e.line >= 0 ? 1 : 0;
  }
  c.values.removeIf([](QHash<QByteArray, Contents::Entry>::iterator e) { return e->line < 0; });
  for (const auto& [name, value] : changes) {
    Contents::Entry& e = c.values[name];
    e.value = value;
    if (e.line < 0) {
      e.line = static_cast<qsizetype>(c.lines.size());
      c.lines.push_back({name, {}});
    }
  }
  c.damaged = false;
}

QByteArray Text(const Contents& contents) {
  QByteArray text;
  text.reserve(static_cast<qsizetype>(contents.lines.size()) * 16);
  for (const Contents::Line& l : contents.lines) {
    if (l.name.isEmpty()) {
      text += l.text;
    } else {
      text += l.name;
      text += '=';
      const Value& v = contents.values.constFind(l.name)->value;
      text += v.kind == Kind::Text ? Quoted(v.text) : QByteArray::number(v.number);
    }
    text += '\n';
  }
  return text;
}

QString FileBehind(const QString& path) {
  QString p = path;
  for (int hops = 0; hops < 40; ++hops) {
    const QFileInfo info(p);
    if (!info.isSymLink()) return p;
    p = info.symLinkTarget();
  }
  return {};
}

Identity IdentityOf(const QString& file) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  return IdentityOfStat(st);
}

ReadResult Read(const QString& file, Contents& contents, Identity& identity) {
  contents = {};
  identity = {};
  const QByteArray path = QFile::encodeName(file);
  // Non-blocking: a pipe in the file's place must not hold the game up.
  const Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreachable;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Unreachable;
  identity = IdentityOfStat(st);
  if (st.st_size > kLargestFile) {
    contents.damaged = true;
    return ReadResult::Read;
  }
  QByteArray bytes;
  if (!ReadUpTo(fd.get(), bytes, kLargestFile + 1)) return ReadResult::Unreachable;
  if (bytes.size() > kLargestFile) {
    contents.damaged = true;  // it grew while read
    return ReadResult::Read;
  }
  contents = Parse(bytes);
  return ReadResult::Read;
}

bool Writable(const QString& file) {
  const auto takesWrites = [](const QByteArray& path) -> std::optional<bool> {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
      if (errno == ENOENT) return std::nullopt;
      return false;
    }
    return (st.st_mode & 0222) != 0 && ::access(path.constData(), W_OK) == 0;
  };
  const std::optional<bool> fileTakes = takesWrites(QFile::encodeName(file));
  if (fileTakes.has_value() && !*fileTakes) return false;
  return takesWrites(QFile::encodeName(QFileInfo(file).absolutePath())).value_or(false);
}

bool Replace(const QString& file, const QByteArray& bytes) {
  const SaveLock lock(file);
  if (!lock.Held()) return false;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // On the disk before the rename: otherwise a power cut right after a save can leave an empty
  // file on file systems that do not order the data before the rename (XFS), and a write error
  // that shows only at the flush (a full disk, an I/O error) would pass as a saved value.
  // commit() does not sync, and ignores what a sync would report.
  if (out.write(bytes) != bytes.size() || !out.flush() || ::fdatasync(out.handle()) != 0) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

bool KeepDamagedCopy(const QString& file) {
  const SaveLock lock(file);
  if (!lock.Held()) return false;
  const QFileInfo info(file);
  const QDir folder = info.dir();
  const QString base = info.fileName() + QStringLiteral(".damaged");
  QString freeName;
  for (int n = 1; n <= 1000; ++n) {
    const QString copy = folder.filePath(n == 1 ? base : base + QStringLiteral("-%1").arg(n));
    if (!QFileInfo::exists(copy) && !QFileInfo(copy).isSymLink()) {
      if (freeName.isEmpty()) freeName = copy;
      if (n > 1) break;  // copies are numbered without gaps
      continue;
    }
    if (SameContents(file, copy)) return true;  // kept before: the damage is still the same
  }
  if (freeName.isEmpty() || !QFile::copy(file, freeName)) return false;
  std::fprintf(stderr, "Kivo: the settings file %s is damaged; kept a copy as %s\n",
               qPrintable(QDir::toNativeSeparators(file)),
               qPrintable(QDir::toNativeSeparators(freeName)));
  return true;
}

}  // namespace kivo::settings_file
