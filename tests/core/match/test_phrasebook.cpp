// The phrasebook's patterns filled: the places numbered from 1, the words put in as they are
// (a word that looks like a place stays a word), and a phrasebook's own order of places.
#include <QtTest>

#include "phrasebook.h"

namespace {

// A language that puts the words the other way round, for "%1 at %2".
std::string Reversed(const char* context, const char* pattern) {
  if (std::string_view(context) == "Test" && std::string_view(pattern) == "%1 at %2") {
    return "at %2: %1";
  }
  return pattern;
}

}  // namespace

class TestPhrasebook : public QObject {
  Q_OBJECT
 private slots:
  void placesTakeTheirWords_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");
    QTest::newRow("no places") << "Sound On" << QStringList{} << "Sound On";
    QTest::newRow("two places") << "port %1 (%2)." << QStringList{"23", "x"} << "port 23 (x).";
    QTest::newRow("a place twice") << "%1 and %1" << QStringList{"a"} << "a and a";
    QTest::newRow("a word like a place")
        << "held by %1 on %2" << QStringList{"%2", "r"} << "held by %2 on r";
    QTest::newRow("a place without a word") << "%1 of %2" << QStringList{"one"} << "one of %2";
    QTest::newRow("a percent sign") << "100% of %1%" << QStringList{"it"} << "100% of it%";
    QTest::newRow("%0 is no place") << "%0 %1" << QStringList{"w"} << "%0 w";
    QTest::newRow("the ninth place")
        << "%9" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "9";
  }
  void placesTakeTheirWords() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    std::vector<std::string> held;
    for (const QString& w : words) held.push_back(w.toStdString());
    const std::vector<std::string_view> views(held.begin(), held.end());
    const std::string pattern8 = pattern.toStdString();
    const std::string out = kivo::Phrase(nullptr, "Test", pattern8.c_str(), views);
    QCOMPARE(QString::fromStdString(out), text);
  }

  void aPhrasebookMayReorderThePlaces() {
    QCOMPARE(kivo::Phrase(Reversed, "Test", "%1 at %2", {"Kivo", "10.0.0.1"}),
             std::string("at 10.0.0.1: Kivo"));
    // Its other patterns, and every pattern without it, stay as written.
    QCOMPARE(kivo::Phrase(Reversed, "Test", "%1 - %2", {"a", "b"}), std::string("a - b"));
    QCOMPARE(kivo::Phrase(nullptr, "Test", "%1 at %2", {"Kivo", "10.0.0.1"}),
             std::string("Kivo at 10.0.0.1"));
  }
};

QTEST_MAIN(TestPhrasebook)
#include "test_phrasebook.moc"
