#include "qt_canvas.h"

#include <QFontMetrics>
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

QtCanvas::QtCanvas(QSize size) : image_(size.expandedTo({1, 1}), QImage::Format_RGB32), font_(DefaultFont()) {
  image_.fill(Qt::black);
  image_.setDotsPerMeterX(kDotsPerMeter);
  image_.setDotsPerMeterY(kDotsPerMeter);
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
  known_.clear();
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
  const auto area = [](const QRect& q) { return static_cast<long long>(q.width()) * q.height(); };
  const std::size_t recent = std::min<std::size_t>(changes_.size(), 8);
  for (std::size_t i = changes_.size() - recent; i < changes_.size(); ++i) {
    QRect& c = changes_[i];
    const long long covered = area(c) + area(r) - area(c & r);
    const QRect both = c | r;
    if (area(both) - covered <= kExtraPixels) {
      c = both;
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

bool QtCanvas::Holds(QRect area, std::uint64_t content) const {
  for (const Known& k : known_) {
    if (k.Content == content && k.Area == area) return true;
  }
  return false;
}

QRegion QtCanvas::NotHolding(QRect area, QRgb colour) const {
  bool partly = false;
  for (const Known& k : known_) {
    if (k.Content != colour || !k.Area.intersects(area)) continue;
    if (k.Area.contains(area)) return {};
    partly = true;
  }
  if (!partly) return area;
  QRegion rest(area);
  for (const Known& k : known_) {
    if (k.Content == colour && k.Area.intersects(area)) rest -= k.Area;
  }
  return rest;
}

void QtCanvas::Painted(QRect area, std::uint64_t content) {
  // Same-coloured solid areas stay true where they overlap the new one. Other solid areas keep
  // the parts outside it (a ball on the centre line leaves the line's ends known); a text cell
  // that is overlapped is no longer known.
  const bool solid = content <= 0xFFFFFFFFu;
  std::size_t kept = 0;
  std::vector<Known> parts;
  for (const Known& k : known_) {
    if (!k.Area.intersects(area) || (solid && k.Content == content)) {
      known_[kept++] = k;
      continue;
    }
    if (k.Content > 0xFFFFFFFFu) continue;
    const QRect& a = k.Area;
    const int top = std::max(a.top(), area.top());
    const int bottom = std::min(a.bottom(), area.bottom());
    if (a.top() < area.top()) parts.push_back({QRect(QPoint(a.left(), a.top()), QPoint(a.right(), area.top() - 1)), k.Content});
    if (a.bottom() > area.bottom()) parts.push_back({QRect(QPoint(a.left(), area.bottom() + 1), QPoint(a.right(), a.bottom())), k.Content});
    if (a.left() < area.left()) parts.push_back({QRect(QPoint(a.left(), top), QPoint(area.left() - 1, bottom)), k.Content});
    if (a.right() > area.right()) parts.push_back({QRect(QPoint(area.right() + 1, top), QPoint(a.right(), bottom)), k.Content});
  }
  known_.resize(kept);
  known_.insert(known_.end(), parts.begin(), parts.end());
  if (content != kUnknown) known_.push_back({area, content});
  constexpr std::size_t kMostKnown = 32;  // a still frame paints about 20 areas
  if (known_.size() > kMostKnown) {
    known_.erase(known_.begin(), known_.end() - static_cast<std::ptrdiff_t>(kMostKnown));
  }
}

void QtCanvas::SetFont(const QFont& font) {
  if (font.family() != font_.family()) fontName_.clear();
  if (font == font_ && font.family() == font_.family()) return;
  font_ = font;
  metrics_.reset();
  cells_.clear();
  advances_.clear();
}

const QFontMetrics& QtCanvas::Metrics() {
  if (!metrics_) metrics_.emplace(font_, &image_);
  return *metrics_;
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
  const QRgb rgb = ToQColor(c).rgb();
  const QRect area(l, t, r - l, b - t);
  const QRegion rest = NotHolding(area, rgb);
  if (rest.isEmpty()) return;
  Painted(area, rgb);
  uchar* const bits = image_.bits();
  const auto stride = static_cast<std::size_t>(image_.bytesPerLine());
  // Most of a frame repaints pixels with the colour they already have (a still paddle's
  // column): only rows that differ are written and count as changed.
  for (const QRect& part : rest) {
    const int pl = part.left();
    const int pr = part.right() + 1;
    int first = -1;
    int last = -1;
    for (int y = part.top(); y <= part.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride);
      QRgb differs = 0;  // a branch-free test the compiler turns into vector code
      for (int x = pl; x < pr; ++x) differs |= line[x] ^ rgb;
      if (differs == 0) continue;
      std::fill(line + pl, line + pr, rgb);
      if (first < 0) first = y;
      last = y;
    }
    if (first >= 0) Changed(QRect(pl, first, pr - pl, last - first + 1));
  }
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
    Painted(QRect(l, t, r - l, b - t) & image_.rect(), kUnknown);
  }
  penX_ = x;
  penY_ = y;
}

const QtCanvas::TextCell& QtCanvas::Cell(const QString& text) {
  const auto key = std::make_tuple(text, brush_, fontColor_);
  const auto found = cells_.find(key);
  if (found != cells_.end()) return found->second;
  if (cells_.size() >= 16) cells_.clear();  // a few scores at a time; never grows without end
  const QFontMetrics& fm = Metrics();
  TextCell cell;
  const QRect rect(0, 0, fm.horizontalAdvance(text), fm.height());
  // Glyphs may reach past their cell (overhangs); their ink box with a pixel of margin for
  // antialiased edges must lie inside it.
  const QRect glyphs =
      fm.tightBoundingRect(text).translated(0, fm.ascent()).adjusted(-1, -1, 1, 1);
  cell.Whole = !rect.isEmpty() && rect.contains(glyphs);
  cell.Id = nextCellId_++;
  if (cell.Whole) {
    cell.Pixels = QImage(rect.size(), QImage::Format_RGB32);
    cell.Pixels.setDotsPerMeterX(image_.dotsPerMeterX());
    cell.Pixels.setDotsPerMeterY(image_.dotsPerMeterY());
    cell.Pixels.fill(ToQColor(brush_));
    QPainter p(&cell.Pixels);
    p.setFont(font_);
    p.setPen(ToQColor(fontColor_));
    p.drawText(0, fm.ascent(), text);
  }
  return cells_.emplace(key, std::move(cell)).first->second;
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  const QString s = QString::fromStdString(text);
  const TextCell& cell = Cell(s);
  if (cell.Whole) {
    // The same pixels as drawing the text here, copied from the cell rendered before.
    const QRect target = QRect(QPoint(x, y), cell.Pixels.size()) & image_.rect();
    ++textCellCopies_;
    if (target.isEmpty()) return;
    // A cell cut by the image's edge is not the whole cell: it is painted, never known.
    const bool whole = target.size() == cell.Pixels.size();
    if (whole && Holds(target, cell.Id)) return;
    Painted(target, whole ? cell.Id : kUnknown);
    const auto rowBytes = static_cast<std::size_t>(target.width()) * 4;
    uchar* const bits = image_.bits();
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine());
    int first = -1;
    int last = -1;
    for (int row = target.top(); row <= target.bottom(); ++row) {
      const uchar* from = cell.Pixels.constScanLine(row - y) + (target.left() - x) * 4;
      uchar* to = bits + static_cast<std::size_t>(row) * stride +
                  static_cast<std::size_t>(target.left()) * 4;
      if (std::memcmp(to, from, rowBytes) == 0) continue;
      std::memcpy(to, from, rowBytes);
      if (first < 0) first = row;
      last = row;
    }
    if (first >= 0) Changed(QRect(target.left(), first, target.width(), last - first + 1));
    return;
  }
  const QFontMetrics& fm = Metrics();
  Fill(x, y, x + fm.horizontalAdvance(s), y + fm.height(), brush_);
  QPainter p(&image_);
  p.setFont(font_);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + fm.ascent(), s);
  const QRect glyphs = fm.boundingRect(s).translated(x, y + fm.ascent()).adjusted(-1, -1, 1, 1);
  Changed(glyphs);
  Painted(glyphs & image_.rect(), kUnknown);
}

int QtCanvas::TextWidth(const std::string& text) {
  const auto found = advances_.find(text);
  if (found != advances_.end()) return found->second;
  if (advances_.size() >= 16) advances_.clear();
  const int width = Metrics().horizontalAdvance(QString::fromStdString(text));
  advances_.emplace(text, width);
  return width;
}

}  // namespace kivo
