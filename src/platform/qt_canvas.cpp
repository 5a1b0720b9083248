#include "qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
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
}

TColor QtCanvas::Pixel(int x, int y) const {
  if (!image_.rect().contains(x, y)) return kBlack;
  return FromQRgb(image_.pixel(x, y));
}

void QtCanvas::ResetFont() { font_ = DefaultFont(); }

void QtCanvas::SetFontSize(int points) {
  // Points to pixels at 96 dpi, rounded to the nearest pixel (30 points -> 40 pixels).
  const int pixels = (points * kDpi + 36) / 72;
  font_.setPixelSize(std::max(1, pixels));
}

void QtCanvas::SetFontName(const std::string& name) {
  font_.setFamily(QString::fromStdString(name));
}

void QtCanvas::Fill(int l, int t, int r, int b, TColor c) {
  // Clip first so that huge or far-away rectangles cost nothing and never overflow QRect.
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, image_.width());
  b = std::min(b, image_.height());
  if (r <= l || b <= t) return;
  const QRgb rgb = ToQColor(c).rgb();
  for (int y = t; y < b; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::fill(line + l, line + r, rgb);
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
  const int w = std::max(1, penWidth_);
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
  }
  penX_ = x;
  penY_ = y;
}

void QtCanvas::TextOut(int x, int y, const std::string& text) {
  const QString s = QString::fromStdString(text);
  const QFontMetrics fm(font_, &image_);
  Fill(x, y, x + fm.horizontalAdvance(s), y + fm.height(), brush_);
  QPainter p(&image_);
  p.setFont(font_);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + fm.ascent(), s);
}

int QtCanvas::TextWidth(const std::string& text) {
  const QFontMetrics fm(font_, &image_);
  return fm.horizontalAdvance(QString::fromStdString(text));
}

}  // namespace kivo
