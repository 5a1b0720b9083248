#include "window_layout.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kivo {

void FitCaption(QWidget* widget) {
  const QSize hint = widget->sizeHint();
  // A label grows in height too: a script the window's font lacks (Hebrew's, Arabic's) comes
  // from a fallback font whose lines can stand taller.
  int height = widget->height();
  if (const auto* label = qobject_cast<QLabel*>(widget)) {
    const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000),
                                                         int(label->alignment()), label->text());
    height = std::max({height, hint.height(), text.height()});
  }
  widget->resize(std::max(hint.width(), widget->width()), height);
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace kivo
