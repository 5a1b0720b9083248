/*
 * Registers two font files once per process and builds the windows' fonts by family name.
 */
#include "window_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <cstdlib>

namespace kivo {

void LoadWindowFonts() {
  static bool loaded = false;
  if (loaded) return;
  // Set before the files are looked for, so a missing one is not tried again on later calls.
  loaded = true;
  const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  const QString bold = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");
  if (QFile::exists(bold)) QFontDatabase::addApplicationFont(bold);
}

QFont WindowFont(int pixelHeight, bool bold) {
  LoadWindowFonts();
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(std::abs(pixelHeight));
  f.setBold(bold);
  return f;
}

}  // namespace kivo
