// A replay's court on a QtCanvas, as the game window's court is: the same pixels for the same
// operations. It keeps copies of its image for the painter's seeks (bounded by the painter: at
// most a few dozen).
#pragma once

#include <QImage>
#include <map>

#include "court_canvas_qt.h"
#include "replay_reader.h"

namespace kivo {

class QtReplayCourt final : public IReplayCourt {
 public:
  explicit QtReplayCourt(QSize size = {1, 1}) : canvas_(size) {}

  QtCanvas& Court() { return canvas_; }
  const QImage& Image() const { return canvas_.Image(); }

  ICanvas& Canvas() override { return canvas_; }
  void Resize(int width, int height) override { canvas_.Resize(QSize(width, height)); }
  bool Keep(std::int64_t key) override;
  bool Restore(std::int64_t key) override;
  void Forget(std::int64_t key) override { kept_.erase(key); }
  std::size_t KeptCount() const { return kept_.size(); }

 private:
  QtCanvas canvas_;
  std::map<std::int64_t, QImage> kept_;
};

}  // namespace kivo
