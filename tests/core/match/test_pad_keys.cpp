// Which paddle each gamepad drives in each mode, and the keys the pads hold for it: the table in
// pads.h, over the rules alone (tests/app/test_pads drives real windows with SDL's virtual pads).
#include <QtTest>

#include "pads.h"

using namespace kivo;

namespace {

enum Mode { kSingle, kTwoPlayer, kHost, kClient };

constexpr std::int16_t kP1Up = 38, kP1Down = 40, kP2Up = 65, kP2Down = 90;

}  // namespace

class TestPadKeys : public QObject {
  Q_OBJECT
 private slots:
  // `pads`: one character a slot, "u" up, "d" down, "b" both, "-" plugged in and idle, "x"
  // pulled out with its last hold left up, "." empty. `held`: the keys set afterwards, with
  // "1" for the right paddle's up key, "2" its down key, "3" and "4" the left paddle's.
  void padsHoldTheirPaddlesKeys_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("pads");
    QTest::addColumn<QByteArray>("held");
    QTest::newRow("single: first pad, right paddle")
        << int(kSingle) << QByteArray("u") << QByteArray("1");
    QTest::newRow("single: every pad") << int(kSingle) << QByteArray("-.d") << QByteArray("2");
    QTest::newRow("two-player: the first two")
        << int(kTwoPlayer) << QByteArray("ud") << QByteArray("14");
    QTest::newRow("two-player: third pad idle")
        << int(kTwoPlayer) << QByteArray("--b") << QByteArray("");
    QTest::newRow("two-player: second alone")
        << int(kTwoPlayer) << QByteArray(".b") << QByteArray("34");
    QTest::newRow("host: every pad, right") << int(kHost) << QByteArray(".u") << QByteArray("1");
    QTest::newRow("client: every pad, left")
        << int(kClient) << QByteArray("ud") << QByteArray("34");
    QTest::newRow("pulled pad holds nothing") << int(kSingle) << QByteArray("x") << QByteArray("");
    QTest::newRow("pulled second pad") << int(kTwoPlayer) << QByteArray("-x") << QByteArray("");
  }
  void padsHoldTheirPaddlesKeys() {
    QFETCH(int, mode);
    QFETCH(QByteArray, pads);
    QFETCH(QByteArray, held);
    Match m;
    m.KeyP1Up = kP1Up;
    m.KeyP1Down = kP1Down;
    m.KeyP2Up = kP2Up;
    m.KeyP2Down = kP2Down;
    m.TwoPlayer = mode == kTwoPlayer;
    m.Networked = mode == kHost || mode == kClient;
    m.Link->IsHost = mode == kHost;
    std::vector<PadHold> holds;
    for (const char c : pads) {
      holds.push_back(
          {c != '.' && c != 'x', c == 'u' || c == 'b' || c == 'x', c == 'd' || c == 'b'});
    }
    KeyboardState keys{};
    HoldPadKeys(m, holds, keys);
    const std::int16_t codes[] = {kP1Up, kP1Down, kP2Up, kP2Down};
    for (int k = 0; k < 4; ++k) {
      const bool expected = held.contains(char('1' + k));
      QCOMPARE(keys[static_cast<std::size_t>(codes[k])], std::uint8_t(expected ? 0x80 : 0));
    }
    // Nothing but the movement keys.
    QCOMPARE(std::count(keys.begin(), keys.end(), std::uint8_t(0x80)), qsizetype(held.size()));
  }

  // A key the keyboard holds stays held, whatever the pads do, and keeps its other bits.
  void keyboardKeysStayHeld() {
    Match m;
    m.KeyP1Up = kP1Up;
    m.KeyP1Down = kP1Down;
    KeyboardState keys{};
    keys[kP1Down] = 0x81;
    const PadHold up{true, true, false};
    HoldPadKeys(m, std::span(&up, 1), keys);
    QCOMPARE(keys[kP1Up], std::uint8_t(0x80));
    QCOMPARE(keys[kP1Down], std::uint8_t(0x81));
  }
};

QTEST_GUILESS_MAIN(TestPadKeys)
#include "test_pad_keys.moc"
