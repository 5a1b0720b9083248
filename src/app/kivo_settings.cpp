#include "kivo_settings.h"

#include <QSpinBox>

TForm17::TForm17(Tfrm* game, QWidget* parent) : QWidget(parent), frm_(game) {
  setWindowTitle(QStringLiteral("Settings"));
  SpinEdit1 = new QSpinBox(this);
  RadioButton1 = new QRadioButton(QStringLiteral("P1 uses mouse"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("P2 uses mouse"), this);
  RadioButton3 = new QRadioButton(QStringLiteral("Mouse not used"), this);
  for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) b->setAutoExclusive(false);
}

void TForm17::SetRadioChecked(QRadioButton* button, bool checked) {
  if (checked) {
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) {
      if (b != button) b->setChecked(false);
    }
  }
  button->setChecked(checked);
}
