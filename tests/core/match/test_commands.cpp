// The game window's commands: what each does to the running flag, the pause caption and the
// link, in a local match, on a network client and on a network host.
#include <QtTest>

#include "court_window.h"

using namespace kivo;
using kivo::test::CourtFixture;
using kivo::test::RecordingLink;

namespace {

// Goes through the data table as an int and is cast back in commands().
enum class Side { Local, Client, Host };

// The match points at the link inside the same object, so a Setup must stay where it was built: a
// copy's match would still use the link of the original.
struct Setup {
  CourtFixture f;
  RecordingLink link;
  explicit Setup(Side side, bool running) {
    f.match.Link = &link;
    // A host is networked and connected just like a client; IsHost alone tells the two apart.
    f.match.Networked = side != Side::Local;
    link.IsHost = side == Side::Host;
    link.Connected = side != Side::Local;
    // Sets the flag directly and not through a command, so neither the caption nor the list of
    // sent words changes before the test begins.
    f.match.Ball->Running = running;
  }
  Match& m() { return f.match; }
};

// Turns a table word into the call the window would make. A word that matches no branch does
// nothing, so a misspelt row would be checked against an untouched match.
void Run(Match& m, const QString& command) {
  if (command == "p") m.FormKeyPress('p');
  if (command == "P") m.FormKeyPress('P');
  if (command == "Enter") m.FormKeyPress('\r');
  if (command == "x") m.FormKeyPress('x');
  if (command == "menu pause") m.Pausep1Click();
  if (command == "menu start") m.StartEnter1Click();
  if (command == "menu settings") m.ABout1Click();
  if (command == "left click") m.FormClick();
  if (command == "right click") m.FormMouseUp(true);
  if (command == "middle click") m.FormMouseUp(false);
}

}  // namespace

class TestCommands : public QObject {
  Q_OBJECT
 private slots:
  // Only a client sends, "play" to start and "stop" to pause. A host and a local match change just
  // their own state, so their rows expect an empty list.
  void commands_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("runningBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("sent");
    const int local = int(Side::Local), client = int(Side::Client), host = int(Side::Host);
    QTest::newRow("p pauses") << local << true << "p" << false << "Resume (p)" << QStringList{};
    QTest::newRow("P resumes") << local << false << "P" << true << "Pause (p)" << QStringList{};
    QTest::newRow("other key") << local << true << "x" << true << "Pause (p)" << QStringList{};
    QTest::newRow("client p pauses")
        << client << true << "p" << false << "Resume (p)" << QStringList{"stop"};
    QTest::newRow("client p resumes")
        << client << false << "p" << true << "Pause (p)" << QStringList{"play"};
    QTest::newRow("host p sends nothing")
        << host << true << "p" << false << "Resume (p)" << QStringList{};
    QTest::newRow("Enter") << local << false << "Enter" << true << "Pause (p)" << QStringList{};
    QTest::newRow("client Enter") << client << false << "Enter" << true << "Pause (p)"
                                  << QStringList{"play"};
    // The key p sends "stop" on a client, but the menu item for the same toggle does not, and
    // neither does opening the settings.
    QTest::newRow("menu pause toggles, sends nothing")
        << client << true << "menu pause" << false << "Resume (p)" << QStringList{};
    QTest::newRow("menu start") << client << false << "menu start" << true << "Pause (p)"
                                << QStringList{"play"};
    QTest::newRow("host menu start")
        << host << false << "menu start" << true << "Pause (p)" << QStringList{};
    QTest::newRow("settings pauses")
        << client << true << "menu settings" << false << "Resume (p)" << QStringList{};
    QTest::newRow("left click") << client << false << "left click" << true << "Pause (p)"
                                << QStringList{"play"};
    // A right click stops the ball without touching the caption, which goes on saying "Pause (p)"
    // over a stopped match.
    QTest::newRow("right click pauses")
        << local << true << "right click" << false << "Pause (p)" << QStringList{};
    QTest::newRow("host right click pauses")
        << host << true << "right click" << false << "Pause (p)" << QStringList{};
    // On a client the click only asks: "stop" goes out while the client's own ball keeps running.
    QTest::newRow("client right click stops the host only")
        << client << true << "right click" << true << "Pause (p)" << QStringList{"stop"};
    QTest::newRow("middle click") << local << true << "middle click" << true << "Pause (p)"
                                  << QStringList{};
  }
  void commands() {
    QFETCH(int, side);
    QFETCH(bool, runningBefore);
    QFETCH(QString, command);
    QFETCH(bool, runningAfter);
    QFETCH(QString, caption);
    QFETCH(QStringList, sent);
    Setup s(static_cast<Side>(side), runningBefore);
    Run(s.m(), command);
    QCOMPARE(s.m().Ball->Running, runningAfter);
    QCOMPARE(QString::fromStdString(s.f.window.pauseCaption), caption);
    QStringList actual;
    for (const auto& c : s.link.sent) actual << QString::fromStdString(c);
    // The whole list is compared, so an extra, missing or reordered word fails.
    QCOMPARE(actual, sent);
  }

  // While the countdown shows, both keys still send "play", yet the client's ball does not start.
  // The p sends "play" and not "stop" because Enter left the ball stopped, so p means resume.
  void keysDuringTheCountdownLeaveTheMatchStopped() {
    Setup s(Side::Client, false);
    s.f.window.countdownVisible = true;
    s.m().FormKeyPress('\r');
    QVERIFY(!s.m().Ball->Running);
    s.m().FormKeyPress('p');
    QVERIFY(!s.m().Ball->Running);
    QCOMPARE(s.link.sent, (std::vector<std::string>{"play", "play"}));
  }

  // The caption names what the next click will do, so it reads "Sound On" while the sound is off.
  void soundItemSwitches() {
    CourtFixture f;
    QVERIFY(f.match.SoundOn);
    f.match.About2Click();
    QVERIFY(!f.match.SoundOn);
    QCOMPARE(f.window.soundCaption, std::string("Sound On"));
    f.match.About2Click();
    QVERIFY(f.match.SoundOn);
    QCOMPARE(f.window.soundCaption, std::string("Sound Off"));
  }

  void aboutPausesOnlyWhileOpen() {
    Setup s(Side::Client, true);
    // Starts as true so that the check below fails if the message never appears and the callback
    // never runs.
    bool runningWhileOpen = true;
    s.f.window.onMessage = [&] { runningWhileOpen = s.m().Ball->Running; };
    s.m().About3Click();
    QVERIFY(!runningWhileOpen);
    QVERIFY(s.m().Ball->Running);
    QCOMPARE(s.link.sent, (std::vector<std::string>{"stop", "play"}));
    QCOMPARE(s.f.window.messages.at(0).substr(0, 10), std::string("Kivo V5.2\r"));
    // With a match that is already stopped, the about box must not start it on closing and sends
    // nothing, so the count stays at the two words from the first call.
    s.m().Ball->Running = false;
    s.m().About3Click();
    QVERIFY(!s.m().Ball->Running);
    QCOMPARE(s.link.sent.size(), std::size_t(2));
  }

  void closeQuery_data() {
    QTest::addColumn<bool>("gameOver");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("runningBefore");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<bool>("asked");
    // The answer is set to no here, which shows that after a win the window closes without asking.
    QTest::newRow("after a win") << true << false << true << true << false << false;
    QTest::newRow("yes") << false << true << true << true << false << true;
    // Answering no starts the ball even if the match was paused before the question came up.
    QTest::newRow("no resumes a paused match") << false << false << false << false << true << true;
  }
  void closeQuery() {
    QFETCH(bool, gameOver);
    QFETCH(bool, yes);
    QFETCH(bool, runningBefore);
    QFETCH(bool, closes);
    QFETCH(bool, runningAfter);
    QFETCH(bool, asked);
    CourtFixture f;
    Match& m = f.match;
    m.GameOver = gameOver;
    m.Ball->Running = runningBefore;
    m.PlayerSide->Score = 3;
    f.window.answerYes = yes;
    QCOMPARE(m.FormCloseQuery(), closes);
    QCOMPARE(m.Ball->Running, runningAfter);
    QCOMPARE(f.window.questions.size(), std::size_t(asked ? 1 : 0));
    if (asked) {
      QCOMPARE(f.window.questions[0],
               std::string("Are you sure you want to quit to the main menu?"));
    }
    // The query itself clears the score only after a yes; with a no or after a win the 3 stays.
    QCOMPARE(m.PlayerSide->Score, yes && !gameOver ? 0 : 3);
  }

  // Closing ends the connection on either side, but only the client sends a word. The host also
  // gives up its role, so IsHost is false afterwards.
  void closingTellsTheHostItWon() {
    Setup client(Side::Client, true);
    client.m().FormClose();
    QCOMPARE(client.link.sent, std::vector<std::string>{"win"});
    QVERIFY(!client.link.Connected);
    Setup host(Side::Host, true);
    host.m().FormClose();
    QVERIFY(host.link.sent.empty());
    QVERIFY(!host.link.Connected);
    QVERIFY(!host.link.IsHost);
  }
};

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
