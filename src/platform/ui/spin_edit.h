// A numeric field with up and down arrows that behaves as the game's windows expect, which a
// QSpinBox does not:
//
//   Value()            the text as a whole number; the range minimum when it is not one (empty,
//                      "-", too long). While the player types it may lie outside the range:
//                      typing 150 into a 1..100 field reads 1, 15, 150
//   SetValue(v)        shows v brought into the range
//   arrows, Up/Down    SetValue(Value() +/- 1)
//   leaving the field  SetValue(Value()) when Value() lies outside the range; an empty field
//                      reads the minimum, which is in range, and so stays empty. Switching to
//                      another window or opening the field's context menu is not leaving it
//   Changed()          every change of the text (typing, the arrows, the program); never when
//                      the text stays the same
//
// Only digits, "+" and "-" can be typed.
#pragma once

#include <QAbstractSpinBox>

namespace kivo {

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  SpinEdit(int minValue, int maxValue, int value, QWidget* parent = nullptr);

  int Value() const;
  void SetValue(int value);
  QString Text() const;
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 signals:
  void Changed();

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Clamp(int value) const;

  int min_;
  int max_;
};

}  // namespace kivo
