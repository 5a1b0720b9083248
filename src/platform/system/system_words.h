// The sentences of the game's texts that differ from one system to another, one file per
// system (system_words_linux.cpp, system_words_windows.cpp), chosen by the build: the texts
// themselves are written once, around them.
#pragma once

#include <QString>

namespace kivo {

// Why listening on a port may fail on this system, and what to do about it: in English, or in
// the player's language when `shown`.
QString ListenAdvice(bool shown = false);
// What --old-speaker sounds through here, as a clause after "the emulated PC speaker" (empty
// where the speaker's square wave plays as it is).
QString OldSpeakerClause();

}  // namespace kivo
