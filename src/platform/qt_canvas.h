// The court's canvas over a persistent QImage, with the window canvas semantics the court
// relies on (see core/canvas.h). Pixel rules, all without antialiasing except text:
//
//   FillRect(l,t,r,b)        QRect(l, t, r-l, b-t), nothing when empty
//   Rectangle, pen w <= 1    interior and a one-pixel frame on columns l, r-1 and rows t, b-1
//   Rectangle, pen w > 1     interior, then a frame w wide centred on those columns and rows
//   line, pen w              centred on the path: a vertical line at x covers x-w/2 .. x+w/2
//                            (318..322 for w = 5 at x = 320) and runs w/2 past both ends
//   TextOut                  cell of TextWidth x font height filled with the brush colour
//
// Font sizes are points at 96 dots per inch (30 points = 40 pixels).
//
// The canvas remembers where it painted: every operation adds the rectangle it may have changed
// (clipped to the image) to the changes that TakeChanges hands over, so the screen copy of the
// court needs to refresh only those. Solid fills and text cells write only the rows that differ
// and record the rows they wrote (and skip areas known to hold what they paint, see known_); text drawn in place records its cell and the glyphs' bounding
// box with a pixel of margin for antialiasing; a diagonal line adds its pen width on every side;
// a resize changes everything.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "canvas.h"

namespace kivo {

QColor ToQColor(TColor c);
TColor FromQRgb(QRgb rgb);

class QtCanvas final : public ICanvas {
 public:
  explicit QtCanvas(QSize size = {1, 1});

  // Writing through the non-const image makes the canvas forget what it knows of its pixels.
  QImage& Image() {
    known_.clear();
    return image_;
  }
  const QImage& Image() const { return image_; }
  // New size; the pixels that still fit are kept, new ones are black.
  void Resize(QSize size);
  TColor Pixel(int x, int y) const;
  // The area painted since the previous call (empty when nothing was), and forgets it.
  QRegion TakeChanges();

  void SetBrushColor(TColor c) override { brush_ = c; }
  void SetPenColor(TColor c) override { pen_ = c; }
  void SetPenWidth(int w) override { penWidth_ = w; }
  void ResetFont() override;
  void SetFontSize(int points) override;
  void SetFontName(const std::string& name) override;
  void SetFontColor(TColor c) override { fontColor_ = c; }

  void FillRect(int l, int t, int r, int b) override;
  void Rectangle(int l, int t, int r, int b) override;
  void Draw(int x, int y, const TBitmap& sprite) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;

  TColor BrushColor() const { return brush_; }
  TColor PenColor() const { return pen_; }
  int PenWidth() const { return penWidth_; }
  const QFont& Font() const { return font_; }
  // How many TextOut calls were served by copying a kept text cell.
  int TextCellCopies() const { return textCellCopies_; }

 private:
  // A text cell as TextOut paints it: the cell filled with the brush and the glyphs drawn on
  // it. `Whole` says the glyphs stay inside the cell, so copying the cell paints exactly what
  // drawing the text there would.
  struct TextCell {
    QImage Pixels;
    bool Whole = false;
    std::uint64_t Id = 0;
  };

  // What an area of the image is known to hold: one colour (Content = the pixel value) or a
  // text cell (Content = the cell's id, above any 32-bit pixel value).
  struct Known {
    QRect Area;
    std::uint64_t Content;
  };

  void Fill(int l, int t, int r, int b, TColor c);
  void Changed(QRect r);
  // True when `area` is known to hold the text cell `content` already.
  bool Holds(QRect area, std::uint64_t content) const;
  // The part of `area` not known to hold `colour` already.
  QRegion NotHolding(QRect area, QRgb colour) const;
  // After `area` was painted with `content` (or, for kUnknown, with anything).
  void Painted(QRect area, std::uint64_t content);
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  void SetFont(const QFont& font);
  const QFontMetrics& Metrics();
  const TextCell& Cell(const QString& text);

  QImage image_;
  TColor brush_ = kWhite;
  TColor pen_ = kBlack;
  int penWidth_ = 1;
  TColor fontColor_ = kBlack;
  QFont font_;
  int penX_ = 0;
  int penY_ = 0;
  std::vector<QRect> changes_;
  bool allChanged_ = false;
  // The scores are painted every tick with the same few texts: their metrics and rendered
  // cells are kept for the current font and forgotten when the font changes.
  std::optional<QFontMetrics> metrics_;
  std::map<std::tuple<QString, TColor, TColor>, TextCell> cells_;
  std::map<std::string, int> advances_;
  std::string fontName_;  // the name last set, while the font still has it
  int textCellCopies_ = 0;
  std::uint64_t nextCellId_ = std::uint64_t{1} << 32;
  // Areas painted earlier whose pixels nothing has touched since. Repainting such an area with
  // what it holds (a still paddle's bands, the untouched centre line, an unchanged score) is
  // skipped without reading the image: on a court the game window hides, a frame then costs
  // next to nothing.
  std::vector<Known> known_;
};

}  // namespace kivo
