// The settings file: the program's key on Linux, in the form QSettings gave it, so that files
// written before keep loading the same:
//
//   [General]             the one section (any case); values before any header belong to it
//   winscore=12           name=value, one value a line, "\n" or "\r\n"
//   speed=-75
//
//   value text (spaces around it ignored, "..." quotes removed)   reads as
//   -2147483648..4294967295 in decimal                            that 32-bit number (above
//                                                                 2^31-1 the same 32 bits)
//   whole numbers beyond that                                     data longer than 4 bytes
//   "..." around anything else, with \\ \" and \xHH (two hex     a text (the bytes between
//   digits) as the only escapes                                   the quotes, UTF-8)
//   anything else: unquoted text, empty, fraction, hex, a list    another data type
//   ("1, 2"), @Variant(...), @ByteArray(...), a quoted text
//   with another escape or a bare quote inside
//
// Texts are written quoted, with backslash, quote and control bytes escaped:
//   lastaddress1="192.0.2.5:2323"
//
// Damage is whatever a rewrite would not keep: lines that are no value, values that are
// neither a 32-bit number nor a text, values in another section, an earlier line of a value given
// twice, lines with NUL bytes, and a file larger than kLargestFile (then nothing of it is read: it
// starts afresh). Blank lines, comments (";" or "#") and the section header are kept; a UTF-8
// byte-order mark is accepted and dropped. Before the first rewrite of a damaged file a copy is
// kept beside it (Kivo.conf.damaged, or .damaged-2, -3, ... when that name holds something else),
// once for each damaged content, and standard error says where.
//
// Writing: the new file is written beside the file (beside a symbolic link's target: the link
// stays) with the old file's permissions, reaches the disk, and is renamed over the old one
// (QSaveFile). A save killed part-way leaves the old file and nothing else. A save that meets
// another process's save in progress is refused, never made to wait.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace kivo::settings_file {

// Larger files are damaged. The game writes thirteen numbers and five short texts, a few
// hundred bytes; a file a
// hundred times that size is not one it wrote, and its reading must not hold the game up
// (2 ms of processor time for a 64 KiB file here, where 1 MiB took 60 ms).
inline constexpr qint64 kLargestFile = qint64{64} * 1024;

enum class Kind { Number, Text, TooLong, OtherType };

struct Value {
  Kind kind = Kind::Number;
  std::int32_t number = 0;
  QByteArray text;  // Kind::Text: the text, unescaped
};

// One reading of the file.
struct Contents {
  // What a rewrite keeps, in order: a value's line by its name (its text is made from the
  // number or the text), any other line (blank, comment, the section header) as it stands.
  struct Line {
    QByteArray name;
    QByteArray text;
  };
  struct Entry {
    Value value;
    qsizetype line = -1;  // its line among `lines`; -1 when a rewrite drops it
  };
  std::vector<Line> lines;
  QHash<QByteArray, Entry> values;  // by name, as reads see them
  bool damaged = false;
};

Contents Parse(const QByteArray& text);
// Makes `contents` what a rewrite with `changes` (numbers or texts) stores: the kept lines with
// the changed values in their places, new names at the end, no damage.
void Apply(Contents& contents, const std::vector<std::pair<QByteArray, Value>>& changes);
// The file's text for `contents`.
QByteArray Text(const Contents& contents);

// Which file a path's contents are in: the path itself or, for a symbolic link, its final
// target (which need not exist yet). Empty for a loop of links.
QString FileBehind(const QString& path);

// A file as found on disk; a different one (or the same one changed) compares unequal.
struct Identity {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const Identity&) const = default;
};

enum class ReadResult { Read, Missing, Unreachable };
// Reads the regular file `file` (FileBehind's answer) into `contents`: Missing when there is
// none, Unreachable when something else is in its place or it cannot be read.
ReadResult Read(const QString& file, Contents& contents, Identity& identity);
Identity IdentityOf(const QString& file);

// Whether the file and its folder take a write: no write permission (for root too: a file or
// folder without any write bit counts as read-only) refuses it.
bool Writable(const QString& file);

// Puts `bytes` in place of `file` as one unit (see above); false when refused, with the old
// file untouched. The file's folder must exist.
bool Replace(const QString& file, const QByteArray& bytes);

// Keeps a copy of the damaged `file` beside it unless one with the same contents is there;
// false when no copy could be made.
bool KeepDamagedCopy(const QString& file);

}  // namespace kivo::settings_file
