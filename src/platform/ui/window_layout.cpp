#include "window_layout.h"

#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace kivo {

void FitCaption(QWidget* widget) {
  const QSize hint = widget->sizeHint();
  if (hint.width() > widget->width()) widget->resize(hint.width(), widget->height());
}

void FitButtonCaption(QPushButton* button) {
  const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 2 * frame + 4;
  if (needed > button->width()) button->resize(needed, button->height());
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace kivo
