// Sizes and places for the windows' own layout: captions that read whole, windows centred.
#pragma once

class QWidget;

namespace kivo {

// Grows `widget` to the right until its caption reads whole (a label also downwards); never
// shrinks it.
void FitCaption(QWidget* widget);
// Places a top-level window at the centre of its screen.
void CentreOnScreen(QWidget* window);

}  // namespace kivo
