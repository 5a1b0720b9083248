#include "window_layout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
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
  const QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2) + ProgramCascade();
  // A window larger than the area keeps its top-left corner in it.
  const int right = std::max(area.left(), area.right() + 1 - size.width());
  const int bottom = std::max(area.top(), area.bottom() + 1 - size.height());
  window->move(std::clamp(at.x(), area.left(), right), std::clamp(at.y(), area.top(), bottom));
}

CascadePlace::CascadePlace(const QString& folder, const QString& display) {
  // The display's name may hold any characters (":0", "wayland-1", a host name): a hash names
  // the file.
  const QString tag = QString::fromLatin1(
      QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
  for (int place = 0; place < kPlaces; ++place) {
    auto lock = std::make_unique<QLockFile>(
        QDir(folder).filePath(QStringLiteral("kivo-windows-%1-%2.lock").arg(tag).arg(place)));
    // Held only by running programs: never stale by age, stale when its program is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      place_ = place;
      return;
    }
    // A folder that cannot be written gives no place at all: open centred.
    if (lock->error() != QLockFile::LockFailedError) return;
  }
}

CascadePlace::~CascadePlace() = default;

QPoint ProgramCascade() {
  // A platform that shows nothing (offscreen, for tests and benchmarks) has no screen to share.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
  static const CascadePlace place = [&platform] {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
    // On X11 and Wayland the display a program's windows go to is named by the environment;
    // Windows has one desktop per session, and the platform's name stands for it.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    return CascadePlace(folder, platform + QLatin1Char('/') + display);
  }();
  return place.Offset();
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
