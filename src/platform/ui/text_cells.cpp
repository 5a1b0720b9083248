/*
 * Measures texts and renders them into small images, keeping the results in maps so that a
 * repeated text costs a lookup. Render takes its geometry from ShapeOf, which measures with
 * Metrics; ColourAround finds the single surrounding colour that a rendering can be based on. A
 * full map is cleared whole, so a returned reference holds only until a later call or SetFont
 * clears that map.
 */
#include "text_cells.h"

#include <QPainter>

#include "court_canvas_qt.h"

namespace kivo {

namespace {
constexpr std::size_t kKept = 16;
}  // namespace

void TextCells::SetFont(const QFont& font) {
  font_ = font;
  metrics_.reset();
  // nextId_ keeps counting, so a rendering in the new font never gets an old one's id.
  rendered_.clear();
  widths_.clear();
  shapes_.clear();
}

const QFontMetrics& TextCells::Metrics() {
  if (!metrics_) metrics_.emplace(font_, &device_);
  return *metrics_;
}

const TextCells::TextShape& TextCells::ShapeOf(const QString& text) {
  const auto found = shapes_.find(text);
  if (found != shapes_.end()) return found->second;
  if (shapes_.size() >= kKept) shapes_.clear();
  const QFontMetrics& fm = Metrics();
  TextShape shape;
  shape.Cell = QRect(0, 0, fm.horizontalAdvance(text), fm.height());
  // The glyphs' ink box with a pixel of margin for antialiased edges.
  const QRect glyphs = fm.tightBoundingRect(text).translated(0, fm.ascent()).adjusted(-1, -1, 1, 1);
  shape.Box = shape.Cell | glyphs;
  // Glyphs reaching far out of their cell (an unusual font) are drawn in place instead.
  const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
  // A 6 x 13 cell covers 78 pixels: a box of 156 is kept, a larger one given up.
  if (shape.Cell.isEmpty() || area(shape.Box) > 2 * area(shape.Cell)) shape.Box = QRect();
  return shapes_.emplace(text, shape).first->second;
}

const TextCells::Rendered& TextCells::Render(const QString& text, TColor brush, TColor fontColor,
                                             QRgb around) {
  const auto key = std::make_tuple(text, brush, fontColor, around);
  const auto found = rendered_.find(key);
  if (found != rendered_.end()) return found->second;
  if (rendered_.size() >= kKept) rendered_.clear();
  Rendered cell;
  // Copied, because the rendering can outlive the entry in shapes_.
  cell.Shape = ShapeOf(text);
  cell.Id = nextId_++;
  const QRect& box = cell.Shape.Box;
  // The text needs a non-empty Box here: an empty one gives a null image, which cannot be painted
  // on.
  cell.Pixels = QImage(box.size(), QImage::Format_RGB32);
  cell.Pixels.setDotsPerMeterX(device_.dotsPerMeterX());
  cell.Pixels.setDotsPerMeterY(device_.dotsPerMeterY());
  cell.Pixels.fill(around);
  QPainter p(&cell.Pixels);
  // Box coordinates become image coordinates: with a box starting at (-1, -1), the cell starts at
  // (1, 1) and the baseline lies at ascent + 1.
  p.fillRect(cell.Shape.Cell.translated(-box.topLeft()), ToQColor(brush));
  p.setFont(font_);
  p.setPen(ToQColor(fontColor));
  p.drawText(-box.left(), Metrics().ascent() - box.top(), text);
  p.end();
  return rendered_.emplace(key, std::move(cell)).first->second;
}

int TextCells::Width(const std::string& text) {
  const auto found = widths_.find(text);
  if (found != widths_.end()) return found->second;
  if (widths_.size() >= kKept) widths_.clear();
  const int width = Metrics().horizontalAdvance(QString::fromStdString(text));
  widths_.emplace(text, width);
  return width;
}

// `box` must lie inside the image, whose pixels are read as 32 bits each. The scan stops at the
// first pixel that differs.
std::optional<QRgb> ColourAround(const QImage& image, QRect box, QRect cell) {
  std::optional<QRgb> colour;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const bool cellRow = y >= cell.top() && y <= cell.bottom();
    for (int x = box.left(); x <= box.right(); ++x) {
      if (cellRow && x == cell.left() && cell.width() > 0) {
        // The loop's ++x then goes on just right of the cell. This relies on the cell's left
        // column lying within `box`, as it does in ShapeOf's union.
        x = cell.right();  // the cell's own pixels are painted over whatever they hold
        continue;
      }
      if (!colour) colour = line[x];
      if (line[x] != *colour) return std::nullopt;
    }
  }
  return colour.value_or(0);
}

}  // namespace kivo
