#include "spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace kivo {

SpinEdit::SpinEdit(int minValue, int maxValue, int value, QWidget* parent)
    : QAbstractSpinBox(parent), min_(minValue), max_(maxValue) {
  // The base class keeps no value of its own: the text is the value, so nothing it does on
  // Enter or on leaving the field rewrites the text behind this class's back.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  lineEdit()->setText(QString::number(Clamp(value)));
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::Changed);
}

int SpinEdit::Clamp(int value) const { return std::clamp(value, min_, max_); }

QString SpinEdit::Text() const { return lineEdit()->text(); }

int SpinEdit::Value() const {
  bool ok = false;
  const int v = lineEdit()->text().toInt(&ok);
  return ok ? v : min_;
}

void SpinEdit::SetValue(int value) {
  const QString text = QString::number(Clamp(value));
  if (text != lineEdit()->text()) lineEdit()->setText(text);
}

void SpinEdit::stepBy(int steps) {
  const long long next = static_cast<long long>(Value()) + steps;
  SetValue(static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max())));
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

QValidator::State SpinEdit::validate(QString& input, int& /*pos*/) const {
  for (const QChar c : input) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digit && c != QLatin1Char('+') && c != QLatin1Char('-')) return QValidator::Invalid;
  }
  return QValidator::Acceptable;
}

void SpinEdit::fixup(QString& /*input*/) const {}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusOutEvent(event);
  // Only leaving the field for another control brings it into range. Another window coming to
  // the front, or the field's own context menu, takes the keyboard focus without leaving it.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    return;
  }
  const int v = Value();
  if (Clamp(v) != v) SetValue(v);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  // Page keys step by one page in a QAbstractSpinBox; this field only knows single steps.
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    event->ignore();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

}  // namespace kivo
