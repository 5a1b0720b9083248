// The language of the windows: Kivo's own catalogue and Qt's (the standard buttons and dialogs),
// both carried inside the program under :/translations, chosen once before the windows exist.
//
// English is the language the texts are written in: an English or C locale loads nothing and
// every text stays as written. Standard-error lines, the command line's answers and the words
// on the wire are never translated.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <string>

namespace kivo {

// Installs the translators for `code` (a locale name such as "de", "pt_BR" or "he_IL"), or for
// the system's user-interface language when `code` is empty (LANGUAGE, LC_ALL, LC_MESSAGES or
// LANG on Linux, the user's display language on Windows), and sets the application's layout
// direction to the language's. A language without a catalogue leaves English in place and says
// so in one line on standard error. Returns the catalogue's language loaded ("de", "pt_BR"),
// empty for English. Calling it again replaces the earlier choice.
QString LoadTranslations(const QString& code);
// The same with `system` standing for the system's language (tests).
QString LoadTranslations(const QString& code, const QLocale& system);

// The languages whose catalogues the program carries, English left out.
QStringList ShippedLanguages();

// The windows' text for one of the core's English texts (captions, messages, questions): its
// translation when the catalogue has one, otherwise the text itself. The core's texts are
// listed where this is defined, so that the catalogues hold them.
QString CoreText(const char* english);
QString CoreText(const std::string& english);
// The phrasebook (phrasebook.h) of the chosen language, for the core's composed texts that reach
// a window; standard error keeps the core's English.
std::string ShownPhrase(const char* context, const char* pattern);

}  // namespace kivo
