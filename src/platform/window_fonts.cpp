/*
 * Supplies the windows' font, registering its files on first use, and adjusts widget widths and
 * window positions.
 */
#include "window_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace kivo {

void LoadWindowFonts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  const QString bold = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");
  if (QFile::exists(bold)) QFontDatabase::addApplicationFont(bold);
}

QFont WindowFont(int pixelHeight, bool bold) {
  LoadWindowFonts();
  QFont f(QStringLiteral("Tahoma"));
  // The sign is dropped, so -11 and 11 both give 11 pixels.
  f.setPixelSize(std::abs(pixelHeight));
  f.setBold(bold);
  return f;
}

void FitCaption(QWidget* widget) {
  const QSize hint = widget->sizeHint();
  // Only the width changes, and the left edge stays where it is.
  if (hint.width() > widget->width()) widget->resize(hint.width(), widget->height());
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The frame's size counts the title bar and borders, so the window is centred as the player sees
  // it.
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace kivo
