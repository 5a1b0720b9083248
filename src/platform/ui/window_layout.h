// Sizes and places for the windows' own layout: captions that read whole, windows centred.
#pragma once

class QPushButton;
class QWidget;

namespace kivo {

// Grows `widget` to the right until its caption reads whole; never shrinks it.
void FitCaption(QWidget* widget);
// The same for a push button whose width is laid out smaller than the style's preferred
// minimum: it grows only as far as its caption needs inside its frame.
void FitButtonCaption(QPushButton* button);
// Places a top-level window at the centre of its screen.
void CentreOnScreen(QWidget* window);

}  // namespace kivo
