// Answers the program's message boxes instead of showing them, for as long as it lives: each
// box's text is kept, and every question is answered Yes.
#pragma once

#include <QStringList>

#include "message_box.h"

namespace kivo::test {

struct RecordedBoxes {
  QStringList texts;
  RecordedBoxes() {
    SetMessageBoxResponder([this](BoxKind, const QString& text) {
      texts << text;
      return true;
    });
  }
  ~RecordedBoxes() { SetMessageBoxResponder({}); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;
};

}  // namespace kivo::test
