// Sizes and places for the windows' own layout: captions that read whole, windows centred.
#pragma once

class QLabel;
class QWidget;

namespace kivo {

// Grows `widget` to the right until its caption reads whole; never shrinks it.
void FitCaption(QWidget* widget);
// Places a top-level window at the centre of its screen.
void CentreOnScreen(QWidget* window);
// Dresses `label` as the network countdown over the court: white 53-pixel Arial, centred, on
// black. The game window and the replay player show it alike.
void DressAsCountdown(QLabel* label);

}  // namespace kivo
