#include "window_layout.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace kivo {

void FitCaption(QWidget* widget) {
  const QSize hint = widget->sizeHint();
  if (hint.width() > widget->width()) widget->resize(hint.width(), widget->height());
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void DressAsCountdown(QLabel* label) {
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(53);
  label->setFont(f);
}

}  // namespace kivo
