#include "kivo_application.h"

#include "error_report.h"

namespace kivo {

KivoApplication::KivoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KivoApplication::notify(QObject* receiver, QEvent* event) {
  // Every event passes here: the handlers are inline rather than through RunReportingErrors,
  // whose std::function would allocate for each event.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  } catch (...) {
    ReportError(QStringLiteral("An unknown error occurred."));
  }
  return false;
}

}  // namespace kivo
