// The drawing surface the court is painted on, with the semantics the painting relies on: it
// keeps its brush, pen and font from one operation to the next, and rectangles are
// (left, top) to (right, bottom) with the right column and bottom row excluded.
//
//   FillRect(l,t,r,b)   fills columns l..r-1, rows t..b-1 with the brush; empty when r<=l or b<=t
//   Rectangle(l,t,r,b)  fills the same area with the brush and outlines it with the pen; a pen
//                       of width 0 or 1 is one pixel on columns l, r-1 and rows t, b-1; a wider
//                       pen of width w is centred on those lines
//   Draw(x,y,sprite)    copies a sprite with its top-left corner at (x, y)
//   MoveTo / LineTo     a line in the pen's colour and width, centred on the path
//   TextOut(x,y,s)      text whose cell (TextWidth(s) by the font's height) is painted opaque
//                       with the brush colour, glyphs in the font colour
#pragma once

#include <cstdint>
#include <string>

namespace kivo {

// 32-bit colour, red in the low byte, green in the second, blue in the third.
using TColor = std::uint32_t;

constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kWhite = 0xFFFFFF;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// An off-screen sprite. Every sprite of the court is a solid colour, so a sprite is its size
// and the colour it was last filled with.
struct TBitmap {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TColor Color = kBlack;

  void Fill(TColor c) { Color = c; }
};

class ICanvas {
 public:
  virtual ~ICanvas() = default;

  virtual void SetBrushColor(TColor c) = 0;
  virtual void SetPenColor(TColor c) = 0;
  virtual void SetPenWidth(int w) = 0;
  // A fresh default font: regular style; size, name and colour as a new font has them.
  virtual void ResetFont() = 0;
  virtual void SetFontSize(int points) = 0;
  virtual void SetFontName(const std::string& name) = 0;
  virtual void SetFontColor(TColor c) = 0;

  virtual void FillRect(int l, int t, int r, int b) = 0;
  virtual void Rectangle(int l, int t, int r, int b) = 0;
  virtual void Draw(int x, int y, const TBitmap& sprite) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;
};

}  // namespace kivo
