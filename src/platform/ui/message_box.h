// Modal message boxes titled "Kivo": the simple box with an OK button and the Yes/No question.
// Texts use "\r" for a line break as the game's messages always have; the box shows it as one.
//
// Tests answer boxes without a person through SetMessageBoxResponder: the responder sees each
// box's text (and whether it is a question) instead of a box being shown, and its result answers
// the question. The real box is shown while no responder is set.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace kivo {

enum class BoxKind { Message, Question, Error };

using MessageBoxResponder = std::function<bool(BoxKind kind, const QString& text)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// The box each of the functions below shows, not yet shown: for the tests that look at a box's
// layout in every language.
std::unique_ptr<QMessageBox> MakeBox(BoxKind kind, QWidget* parent, const QString& text);

void ShowMessageBox(QWidget* parent, const QString& text);
bool AskYesNoBox(QWidget* parent, const QString& question);
void ShowErrorBox(QWidget* parent, const QString& text);

// When the application's open modal window is one of these boxes shown over `parent`, presses
// its default button (the one Enter presses) and returns true; otherwise does nothing.
bool PressDefaultButtonOfOpenBox(const QWidget* parent);

}  // namespace kivo
