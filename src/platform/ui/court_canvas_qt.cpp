#include "court_canvas_qt.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <limits>

namespace kivo {

namespace {

constexpr int kDpi = 96;
constexpr int kDotsPerMeter = 3780;  // 96 dots per inch

QFont DefaultFont() {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);
  f.setStrikeOut(false);
  return f;
}

}  // namespace

QColor ToQColor(TColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

TColor FromQRgb(QRgb rgb) {
  return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
             static_cast<std::uint8_t>(qBlue(rgb)));
}

QtCanvas::QtCanvas(QSize size)
    : image_(size.expandedTo({1, 1}), QImage::Format_RGB32),
      font_(DefaultFont()),
      text_(font_, image_) {
  image_.fill(Qt::black);
  image_.setDotsPerMeterX(kDotsPerMeter);
  image_.setDotsPerMeterY(kDotsPerMeter);
  rowSerial_.assign(static_cast<std::size_t>(image_.height()), 0);
  blockSerial_.assign(static_cast<std::size_t>(image_.height()) / kBlockRows + 1, 0);
}

QImage& QtCanvas::WritableImage() {
  ForgetPixels();
  return image_;
}

void QtCanvas::ForgetPixels() {
  ++serial_;
  rowSerial_.assign(static_cast<std::size_t>(image_.height()), serial_);
  blockSerial_.assign(static_cast<std::size_t>(image_.height()) / kBlockRows + 1, serial_);
  memos_ = {};
  textMemos_ = {};
}

void QtCanvas::Wrote(int first, int last, std::uint64_t serial) {
  first = std::max(first, 0);
  last = std::min(last, image_.height() - 1);
  for (int y = first; y <= last; ++y) Stamp(y, serial);
}

std::uint64_t QtCanvas::Remembered(QRect area, std::uint64_t content) const {
  for (const Memo& m : memos_) {
    if (m.Content == content && m.Area == area) return m.Serial;
  }
  return 0;
}

void QtCanvas::Remember(QRect area, std::uint64_t content, std::uint64_t serial) {
  for (Memo& m : memos_) {
    if (m.Content == content && m.Area == area) {
      m.Serial = serial;
      return;
    }
  }
  memos_[nextMemo_] = {area, content, serial};
  nextMemo_ = (nextMemo_ + 1) % memos_.size();
}

void QtCanvas::Resize(QSize size) {
  size = size.expandedTo({1, 1});
  if (size == image_.size()) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::black);
  next.setDotsPerMeterX(kDotsPerMeter);
  next.setDotsPerMeterY(kDotsPerMeter);
  {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  allChanged_ = true;
  ForgetPixels();
}

TColor QtCanvas::Pixel(int x, int y) const {
  if (!image_.rect().contains(x, y)) return kBlack;
  return FromQRgb(image_.pixel(x, y));
}

void QtCanvas::Changed(QRect r) {
  r &= image_.rect();
  if (r.isEmpty() || allChanged_) return;
  // A repeat of the last rectangle (the same square painted twice in a row) adds nothing.
  // A rectangle joins a recent one when their bounding rectangle adds few pixels that neither
  // covers (the trail's squares, a moving paddle's band and sprite): each rectangle of the
  // region costs a copy call and a request to the display, worth about a thousand pixels.
  constexpr long long kExtraPixels = 1024;
  // Edges as plain numbers (right and bottom excluded): this runs for every changed span.
  const int rl = r.x(), rt = r.y(), rr = rl + r.width(), rb = rt + r.height();
  const long long rArea = static_cast<long long>(r.width()) * r.height();
  const std::size_t recent = std::min<std::size_t>(changes_.size(), 8);
  for (std::size_t i = changes_.size() - recent; i < changes_.size(); ++i) {
    QRect& c = changes_[i];
    const int cl = c.x(), ct = c.y(), cr = cl + c.width(), cb = ct + c.height();
    const long long common =
        static_cast<long long>(std::max(0, std::min(cr, rr) - std::max(cl, rl))) *
        std::max(0, std::min(cb, rb) - std::max(ct, rt));
    const long long covered = static_cast<long long>(c.width()) * c.height() + rArea - common;
    const int bl = std::min(cl, rl), bt = std::min(ct, rt);
    const int br = std::max(cr, rr), bb = std::max(cb, rb);
    if (static_cast<long long>(br - bl) * (bb - bt) - covered <= kExtraPixels) {
      c = QRect(bl, bt, br - bl, bb - bt);
      return;
    }
  }
  // Left untaken for long (no screen copy asked for), the list would only grow: past a few
  // frames' worth it becomes the one rectangle around all of them.
  constexpr std::size_t kMostRects = 256;
  if (changes_.size() >= kMostRects) {
    QRect all = r;
    for (const QRect& c : changes_) all |= c;
    changes_.assign(1, all);
    return;
  }
  changes_.push_back(r);
}

QRegion QtCanvas::TakeChanges() {
  QRegion region;
  if (allChanged_) {
    region = image_.rect();
  } else {
    for (const QRect& r : changes_) region += r;
  }
  changes_.clear();
  allChanged_ = false;
  return region;
}

void QtCanvas::SetFont(const QFont& font) {
  if (font.family() != font_.family()) fontName_.clear();
  if (font == font_ && font.family() == font_.family()) return;
  font_ = font;
  text_.SetFont(font);
  textMemos_ = {};
}

void QtCanvas::ResetFont() { SetFont(DefaultFont()); }

void QtCanvas::SetFontSize(int points) {
  // Points to pixels at 96 dpi, rounded to the nearest pixel (30 points -> 40 pixels).
  const int pixels = std::max(1, (points * kDpi + 36) / 72);
  if (font_.pixelSize() == pixels) return;
  QFont f = font_;
  f.setPixelSize(pixels);
  SetFont(f);
}

void QtCanvas::SetFontName(const std::string& name) {
  if (name == fontName_) return;
  fontName_ = name;
  QFont f = font_;
  f.setFamily(QString::fromStdString(name));
  SetFont(f);
}

void QtCanvas::Fill(int l, int t, int r, int b, TColor c) {
  // Clip first so that huge or far-away rectangles cost nothing and never overflow QRect.
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, image_.width());
  b = std::min(b, image_.height());
  if (r <= l || b <= t) return;
  const QRgb rgb = qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                        static_cast<int>((c >> 16) & 0xFF));
  const QRect area(l, t, r - l, b - t);
  const bool tall = area.height() >= kMemoRows;
  const std::uint64_t since = tall ? Remembered(area, rgb) : 0;
  const std::uint64_t op = ++serial_;
  uchar* const bits = image_.bits();
  const auto stride = static_cast<std::size_t>(image_.bytesPerLine());
  // Most of a frame repaints pixels with the colour they already have (a still paddle's
  // column, the centre line, the court behind an unchanged score): only the part of each row
  // from its first to its last differing pixel is written, and rows with the same such span
  // one under another count as one changed rectangle. Clearing the court at a serve then
  // changes the centre line's columns, the scores and the ball's squares, not the whole court.
  int runLeft = 0;
  int runRight = 0;
  int runTop = -1;
  int runBottom = -1;
  const auto endRun = [&] {
    if (runTop >= 0) Changed(QRect(runLeft, runTop, runRight - runLeft, runBottom - runTop + 1));
    runTop = -1;
  };
  for (int y = t; y < b; ++y) {
    if (since != 0) {
      y = NextWrittenSince(y, b, since);
      if (y == b) break;
    }
    auto* line = reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride);
    int from = l;
    // A row whose first pixel already differs (a trail square taking its next shade) needs no
    // test of the rest; otherwise a branch-free test, which the compiler turns into vector
    // code, passes over rows that hold the colour throughout.
    if (line[l] == rgb) {
      QRgb differs = 0;
      for (int x = l + 1; x < r; ++x) differs |= line[x] ^ rgb;
      if (differs == 0) continue;
      while (line[from] == rgb) ++from;
    }
    int to = r;
    while (line[to - 1] == rgb) --to;
    std::fill(line + from, line + to, rgb);
    Stamp(y, op);
    if (runTop >= 0 && from == runLeft && to == runRight && y == runBottom + 1) {
      runBottom = y;
    } else {
      endRun();
      runLeft = from;
      runRight = to;
      runTop = y;
      runBottom = y;
    }
  }
  endRun();
  if (tall) Remember(area, rgb, op);
}

void QtCanvas::FillRect(int l, int t, int r, int b) { Fill(l, t, r, b, brush_); }

void QtCanvas::Rectangle(int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  Fill(l, t, r, b, brush_);
  const int w = std::max(1, penWidth_);
  const int lo = w / 2;
  const int hi = w - 1 - lo;
  // Frame lines on columns l and r-1, rows t and b-1, w pixels wide, centred on them.
  Fill(l - lo, t - lo, r + hi, t + hi + 1, pen_);
  Fill(l - lo, b - 1 - lo, r + hi, b + hi, pen_);
  Fill(l - lo, t - lo, l + hi + 1, b + hi, pen_);
  Fill(r - 1 - lo, t - lo, r + hi, b + hi, pen_);
}

void QtCanvas::Draw(int x, int y, const TBitmap& sprite) {
  // Far beyond the image the far edge would not fit an int; such a sprite shows nothing.
  const auto right = static_cast<long long>(x) + sprite.Width;
  const auto bottom = static_cast<long long>(y) + sprite.Height;
  if (right > std::numeric_limits<int>::max() || bottom > std::numeric_limits<int>::max()) return;
  Fill(x, y, static_cast<int>(right), static_cast<int>(bottom), sprite.Color);
}

void QtCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void QtCanvas::LineTo(int x, int y) {
  int w = std::max(1, penWidth_);
  const int lo = w / 2;
  const int hi = w - 1 - lo;
  if (x == penX_ || y == penY_) {
    // Straight lines (the only ones the court draws) are exact rectangles.
    const int l = std::min(x, penX_), r = std::max(x, penX_);
    const int t = std::min(y, penY_), b = std::max(y, penY_);
    if (w == 1) {
      // A one-pixel line leaves out its end point.
      if (x == penX_) {
        Fill(x, y > penY_ ? penY_ : y + 1, x + 1, y > penY_ ? y : penY_ + 1, pen_);
      } else {
        Fill(x > penX_ ? penX_ : x + 1, y, x > penX_ ? x : penX_ + 1, y + 1, pen_);
      }
    } else {
      Fill(l - lo, t - lo, r + hi + 1, b + hi + 1, pen_);
    }
  } else {
    QPainter p(&image_);
    QPen pen(ToQColor(pen_));
    pen.setWidth(w);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(penX_, penY_, x, y);
    // Far ends, clamped so that the arithmetic stays in range; the image clips the rest.
    constexpr int kFar = 1 << 24;
    w = std::min(w, kFar);
    const int l = std::clamp(std::min(x, penX_), -kFar, kFar) - w - 1;
    const int t = std::clamp(std::min(y, penY_), -kFar, kFar) - w - 1;
    const int r = std::clamp(std::max(x, penX_), -kFar, kFar) + w + 2;
    const int b = std::clamp(std::max(y, penY_), -kFar, kFar) + w + 2;
    Changed(QRect(l, t, r - l, b - t));
    Wrote(t, b, ++serial_);
  }
  penX_ = x;
  penY_ = y;
}

void QtCanvas::RememberText(int x, int y, const std::string& text, QRect box) {
  for (TextMemo& m : textMemos_) {
    if (m.X == x && m.Y == y) {
      m = {x, y, text, brush_, fontColor_, box, serial_};
      return;
    }
  }
  textMemos_[nextTextMemo_] = {x, y, text, brush_, fontColor_, box, serial_};
  nextTextMemo_ = (nextTextMemo_ + 1) % textMemos_.size();
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  for (const TextMemo& m : textMemos_) {
    if (m.Serial == 0 || m.X != x || m.Y != y) continue;
    if (m.Text == text && m.Brush == brush_ && m.FontColor == fontColor_ &&
        NextWrittenSince(m.Box.top(), m.Box.bottom() + 1, m.Serial) > m.Box.bottom()) {
      ++textCellCopies_;
      return;
    }
    break;
  }
  const QString s = QString::fromStdString(text);
  const TextCells::TextShape& shape = text_.ShapeOf(s);
  if (!shape.Box.isEmpty()) {
    // The text's pixels clipped to the image, as drawing it there would clip them.
    const QRect box = shape.Box.translated(x, y) & image_.rect();
    const QRect cell = shape.Cell.translated(x, y) & box;
    if (box.isEmpty()) return;
    // The same text painted on the same place before, with none of its rows written since,
    // is still there (and so is what surrounds it).
    const bool tall = box.height() >= kMemoRows;
    const auto stillThere = [&](std::uint64_t id) {
      const std::uint64_t since = Remembered(box, id);
      return since != 0 && NextWrittenSince(box.top(), box.bottom() + 1, since) > box.bottom();
    };
    if (tall && text_.AnyRendered(s, brush_, fontColor_, stillThere)) {
      ++textCellCopies_;
      RememberText(x, y, text, box);
      return;
    }
    if (const std::optional<QRgb> around = ColourAround(image_, box, cell)) {
      // What drawing the text here paints, copied from the cell rendered before over the same
      // colour around it.
      const TextCells::Rendered& rendered = text_.Render(s, brush_, fontColor_, *around);
      const QPoint origin = rendered.Shape.Box.topLeft() + QPoint(x, y);
      ++textCellCopies_;
      const std::uint64_t op = ++serial_;
      const auto rowBytes = static_cast<std::size_t>(box.width()) * 4;
      uchar* const bits = image_.bits();
      const auto stride = static_cast<std::size_t>(image_.bytesPerLine());
      int first = -1;
      int last = -1;
      for (int row = box.top(); row <= box.bottom(); ++row) {
        const uchar* from = rendered.Pixels.constScanLine(row - origin.y()) +
                            static_cast<std::size_t>(box.left() - origin.x()) * 4;
        uchar* to = bits + static_cast<std::size_t>(row) * stride +
                    static_cast<std::size_t>(box.left()) * 4;
        if (std::memcmp(to, from, rowBytes) == 0) continue;
        std::memcpy(to, from, rowBytes);
        Stamp(row, op);
        if (first < 0) first = row;
        last = row;
      }
      if (first >= 0) Changed(QRect(box.left(), first, box.width(), last - first + 1));
      if (tall) Remember(box, rendered.Id, op);
      RememberText(x, y, text, box);
      return;
    }
  }
  const QFontMetrics& fm = text_.Metrics();
  Fill(x, y, x + fm.horizontalAdvance(s), y + fm.height(), brush_);
  QPainter p(&image_);
  p.setFont(font_);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + fm.ascent(), s);
  const QRect glyphs = fm.boundingRect(s).translated(x, y + fm.ascent()).adjusted(-1, -1, 1, 1);
  Changed(glyphs);
  // Rows the glyphs may have touched, with room to spare: a row missed here would be taken
  // for untouched by the next fill over it.
  Wrote(std::min(glyphs.top(), y) - 2, std::max(glyphs.bottom(), y + fm.height()) + 2, ++serial_);
}

int QtCanvas::TextWidth(const std::string& text) { return text_.Width(text); }

}  // namespace kivo
