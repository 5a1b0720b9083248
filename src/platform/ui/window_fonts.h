// The windows' font: Tahoma, 11 pixels high. Linux has no Tahoma of its own; Debian's
// fonts-wine ships a metric-compatible one, loaded once here. Without it Qt falls back to a
// similar sans-serif font.
#pragma once

#include <QFont>

namespace kivo {

// Loads the Tahoma face if it is installed (once per process).
void LoadWindowFonts();
// Tahoma at the given pixel height (negative heights as the windows give them: -11 is 11 px).
QFont WindowFont(int pixelHeight = 11, bool bold = false);

}  // namespace kivo
