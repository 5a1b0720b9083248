// Sizes and places for the windows' own layout: captions that read whole, windows centred.
#pragma once

#include <QPoint>
#include <QString>
#include <memory>

class QLabel;
class QLockFile;
class QPushButton;
class QWidget;

namespace kivo {

// Grows `widget` to the right until its caption reads whole (a label also downwards); never
// shrinks it.
void FitCaption(QWidget* widget);
// The same for a push button whose width is laid out smaller than the style's preferred
// minimum: it grows only as far as its caption needs inside its frame.
void FitButtonCaption(QPushButton* button);
// Places a top-level window at the centre of its screen, shifted by this program's cascade
// offset (ProgramCascade) and kept wholly inside the screen's available area.
void CentreOnScreen(QWidget* window);
// Dresses `label` as the network countdown over the court: white 53-pixel Arial, centred, on
// black. The game window and the replay player show it alike.
void DressAsCountdown(QLabel* label);

// A program's place among the Kivo programs of one user on one display, so that a second
// program opens its windows beside the first's instead of exactly on them. Taking one takes
// the lowest place (0 up to kCascadePlaces - 1) that no running program holds, by a lock file
// in `folder` named after `display`; a program that died gives its place up. When every place
// is held, or the folder cannot be written, the place is 0 (the windows open centred, as if
// alone). The place is held for as long as the object lives.
class CascadePlace {
 public:
  static constexpr int kStep = 40;  // pixels right and down per place
  static constexpr int kPlaces = 8;

  CascadePlace(const QString& folder, const QString& display);
  ~CascadePlace();
  CascadePlace(const CascadePlace&) = delete;
  CascadePlace& operator=(const CascadePlace&) = delete;

  int Place() const { return place_; }
  QPoint Offset() const { return {place_ * kStep, place_ * kStep}; }

 private:
  std::unique_ptr<QLockFile> lock_;
  int place_ = 0;
};

// This program's offset: its place, taken at the first call in the user's runtime folder
// (XDG_RUNTIME_DIR, else the temporary folder) for the display it shows on, and kept until the
// program ends.
QPoint ProgramCascade();

}  // namespace kivo
