// The leanest Qt window with the launcher's controls: the same buttons, radio buttons, address
// box, labels and captions at the same places, and nothing behind them. bench/bench_start.cpp
// times its start beside the game's: what the game takes beyond this is its own.
//
//   reference_launcher
//
// Not a test: it runs until it is ended.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Kivo"));
  const auto button = [&window](const char* caption, QRect geometry) {
    auto* b = new QPushButton(QString::fromLatin1(caption), &window);
    b->setGeometry(geometry);
    return b;
  };
  const auto radio = [&window](const char* caption, QRect geometry) {
    auto* r = new QRadioButton(QString::fromLatin1(caption), &window);
    r->setGeometry(geometry);
    return r;
  };
  button("Play Single Player Kivo", {8, 8, 249, 33});
  button("Play Two Player Kivo", {8, 71, 249, 33});
  radio("Timid", {8, 48, 41, 17});
  radio("Normal", {64, 48, 51, 17})->setChecked(true);
  radio("Heroic", {125, 48, 51, 17});
  radio("Legendary", {184, 47, 73, 17});
  button("Play Two Player Network Kivo", {8, 112, 249, 33})->setEnabled(false);
  auto* address = new QComboBox(&window);
  address->setEditable(true);
  address->setGeometry(8, 151, 145, 21);
  address->setEditText(QStringLiteral("<IP Address>"));
  button("Connect", {159, 151, 98, 21});
  (new QLabel(QStringLiteral("Current IP Address: 127.0.0.1"), &window))
      ->setGeometry(8, 172, 143, 13);
  button("Copy", {159, 170, 98, 17});
  (new QLabel(QStringLiteral("Hosting on port 2323."), &window))->setGeometry(8, 187, 249, 13);
  window.setFixedSize(268, 210);
  window.show();
  return QApplication::exec();
}
