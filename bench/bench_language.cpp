// The cost of a language at start: the catalogues loaded (Kivo's and Qt's), then the program's
// three windows made and the launcher shown and painted, in English and in each shipped
// language, in alternating order over a number of rounds (first argument; 20 unless given),
// on the court's Qt platform. Prints the median and the spread of each. Goal: every language
// within noise of English.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "bench_system.h"
#include "kivo_app.h"
#include "translation.h"

namespace {

struct Start {
  double loadMs = 0;
  double windowsMs = 0;
};

Start StartIn(const QString& language) {
  Start s;
  QElapsedTimer clock;
  clock.start();
  kivo::LoadTranslations(language);
  s.loadMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  clock.restart();
  {
    KivoProgram program;
    program.Form1->show();
    program.Form1->repaint();
    QCoreApplication::processEvents();
    s.windowsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  QCoreApplication::processEvents();
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  kivo::bench::UseCourtPlatform();
  // A settings folder of the benchmark's own; no port asked of the router, no search.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  qputenv("KIVO_PORT", "0");
  qputenv("KIVO_NO_PORT_MAPPING", "1");
  qputenv("KIVO_DISCOVERY_PORT", "0");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

  QStringList languages{QStringLiteral("C")};
  languages << kivo::ShippedLanguages();
  StartIn(QStringLiteral("C"));  // what the first start alone pays (fonts, styles)
  std::map<QString, std::vector<Start>> runs;
  for (int round = 0; round < rounds; ++round) {
    // Forwards and backwards in turn, so that a drift shows between rounds, not languages.
    for (int i = 0; i < languages.size(); ++i) {
      const QString& l = languages[round % 2 == 0 ? i : languages.size() - 1 - i];
      runs[l].push_back(StartIn(l));
    }
  }
  std::printf(
      "start in each language, %d rounds: catalogues loaded, then the windows made and "
      "the launcher painted (median, min-max, ms)\n",
      rounds);
  for (const QString& l : languages) {
    std::vector<double> load, windows;
    for (const Start& s : runs[l]) {
      load.push_back(s.loadMs);
      windows.push_back(s.windowsMs);
    }
    std::printf("  %-6s load %6.3f  windows %7.2f (%.2f-%.2f)  total %7.2f\n",
                l == QLatin1String("C") ? "en" : qPrintable(l), Median(load), Median(windows),
                *std::min_element(windows.begin(), windows.end()),
                *std::max_element(windows.begin(), windows.end()), Median(load) + Median(windows));
  }
  kivo::LoadTranslations(QStringLiteral("C"));
  return 0;
}
