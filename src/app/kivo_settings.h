// The settings window (placeholder: the controls the launcher sets when a match starts).
#pragma once

#include <QRadioButton>
#include <QWidget>

class Tfrm;

class TForm17 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm17(Tfrm* game, QWidget* parent = nullptr);

  // Checks or unchecks one of the mouse radio buttons as the program does it: checking one
  // unchecks the others, and unchecking may leave none checked.
  void SetRadioChecked(QRadioButton* button, bool checked);

  QWidget* SpinEdit1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;

 private:
  Tfrm* frm_;
};
