/*
 * Formats one text line per tick into a string and writes that string to a C stream in chunks. The
 * constructor opens the file and puts the header in the buffer, Tick appends to it, and Flush runs
 * at each 100th line and once more from the destructor. Without an open file, Tick and the
 * destructor return at once.
 */
#include "tick_log.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace kivo {

namespace {
constexpr int kTicksPerChunk = 100;  // one write a second at 100 ticks a second
}

std::unique_ptr<TickLog> TickLog::FromEnvironment() {
  const char* path = std::getenv("KIVO_TICK_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  auto log = std::make_unique<TickLog>(path);
  if (!log->Ok()) return nullptr;
  return log;
}

TickLog::TickLog(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    std::fprintf(stderr, "Kivo: cannot write the tick log %s: %s; going on without it\n",
                 path.c_str(), std::strerror(errno));
    return;
  }
  pending_ =
      "# kivo tick log: steady clock in microseconds, court pixels painted to the "
      "screen since the previous tick\n";
  // Room for 6400 bytes: the header and 100 lines of at most 42 characters fit, so the buffer need
  // not grow between flushes.
  pending_.reserve(std::size_t{64} * kTicksPerChunk);
}

TickLog::~TickLog() {
  if (file_ == nullptr) return;
  Flush();
  std::fclose(file_);
}

void TickLog::Tick(std::int64_t paintedPixels) {
  if (file_ == nullptr) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  // Two 64-bit numbers take at most 20 characters each. Not snprintf: its format parsing cost
  // more than the rest of a tick's bookkeeping.
  char line[48];
  // The longest line is 20 + 1 + 20 + 1 = 42 characters, so the results of to_chars can be used
  // without an error check.
  char* const space = std::to_chars(line, line + 21, static_cast<long long>(us)).ptr;
  *space = ' ';
  char* const newline =
      std::to_chars(space + 1, space + 22, static_cast<long long>(paintedPixels)).ptr;
  *newline = '\n';
  pending_.append(line, newline + 1);
  if (++pendingTicks_ >= kTicksPerChunk) Flush();
}

void TickLog::Flush() {
  if (!pending_.empty()) {
    std::fwrite(pending_.data(), 1, pending_.size(), file_);
    std::fflush(file_);
  }
  pending_.clear();
  pendingTicks_ = 0;
}

}  // namespace kivo
