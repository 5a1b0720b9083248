/*
 * Puts up the Kivo boxes modally, or hands their text to the responder when one is set, in which
 * case no widget is created. Without a responder, MakeBox builds the box and exec() blocks in a
 * nested event loop until the box is closed. PressDefaultButtonOfOpenBox does its work from inside
 * such a loop: its click closes the box and lets the waiting exec() return.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kivo {

namespace {
// Starts out empty, and an empty function tests false, which selects the real box.
MessageBoxResponder& Responder() {
  static MessageBoxResponder responder;
  return responder;
}

// Changes its own copy, so a responder still gets the text with its "\r".
QString ForDisplay(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }
}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

std::unique_ptr<QMessageBox> MakeBox(BoxKind kind, QWidget* parent, const QString& text) {
  switch (kind) {
    case BoxKind::Question:
      return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Kivo"),
                                           ForDisplay(text), QMessageBox::Yes | QMessageBox::No,
                                           parent);
    case BoxKind::Error:
      return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Kivo"),
                                           ForDisplay(text), QMessageBox::Ok, parent);
    // Leaves the switch for the plain box below, so every path returns a box.
    case BoxKind::Message:
      break;
  }
  return std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Kivo"),
                                       ForDisplay(text), QMessageBox::Ok, parent);
}

void ShowMessageBox(QWidget* parent, const QString& text) {
  if (Responder()) {
    Responder()(BoxKind::Message, text);
    return;
  }
  MakeBox(BoxKind::Message, parent, text)->exec();
}

bool AskYesNoBox(QWidget* parent, const QString& question) {
  if (Responder()) return Responder()(BoxKind::Question, question);
  // Escape counts as No, the box's only button with a rejecting role.
  return MakeBox(BoxKind::Question, parent, question)->exec() == QMessageBox::Yes;
}

void ShowErrorBox(QWidget* parent, const QString& text) {
  if (Responder()) {
    Responder()(BoxKind::Error, text);
    return;
  }
  MakeBox(BoxKind::Error, parent, text)->exec();
}

bool PressDefaultButtonOfOpenBox(const QWidget* parent) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // The parent must match exactly: a box over another window is left alone, and a null `parent`
  // matches only a box without one.
  if (box == nullptr || box->parentWidget() != parent) return false;
  // Enter presses the visible default button; before the box has picked one, its own choice.
  for (QPushButton* b : box->findChildren<QPushButton*>()) {
    if (b->isDefault() && b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  }
  if (QPushButton* b = box->defaultButton(); b != nullptr && b->isEnabled()) {
    b->click();
    return true;
  }
  return false;
}

}  // namespace kivo
