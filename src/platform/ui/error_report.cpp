#include "error_report.h"

#include <QCoreApplication>
#include <cstdio>

#include "message_box.h"

namespace kivo {

namespace {
std::function<void(const QString&)>& Sink() {
  static std::function<void(const QString&)> sink;
  return sink;
}
}  // namespace

void SetErrorReportSink(std::function<void(const QString&)> sink) { Sink() = std::move(sink); }

void ReportError(const QString& text) { ReportError(text, text); }

void ReportError(const QString& text, const QString& shown) {
  if (Sink()) {
    Sink()(text);
    return;
  }
  // A box breaks its lines at "\r"; a terminal would go back over the line, so each of the
  // report's lines is a line of its own there.
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::fprintf(stderr, "Kivo: %s\n", lines.toLocal8Bit().constData());
  ShowErrorBox(nullptr, shown);
}

void RunReportingErrors(const std::function<void()>& action) {
  try {
    action();
  } catch (const KivoError& e) {
    ReportError(QString::fromStdString(e.what()), QString::fromStdString(e.Shown()));
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  } catch (...) {
    ReportError(QStringLiteral("An unknown error occurred."),
                QCoreApplication::translate("ErrorReport", "An unknown error occurred."));
  }
}

}  // namespace kivo
