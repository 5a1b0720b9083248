// kivo.exe is a windowed program (no console window opens beside the game), so Windows gives it
// only the standard streams its caller set up:
//
//   a stream redirected to a file or a pipe   written there, in the ANSI code page, as
//                                             programs on Windows write files
//   a stream that is a console                written as UTF-16 (WriteConsoleW): the console
//                                             shows every character, whatever its code page
//   no stream (started from a console window) the parent's console, when there is one, takes
//                                             that stream's text; a stream the caller did
//                                             redirect (`kivo --fast 2>err.txt`) stays
//                                             where it goes
//
// With no console to attach to (started from Explorer or a shortcut) a missing stream's text
// goes nowhere, as any windowed program's would.
#include <QByteArray>

#include "console_output.h"
#include "win32.h"

namespace kivo {

namespace {

bool Missing(HANDLE h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }

void Write(HANDLE h, const QString& text) {
  if (Missing(h) || text.isEmpty()) return;
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    DWORD left = static_cast<DWORD>(text.size());
    DWORD written = 0;
    while (left > 0 && WriteConsoleW(h, wide, left, &written, nullptr) && written > 0) {
      wide += written;
      left -= written;
    }
    return;
  }
  const QByteArray bytes = text.toLocal8Bit();
  const char* data = bytes.constData();
  DWORD left = static_cast<DWORD>(bytes.size());
  DWORD written = 0;
  while (left > 0 && WriteFile(h, data, left, &written, nullptr) && written > 0) {
    data += written;
    left -= written;
  }
}

}  // namespace

void WriteCommandLineAnswer(const QString& output, const QString& errors) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE console = INVALID_HANDLE_VALUE;
  if ((Missing(out) || Missing(err)) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    // The console's own screen buffer, opened directly: no C-library stream is reopened, so
    // nothing is lost when opening it fails (the text then goes nowhere, as without a console).
    console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (Missing(out)) out = console;
    if (Missing(err)) err = console;
  }
  Write(out, output);
  Write(err, errors);
  if (!Missing(console)) CloseHandle(console);
}

}  // namespace kivo
