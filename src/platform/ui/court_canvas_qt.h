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
// court needs to refresh only those. Solid fills and text cells compare each row with what they
// would write and write and record only the rows that differ, so a frame that repaints what is
// already there changes nothing; text drawn in place records its cell and the glyphs' bounding
// box with a pixel of margin for antialiasing; a diagonal line adds its pen width on every side;
// a resize changes everything.
//
// Reading rows is what a still frame costs: the paddles' columns and the centre line are a
// cache line and often a page per row, cold after 10 ms. So the canvas also stamps every row
// with the serial number of the operation that last wrote it, and remembers its recent tall
// fills and text copies (area, content, serial). Painting the same content on the same area
// again reads only the rows written since; the rest still hold it. (Forgetting a memo whenever a
// change touches its area instead cost 2-3 times the CPU of a still frame in bench_tick: the
// ball on the centre line made the whole line be read again, not just the ball's rows.)
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "text_cells.h"

namespace kivo {

QColor ToQColor(TColor c);
TColor FromQRgb(QRgb rgb);

class QtCanvas final : public ICanvas {
 public:
  explicit QtCanvas(QSize size = {1, 1});

  const QImage& Image() const { return image_; }
  // For painting on the image behind the canvas's back (tests): the canvas forgets what it
  // knows of the pixels, so write through the reference before the next canvas operation.
  QImage& WritableImage();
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
  // A recent operation that left `Area` holding `Content` (a colour, or a text rendering's id
  // above any colour) when the row serial was `Serial`.
  struct Memo {
    QRect Area;
    std::uint64_t Content = 0;
    std::uint64_t Serial = 0;
  };

  void Fill(int l, int t, int r, int b, TColor c);
  void Changed(QRect r);
  // The serial of the last time `area` was left holding `content`, or 0 when not remembered.
  std::uint64_t Remembered(QRect area, std::uint64_t content) const;
  void Remember(QRect area, std::uint64_t content, std::uint64_t serial);
  // True when row `y` may have been written after `serial`.
  bool WrittenSince(int y, std::uint64_t serial) const {
    return rowSerial_[static_cast<std::size_t>(y)] > serial;
  }
  // The first row from `y` on (up to `end`, excluded) that may have been written after
  // `serial`, or `end`: whole blocks of rows untouched since are passed over at once.
  int NextWrittenSince(int y, int end, std::uint64_t serial) const {
    while (y < end) {
      const auto block = static_cast<std::size_t>(y) / kBlockRows;
      if (blockSerial_[block] <= serial) {
        y = static_cast<int>((block + 1) * kBlockRows);
        continue;
      }
      if (WrittenSince(y, serial)) return y;
      ++y;
    }
    return end;
  }
  // Row `y` was written by the operation `serial`, the newest so far.
  void Stamp(int y, std::uint64_t serial) {
    rowSerial_[static_cast<std::size_t>(y)] = serial;
    blockSerial_[static_cast<std::size_t>(y) / kBlockRows] = serial;
  }
  // Rows first..last were written (or may have been) by the operation `serial`.
  void Wrote(int first, int last, std::uint64_t serial);
  void ForgetPixels();
  void SetFont(const QFont& font);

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
  std::uint64_t serial_ = 0;
  std::vector<std::uint64_t> rowSerial_;
  // The newest serial of each block of kBlockRows rows: a still paddle's column or the centre
  // line is checked a block at a time, not a row at a time.
  static constexpr std::size_t kBlockRows = 16;
  std::vector<std::uint64_t> blockSerial_;
  // Fills shorter than this read their few rows; the memos are kept for the tall areas a still
  // frame repaints (paddle columns, centre line, scores), which a trail's many small squares
  // must not push out.
  static constexpr int kMemoRows = 24;
  std::array<Memo, 16> memos_{};
  std::size_t nextMemo_ = 0;
  // The last texts painted through their cells, where they were painted: the same text in the
  // same colours and font at the same place again, with none of its box's rows written since,
  // is still there, and is known without converting or measuring it (the scores, every tick).
  struct TextMemo {
    int X = 0;
    int Y = 0;
    std::string Text;
    TColor Brush = 0;
    TColor FontColor = 0;
    QRect Box;
    std::uint64_t Serial = 0;
  };
  std::array<TextMemo, 4> textMemos_{};
  std::size_t nextTextMemo_ = 0;
  void RememberText(int x, int y, const std::string& text, QRect box);
  TextCells text_;
  std::string fontName_;  // the name last set, while the font still has it
  int textCellCopies_ = 0;
};

}  // namespace kivo
