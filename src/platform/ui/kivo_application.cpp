#include "kivo_application.h"

#include "error_report.h"

namespace kivo {

KivoApplication::KivoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KivoApplication::notify(QObject* receiver, QEvent* event) {
  // Every event passes here: the handlers are inline rather than through RunReportingErrors,
  // whose std::function would allocate for each event.
  try {
    return QApplication::notify(receiver, event);
  } catch (const KivoError& e) {
    ReportError(QString::fromStdString(e.what()), QString::fromStdString(e.Shown()));
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  } catch (...) {
    ReportError(QStringLiteral("An unknown error occurred."),
                QCoreApplication::translate("ErrorReport", "An unknown error occurred."));
  }
  return false;
}

bool KivoApplication::event(QEvent* event) {
  const bool handled = QApplication::event(event);
  // QApplication closes every window first and ignores the quit when one of them stays open;
  // a quit that is still accepted has told the event loops to end.
  if (event->type() == QEvent::Quit && event->isAccepted()) endDecided_ = true;
  return handled;
}

bool KivoApplication::EndDecided() {
  const auto* app = dynamic_cast<KivoApplication*>(QCoreApplication::instance());
  return app != nullptr && app->endDecided_;
}

void KivoApplication::DecideEnd() {
  if (auto* app = dynamic_cast<KivoApplication*>(QCoreApplication::instance())) {
    app->endDecided_ = true;
  }
}

}  // namespace kivo
