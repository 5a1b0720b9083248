#include "settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

namespace kivo::settings_file {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kChunk = 64 * 1024;

QByteArrayView Trimmed(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.sliced(begin, end - begin);
}

Value ValueOf(QByteArrayView text) {
  if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) {
    text = text.sliced(1, text.size() - 2);
  }
  const bool negative = text.startsWith('-');
  const QByteArrayView digits = text.sliced(negative ? 1 : 0);
  if (digits.isEmpty()) return {Kind::OtherType, 0};
  std::uint64_t magnitude = 0;
  bool tooLong = false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return {Kind::OtherType, 0};
    if (magnitude > std::numeric_limits<std::uint32_t>::max()) {
      tooLong = true;  // keep looking: a later non-digit still makes it text
      continue;
    }
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : std::uint64_t{0xFFFFFFFF};
  if (tooLong || magnitude > limit) return {Kind::TooLong, 0};
  const std::uint32_t bits =
      negative ? static_cast<std::uint32_t>(0 - magnitude) : static_cast<std::uint32_t>(magnitude);
  return {Kind::Number, static_cast<std::int32_t>(bits)};
}

bool IsGeneral(QByteArrayView header) {
  return Trimmed(header.sliced(1, header.size() - 2)).compare("general", Qt::CaseInsensitive) == 0;
}

// Writes all of `bytes` to `fd`; false on any refusal (a full disk, a file-size limit).
bool WriteAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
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
  int release() { return std::exchange(fd_, -1); }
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

bool SameFile(int fd, const QByteArray& path) {
  struct stat a {};
  struct stat b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path.constData(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

QByteArray DraftOf(const QString& file) {
  return QFile::encodeName(file + QStringLiteral(".saving"));
}

// Takes the draft beside the file: a fresh, empty file of this process, locked. A draft left by
// a crashed save is taken over (removed and made anew); one that another process holds locked
// right now refuses the save.
int TakeDraft(const QByteArray& draft) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = ::open(draft.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool fresh = fd >= 0;
    if (!fresh) {
      if (errno != EEXIST) return -1;
      fd = ::open(draft.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) {
        if (errno == ENOENT) continue;
        return -1;
      }
    }
    Fd held(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return -1;
    // Between the open and the lock another save may have renamed this draft into place.
    if (!SameFile(fd, draft)) continue;
    if (fresh) return held.release();
    ::unlink(draft.constData());
  }
  return -1;
}

// Fills a draft with `fill` and renames it to `target`; with `keepExisting` an existing
// `target` is left alone and the call fails.
bool WriteThroughDraft(const QString& file, const QString& target,
                       const std::function<bool(int)>& fill, const struct stat* permissionsOf,
                       bool keepExisting) {
  const QByteArray draft = DraftOf(file);
  const Fd fd(TakeDraft(draft));
  if (!fd.valid()) return false;
  const QByteArray to = QFile::encodeName(target);
  bool ok = fill(fd.get());
  if (ok && permissionsOf != nullptr) ok = ::fchmod(fd.get(), permissionsOf->st_mode & 07777) == 0;
  // On the disk before the rename: otherwise a power cut right after a save can leave an empty
  // file on file systems that do not order the data before the rename (XFS), and a write error
  // that shows only at the flush (a full disk, an I/O error) would pass as a saved value.
  if (ok) ok = ::fdatasync(fd.get()) == 0;
  if (ok && keepExisting) {
    // link() fails rather than replace a file that appeared meanwhile.
    ok = ::link(draft.constData(), to.constData()) == 0;
    if (!ok && errno != EEXIST) {
      struct stat st {};
      ok = ::lstat(to.constData(), &st) != 0 && errno == ENOENT &&
           ::rename(draft.constData(), to.constData()) == 0;
    }
  } else if (ok) {
    ok = ::rename(draft.constData(), to.constData()) == 0;
  }
  if (SameFile(fd.get(), draft)) ::unlink(draft.constData());  // refused, or linked as a copy
  return ok;
}

// Whether the file open on `a` holds the same bytes as `path`.
bool SameContents(int a, const QByteArray& path) {
  const Fd b(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!b.valid()) return false;
  if (::lseek(a, 0, SEEK_SET) != 0) return false;
  QByteArray x;
  QByteArray y;
  for (;;) {
    if (!ReadUpTo(a, x, kChunk) || !ReadUpTo(b.get(), y, kChunk)) return false;
    if (x != y) return false;
    if (x.isEmpty()) return true;
  }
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
      c.damaged = c.damaged || entry.line >= 0 || entry.value.kind != Kind::Number ||
                  v.kind != Kind::Number;
      if (entry.line >= 0) {
        c.lines[static_cast<std::size_t>(entry.line)].name.clear();
        // No line read holds "\n": it marks the line that gave way.
        c.lines[static_cast<std::size_t>(entry.line)].text = QByteArrayLiteral("\n");
        dropped = true;
      }
      entry.value = v;
      entry.line = -1;
      if (v.kind == Kind::Number) {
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

void Apply(Contents& contents, const std::vector<std::pair<QByteArray, std::int32_t>>& changes) {
  Contents& c = contents;
  const bool hasHeader = std::any_of(c.lines.begin(), c.lines.end(), [](const Contents::Line& l) {
    return l.name.isEmpty() && l.text.startsWith('[');
  });
  if (!hasHeader) {
    c.lines.insert(c.lines.begin(), {{}, QByteArrayLiteral("[General]")});
    for (Contents::Entry& e : c.values) e.line += e.line >= 0 ? 1 : 0;
  }
  c.values.removeIf([](QHash<QByteArray, Contents::Entry>::iterator e) { return e->line < 0; });
  for (const auto& [name, number] : changes) {
    Contents::Entry& e = c.values[name];
    e.value = {Kind::Number, number};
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
      text += QByteArray::number(contents.values.value(l.name).value.number);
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
  struct stat old {};
  const bool exists = ::stat(QFile::encodeName(file).constData(), &old) == 0;
  return WriteThroughDraft(
      file, file, [&](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); },
      exists ? &old : nullptr, false);
}

bool KeepDamagedCopy(const QString& file) {
  const QByteArray path = QFile::encodeName(file);
  const Fd source(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!source.valid() || ::fstat(source.get(), &st) != 0) return false;

  const QFileInfo info(file);
  const QDir folder = info.dir();
  const QString base = info.fileName() + QStringLiteral(".damaged");
  QString freeName;
  for (int n = 1; n <= 1000; ++n) {
    const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
    const QString copy = folder.filePath(name);
    struct stat cst {};
    if (::lstat(QFile::encodeName(copy).constData(), &cst) != 0) {
      if (freeName.isEmpty()) freeName = copy;
      if (n > 1) break;  // copies are numbered without gaps
      continue;
    }
    if (cst.st_size == st.st_size && SameContents(source.get(), QFile::encodeName(copy))) {
      return true;  // kept before: the damage is still the same
    }
  }
  if (freeName.isEmpty()) return false;
  const auto copyAll = [&](int to) {
    if (::lseek(source.get(), 0, SEEK_SET) != 0) return false;
    QByteArray chunk;
    do {
      if (!ReadUpTo(source.get(), chunk, kChunk)) return false;
      if (!WriteAll(to, chunk.constData(), chunk.size())) return false;
    } while (!chunk.isEmpty());
    return true;
  };
  if (!WriteThroughDraft(file, freeName, copyAll, &st, true)) return false;
  std::fprintf(stderr, "Kivo: the settings file %s is damaged; kept a copy as %s\n",
               qPrintable(QDir::toNativeSeparators(file)),
               qPrintable(QDir::toNativeSeparators(freeName)));
  return true;
}

void RemoveOldDrafts(const QString& file) {
  const QFileInfo info(file);
  const QString name = info.fileName();
  static const QRegularExpression drafts(
      QStringLiteral("^\\.new-\\d+-\\d+(\\.lock|\\.new-\\d+-\\d+|\\.[A-Za-z0-9]{6})*$"));
  QDir folder = info.dir();
  for (const QString& entry : folder.entryList({name + QStringLiteral(".new-*")},
                                               QDir::Files | QDir::Hidden | QDir::System)) {
    if (drafts.match(QStringView(entry).sliced(name.size())).hasMatch()) folder.remove(entry);
  }
}

}  // namespace kivo::settings_file
