// One line per game tick, for measuring how steady the tick is and how much of the court reaches
// the screen. Chosen with the environment variable KIVO_TICK_LOG=FILE; without it nothing is
// recorded and a tick pays one pointer test.
//
//   # kivo tick log: ...          a comment line first
//   81234501043 348800            microseconds of the steady clock (CLOCK_MONOTONIC on Linux,
//   81234511046 120               so another process can line its own times up with the ticks),
//                                 court pixels painted to the screen since the previous tick
//
// Lines are kept in memory and written in chunks of about a second of ticks, and the rest when
// the log is closed, so a tick never waits for the disk; a program that is killed loses at most
// the last chunk.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kivo {

class TickLog {
 public:
  // The log named by KIVO_TICK_LOG, or null when the variable is unset or empty. A file that
  // cannot be opened is reported on standard error and the program goes on without a log.
  static std::unique_ptr<TickLog> FromEnvironment();

  // Opens (truncates) `path`; Ok() says whether that worked.
  explicit TickLog(const std::string& path);
  ~TickLog();
  TickLog(const TickLog&) = delete;
  TickLog& operator=(const TickLog&) = delete;

  bool Ok() const { return file_ != nullptr; }
  // One tick now, with the pixels painted to the screen since the previous one.
  void Tick(std::int64_t paintedPixels);

 private:
  void Flush();

  std::FILE* file_ = nullptr;
  std::string pending_;
  int pendingTicks_ = 0;
};

}  // namespace kivo
