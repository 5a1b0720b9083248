/*
 * Stores the court's pixels by key and brings them back, size included.
 */
#include "replay_court_qt.h"

namespace kivo {

bool QtReplayCourt::Keep(std::int64_t key) {
  // A deep copy, so later painting leaves it unchanged.
  kept_[key] = canvas_.Image().copy();
  return true;
}

bool QtReplayCourt::Restore(std::int64_t key) {
  const auto it = kept_.find(key);
  if (it == kept_.end()) return false;
  canvas_.Resize(it->second.size());
  canvas_.WritableImage() = it->second;
  return true;
}

}  // namespace kivo
