// Fuzz target for the replay reader. A file that opens is queried at its first, middle and
// last ticks and painted there, in an order that makes the painter go forward, back and from
// its start, on a canvas that only counts.
//
// Input layout: byte 0 odd, the rest is the file as it is (magic, header and block checks are
// met by chance only). Byte 0 even: bytes 1-2 and 3-4 the court's width and height (little-
// endian, from 1), then blocks, each a byte of ticks (from 1), two bytes of payload length and
// the payload, framed with a right length, first tick and check: the records are what is
// fuzzed.
//
// Besides the sanitizers' findings, the target aborts when a rule of the reader breaks: an
// opened replay without a tick, points out of order or without a change of score, or painting
// that costs more than the file's size allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay_codec.h"
#include "replay_reader.h"

namespace {

class CountingCanvas final : public kivo::ICanvas {
 public:
  void SetBrushColor(kivo::TColor) override { ++ops; }
  void SetPenColor(kivo::TColor) override { ++ops; }
  void SetPenWidth(int) override { ++ops; }
  void ResetFont() override { ++ops; }
  void SetFontSize(int) override { ++ops; }
  void SetFontName(const std::string&) override { ++ops; }
  void SetFontColor(kivo::TColor) override { ++ops; }
  void FillRect(int, int, int, int) override { ++ops; }
  void Rectangle(int, int, int, int) override { ++ops; }
  void Draw(int, int, const kivo::TBitmap&) override { ++ops; }
  void MoveTo(int, int) override { ++ops; }
  void LineTo(int, int) override { ++ops; }
  void TextOut(int, int, const std::string&) override { ++ops; }
  int TextWidth(const std::string& text) override { return static_cast<int>(text.size()) * 10; }
  std::uint64_t ops = 0;
};

class Court final : public kivo::IReplayCourt {
 public:
  kivo::ICanvas& Canvas() override { return canvas; }
  void Resize(int width, int height) override {
    if (width < 1 || height < 1) std::abort();
  }
  CountingCanvas canvas;
};

}  // namespace

namespace {

std::vector<std::uint8_t> Framed(const std::uint8_t* data, std::size_t size) {
  kivo::ReplayHeader h;
  h.ProgramVersion = "fuzz";
  h.Width = 1 + (size > 2 ? data[1] | (data[2] << 8) : 0) % 2048;
  h.Height = 1 + (size > 4 ? data[3] | (data[4] << 8) : 0) % 2048;
  std::vector<std::uint8_t> file = kivo::replay::EncodeHeader(h);
  std::size_t at = 5;
  std::uint32_t first = 0;
  while (at + 3 <= size) {
    // The top bit: the block continues the one before.
    const std::uint32_t ticks = std::max<std::uint32_t>(1, data[at] & 0x7F);
    const std::uint32_t continues = (data[at] & 0x80) != 0 ? kivo::replay::kBlockContinues : 0;
    const std::size_t length = std::min<std::size_t>(
        static_cast<std::size_t>(data[at + 1] | (data[at + 2] << 8)), size - at - 3);
    at += 3;
    const auto block =
        kivo::replay::FrameBlock(std::span(data + at, length), ticks | continues, first);
    file.insert(file.end(), block.begin(), block.end());
    first += ticks;
    at += length;
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> file =
      (data[0] & 1) != 0 ? std::vector<std::uint8_t>(data + 1, data + size) : Framed(data, size);
  size = file.size();
  std::string error;
  const auto replay = kivo::ReplayReader::Open(std::move(file), error);
  if (!replay) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::int64_t n = replay->TickCount();
  if (n < 1) std::abort();
  const auto& points = replay->Points();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i] <= points[i - 1]) std::abort();
    if (replay->ScoreAt(points[i]) == replay->ScoreAt(points[i] - 1)) std::abort();
  }
  Court court;
  kivo::ReplayPainter painter(*replay, court);
  // Each Show paints at most the whole file once, a prelude and a clearing fill besides.
  const std::uint64_t once =
      kivo::kMaxReplayWorkPerByte * size + kivo::kMaxReplayWorkPerBlock * (size / 16 + 1) + 64;
  std::uint64_t shows = 0;
  for (const std::int64_t t : {n - 1, n / 2, std::int64_t{0}, n - 1}) {
    painter.Show(t);
    ++shows;
    if (court.canvas.ops > once * shows) std::abort();
    (void)replay->TonesAt(t);
    (void)replay->CountdownAt(t);
    (void)replay->SizeAt(t);
    (void)replay->PreviousPoint(t);
    (void)replay->NextPoint(t);
  }
  return 0;
}
