#include "translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace kivo {

namespace {

// The core's texts that reach a window in a box, for lupdate: the catalogues translate them in
// this context, and CoreText looks them up in it. A text missing here shows in English. (The
// menu's captions are the game window's, with their underlined letters.)
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("CoreText", "Kivo V5.2\rA two-paddle ball game for the desktop."),
    QT_TRANSLATE_NOOP("CoreText", "Are you sure you want to quit to the main menu?"),
    QT_TRANSLATE_NOOP("CoreText", "You Won! Game Over."),
    QT_TRANSLATE_NOOP("CoreText", "You Lost. Game Over."),
    QT_TRANSLATE_NOOP("CoreText", "You Won! 7hanks for playing!"),
    QT_TRANSLATE_NOOP("CoreText", "You Lost. | You Won.\r       Game Over"),
    QT_TRANSLATE_NOOP("CoreText", "You Won. | You Lost.\r       Game Over"),
    // The replays' modes (ReplayModeName), in the replay list.
    QT_TRANSLATE_NOOP("CoreText", "Single player"),
    QT_TRANSLATE_NOOP("CoreText", "Two players"),
    QT_TRANSLATE_NOOP("CoreText", "Network (host)"),
    QT_TRANSLATE_NOOP("CoreText", "Network (client)"),
    QT_TRANSLATE_NOOP("CoreText", "Unknown"),
};

// The installed translators: Kivo's own and Qt's, replaced together.
struct Installed {
  std::unique_ptr<QTranslator> kivo;
  std::unique_ptr<QTranslator> qt;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

void Uninstall() {
  Installed& now = Current();
  for (auto* t : {&now.kivo, &now.qt}) {
    if (*t) QCoreApplication::removeTranslator(t->get());
    t->reset();
  }
}

const QString kFolder = QStringLiteral(":/translations");

}  // namespace

QStringList ShippedLanguages() {
  QStringList languages;
  const QDir folder(kFolder);
  for (const QString& file : folder.entryList({QStringLiteral("kivo_*.qm")}, QDir::Files)) {
    languages << file.mid(5, file.size() - 5 - 3);
  }
  return languages;
}

QString LoadTranslations(const QString& code) { return LoadTranslations(code, QLocale::system()); }

QString LoadTranslations(const QString& code, const QLocale& system) {
  Uninstall();
  const QLocale locale = code.isEmpty() ? system : QLocale(code);
  // QLocale knows no such language: it stands for the C locale then.
  const bool unknown = !code.isEmpty() && locale.language() == QLocale::C &&
                       code.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0 &&
                       code.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) != 0;
  // The system's first choice decides (LANGUAGE=en:de is English); the load below goes down
  // the whole list (LANGUAGE=ja:de is German).
  const QString wanted = code.isEmpty() ? locale.uiLanguages().value(0) : code;
  const QLocale::Language first = code.isEmpty() ? QLocale(wanted).language() : locale.language();
  const bool english = !unknown && (first == QLocale::English || first == QLocale::C);
  QString loaded;
  if (!english && !unknown) {
    auto kivo = std::make_unique<QTranslator>();
    // The locale's own name first, then its language alone ("pt_BR", then "pt").
    if (kivo->load(locale, QStringLiteral("kivo"), QStringLiteral("_"), kFolder)) {
      loaded = QFileInfo(kivo->filePath()).completeBaseName().mid(5);
      QCoreApplication::installTranslator(kivo.get());
      Current().kivo = std::move(kivo);
      auto qt = std::make_unique<QTranslator>();
      if (qt->load(QStringLiteral("qtbase_") + loaded, kFolder)) {
        QCoreApplication::installTranslator(qt.get());
        Current().qt = std::move(qt);
      }
    }
  }
  if (loaded.isEmpty() && !english) {
    std::fprintf(stderr, "kivo: no translation for language '%s': the windows stay in English\n",
                 qPrintable(wanted));
  }
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    QGuiApplication::setLayoutDirection(loaded.isEmpty() ? Qt::LeftToRight
                                                         : QLocale(loaded).textDirection());
  }
  return loaded;
}

QString CoreText(const char* english) { return QCoreApplication::translate("CoreText", english); }

QString CoreText(const std::string& english) { return CoreText(english.c_str()); }

std::string ShownPhrase(const char* context, const char* pattern) {
  return QCoreApplication::translate(context, pattern).toStdString();
}

}  // namespace kivo
