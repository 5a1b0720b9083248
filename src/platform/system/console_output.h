// The command line's answer (--help, --version, a refused option) on the program's standard
// output and standard error, written before any window exists.
//
//   console_output_windows.cpp  a windowed program's streams, or its parent's console
//   console_output_stdio.cpp    the C library's streams, in the locale's encoding
#pragma once

#include <QString>

namespace kivo {

// Writes `output` to standard output and `errors` to standard error, each in the encoding its
// reader expects. Empty texts write nothing.
void WriteCommandLineAnswer(const QString& output, const QString& errors);

}  // namespace kivo
