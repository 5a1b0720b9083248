// Prints what a replay file paints, tick by tick, so that two builds (Linux and Windows) can be
// shown to read and paint the same file identically: replay_digest FILE.
//
// The first lines are the header, the tick count, the damage and the final score; then one line
// a tick, painted in order from the first:
//   TICK OPS PIXELS PLAIN LEFT:RIGHT TONES "COUNTDOWN"
// OPS is a digest of the canvas operations the painter made for that tick (each with its
// numbers and text): it depends on the file and the reader alone, so it must be the same on
// every system. PIXELS is a digest of the court's pixels after the tick, which also depends on
// the system's text rendering (the glyphs of the scores and the countdown). PLAIN is the same
// digest without the pixels that any text painted so far may have touched, bounded from the
// operations alone (the text's place, length and font size, generously): the same on every
// system, it shows that everything else on the court is painted pixel for pixel alike. All are
// FNV-1a, 64 bits, over little-endian numbers (pixels as 32-bit words), so that they do not
// depend on the compiler or Qt's hashing. With --png TICK OUT the court after that tick is also
// saved as a picture.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "court_canvas_qt.h"
#include "replay_reader.h"

namespace {

class Fnv {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      value_ = (value_ ^ p[i]) * 0x100000001b3ULL;
    }
  }
  void Number(std::int64_t v) {
    std::uint8_t le[8];
    for (int i = 0; i < 8; ++i)
      le[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
    Bytes(le, sizeof le);
  }
  // One pixel at a time, a word at a time: eight times fewer steps than its bytes.
  void Word(std::uint32_t v) { value_ = (value_ ^ v) * 0x100000001b3ULL; }
  void Text(const std::string& s) {
    Number(static_cast<std::int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  std::uint64_t Value() const { return value_; }
  void Reset() { value_ = kOffset; }

 private:
  static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;
  std::uint64_t value_ = kOffset;
};

// A QtCanvas that also folds every operation, by kind and arguments, into a digest.
class DigestCanvas final : public kivo::ICanvas {
 public:
  explicit DigestCanvas(kivo::QtCanvas& target) : target_(target) {}
  Fnv digest;

  void SetBrushColor(kivo::TColor c) override { Op(1, {c}), target_.SetBrushColor(c); }
  void SetPenColor(kivo::TColor c) override { Op(2, {c}), target_.SetPenColor(c); }
  void SetPenWidth(int w) override { Op(3, {w}), target_.SetPenWidth(w); }
  void ResetFont() override {
    Op(4, {});
    fontPoints_ = kDefaultPoints;
    target_.ResetFont();
  }
  void SetFontSize(int points) override {
    Op(5, {points});
    fontPoints_ = points;
    target_.SetFontSize(points);
  }
  void SetFontName(const std::string& name) override {
    Op(6, {});
    digest.Text(name);
    target_.SetFontName(name);
  }
  void SetFontColor(kivo::TColor c) override { Op(7, {c}), target_.SetFontColor(c); }
  void FillRect(int l, int t, int r, int b) override {
    Op(8, {l, t, r, b});
    target_.FillRect(l, t, r, b);
  }
  void Rectangle(int l, int t, int r, int b) override {
    Op(9, {l, t, r, b});
    target_.Rectangle(l, t, r, b);
  }
  void Draw(int x, int y, const kivo::TBitmap& s) override {
    Op(10, {x, y, s.Width, s.Height, s.Color});
    target_.Draw(x, y, s);
  }
  void MoveTo(int x, int y) override { Op(11, {x, y}), target_.MoveTo(x, y); }
  void LineTo(int x, int y) override { Op(12, {x, y}), target_.LineTo(x, y); }
  void TextOut(int x, int y, const std::string& text) override {
    Op(13, {x, y});
    digest.Text(text);
    target_.TextOut(x, y, text);
    // At 96 dpi a glyph is at most about twice its size in points wide and high.
    const int size = std::max(fontPoints_, kDefaultPoints) * 2 + 4;
    const auto chars = static_cast<int>(std::min<std::size_t>(text.size(), 1000));
    textCells.emplace_back(x - 4, y - 4, chars * size + 8, size + 8);
  }
  int TextWidth(const std::string& text) override { return target_.TextWidth(text); }

 private:
  void Op(int kind, std::initializer_list<std::int64_t> numbers) {
    digest.Number(kind);
    for (const std::int64_t n : numbers) digest.Number(n);
  }
  static constexpr int kDefaultPoints = 9;  // the fresh font's 11 pixels
  kivo::QtCanvas& target_;
  int fontPoints_ = kDefaultPoints;

 public:
  std::vector<QRect> textCells;  // every text painted so far, generously bounded
};

// Keeps no copies, so that painting in order paints each tick's own operations and nothing else.
class DigestCourt final : public kivo::IReplayCourt {
 public:
  DigestCourt() : canvas_(QSize(1, 1)), digest_(canvas_) {}
  kivo::ICanvas& Canvas() override { return digest_; }
  void Resize(int width, int height) override {
    digest_.digest.Number(100);
    digest_.digest.Number(width);
    digest_.digest.Number(height);
    canvas_.Resize(QSize(width, height));
  }
  std::uint64_t TakeOps() {
    const std::uint64_t v = digest_.digest.Value();
    digest_.digest.Reset();
    return v;
  }
  const QImage& Image() const { return canvas_.Image(); }
  // The digest of every pixel, or of those outside the text painted so far.
  std::uint64_t Pixels(bool withText) {
    const QImage& image = canvas_.Image();
    if (!withText) UpdateMask(image.size());
    Fnv f;
    f.Number(image.width());
    f.Number(image.height());
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if (!withText && textMask_[static_cast<std::size_t>(y) * maskSize_.width() + x]) continue;
        f.Word(row[x] & 0xFFFFFFu);
      }
    }
    return f.Value();
  }

 private:
  void UpdateMask(QSize size) {
    if (size != maskSize_) {
      maskSize_ = size;
      textMask_.assign(static_cast<std::size_t>(size.width()) * size.height(), 0);
      maskedCells_ = 0;  // every cell again, on the new size
    }
    const QRect court(QPoint(0, 0), size);
    for (; maskedCells_ < digest_.textCells.size(); ++maskedCells_) {
      const QRect cell = digest_.textCells[maskedCells_].intersected(court);
      for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
          textMask_[static_cast<std::size_t>(y) * size.width() + x] = 1;
        }
      }
    }
  }

  kivo::QtCanvas canvas_;
  DigestCanvas digest_;
  QSize maskSize_;
  std::vector<std::uint8_t> textMask_;
  std::size_t maskedCells_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bool png = argc == 5 && std::string(argv[2]) == "--png";
  if (argc != 2 && !png) {
    std::fprintf(stderr, "usage: replay_digest FILE [--png TICK OUT]\n");
    return 2;
  }
  const std::int64_t pngTick = png ? std::atoll(argv[3]) : -1;
#ifndef Q_OS_WIN
  // The court's text needs fonts, not a display. (Windows' offscreen platform finds no fonts:
  // there the tool runs on the system's own platform, as kivo.exe does.)
  qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QGuiApplication app(argc, argv);
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "replay_digest: cannot read %s\n", argv[1]);
    return 1;
  }
  const QByteArray data = file.readAll();
  std::vector<std::uint8_t> bytes(data.begin(), data.end());
  std::string error;
  const auto replay = kivo::ReplayReader::Open(std::move(bytes), error);
  if (!replay) {
    std::fprintf(stderr, "replay_digest: %s\n", error.c_str());
    return 1;
  }
  const kivo::ReplayHeader& h = replay->Header();
  std::printf("version %s mode %d level %d win %d size %dx%d start %lld\n",
              h.ProgramVersion.c_str(), static_cast<int>(h.Mode), h.Level, h.WinScore, h.Width,
              h.Height, static_cast<long long>(h.StartUtcMs));
  const kivo::ReplayScore final = replay->FinalScore();
  std::printf("ticks %lld final %d:%d points %zu damage \"%s\"\n",
              static_cast<long long>(replay->TickCount()), final.Left, final.Right,
              replay->Points().size(), replay->Damage().c_str());
  DigestCourt court;
  kivo::ReplayPainter painter(*replay, court);
  for (std::int64_t t = 0; t < replay->TickCount(); ++t) {
    painter.Show(t);
    const kivo::ReplayScore s = replay->ScoreAt(t);
    std::string tones;
    for (const kivo::ReplayTone& tone : replay->TonesAt(t)) {
      char one[32];
      std::snprintf(one, sizeof one, "%d/%d,", tone.Frequency, tone.Duration);
      tones.append(one);
    }
    std::printf("%lld %016llx %016llx %016llx %d:%d %s \"%s\"\n", static_cast<long long>(t),
                static_cast<unsigned long long>(court.TakeOps()),
                static_cast<unsigned long long>(court.Pixels(true)),
                static_cast<unsigned long long>(court.Pixels(false)), s.Left, s.Right,
                tones.empty() ? "-" : tones.c_str(), replay->CountdownAt(t).c_str());
    if (t == pngTick && !court.Image().save(QString::fromLocal8Bit(argv[4]), "PNG")) {
      std::fprintf(stderr, "replay_digest: cannot write %s\n", argv[4]);
      return 1;
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
