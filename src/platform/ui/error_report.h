// The application's default error report: an exception that escapes an event handler, or an
// error a component reports, is shown in a message box titled "Kivo" with an error icon, and
// the program goes on. Nothing here ends the program.
#pragma once

#include <QString>
#include <functional>

#include "kivo_error.h"  // what the report shows as it stands

namespace kivo {

// Shows `text` as the error report does. Tests can divert reports with SetErrorReportSink.
void ReportError(const QString& text);
// The same report with the box in the player's language: `text` (English) goes to standard
// error and to the sink, `shown` into the box.
void ReportError(const QString& text, const QString& shown);
// Replaces the message box by `sink` (an empty function restores the box).
void SetErrorReportSink(std::function<void(const QString&)> sink);

// Runs `action`; any exception it throws is reported, not propagated.
void RunReportingErrors(const std::function<void()>& action);

}  // namespace kivo
