// Text as the court's canvas paints it (a cell of TextWidth x font height filled with the brush
// colour, the glyphs antialiased over it), measured and rendered once for the current font and
// copied afterwards: the scores are painted every tick with the same few texts.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "canvas.h"

namespace kivo {

class TextCells {
 public:
  // Where a text's pixels lie relative to its position: `Cell` (filled with the brush) and `Box`,
  // the cell and every pixel the glyphs may touch. An empty box means the text cannot be copied
  // (no advance, glyphs reaching far outside the cell): it is drawn in place.
  struct TextShape {
    QRect Cell;
    QRect Box;
  };
  // The box's pixels. Glyphs that reach out of the cell (the overhang of a "4", the last digit
  // of "12") are blended with what the image holds there; they were rendered over the one colour
  // `around`, so the copy is faithful wherever the image holds that colour around the cell.
  // `Id` tells cells apart (it is above any colour).
  struct Rendered {
    TextShape Shape;
    QImage Pixels;
    std::uint64_t Id = 0;
  };

  // `device` gives the dots per inch that text is measured and rendered at.
  TextCells(const QFont& font, const QImage& device) : font_(font), device_(device) {}

  // A new font forgets everything kept for the old one.
  void SetFont(const QFont& font);
  const QFontMetrics& Metrics();
  const TextShape& ShapeOf(const QString& text);
  const Rendered& Render(const QString& text, TColor brush, TColor fontColor, QRgb around);
  int Width(const std::string& text);

  // Whether `pred` holds for the id of a kept rendering of `text` in these colours.
  template <class Pred>
  bool AnyRendered(const QString& text, TColor brush, TColor fontColor, Pred pred) const {
    for (auto it = rendered_.lower_bound({text, brush, fontColor, 0});
         it != rendered_.end() && std::get<0>(it->first) == text &&
         std::get<1>(it->first) == brush && std::get<2>(it->first) == fontColor;
         ++it) {
      if (pred(it->second.Id)) return true;
    }
    return false;
  }

 private:
  QFont font_;
  const QImage& device_;
  // Each kept for a few texts at a time and cleared when full, so it never grows without end.
  std::optional<QFontMetrics> metrics_;
  std::map<std::tuple<QString, TColor, TColor, QRgb>, Rendered> rendered_;
  std::map<std::string, int> widths_;
  std::map<QString, TextShape> shapes_;
  std::uint64_t nextId_ = std::uint64_t{1} << 32;
};

// The one colour of every pixel of `box` outside `cell` (0 when there is none), or nothing when
// they differ.
std::optional<QRgb> ColourAround(const QImage& image, QRect box, QRect cell);

}  // namespace kivo
