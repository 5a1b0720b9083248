// SDL resolved at run time: the machine's library gives every function the pads call, and a
// library that is not there gives the player's words and no table, not a crash.
#include <QtTest>

#include "sdl_library.h"

using namespace kivo;

class TestSdlLibrary : public QObject {
  Q_OBJECT

 private slots:
  void machineLibraryGivesEveryFunction() {
    QString error;
    const std::unique_ptr<SdlApi> sdl = LoadSdl(DefaultSdlLibrary(), error);
    QVERIFY2(sdl, qPrintable(error));
#define KIVO_SDL_CHECK(name) QVERIFY2(sdl->name != nullptr, #name);
    KIVO_SDL_FUNCTIONS(KIVO_SDL_CHECK)
#undef KIVO_SDL_CHECK
    // The table calls the library: its error text is SDL's own, empty at first.
    QVERIFY(sdl->SDL_GetError() != nullptr);
    QCOMPARE(sdl->SDL_WasInit(0), 0u);
  }

  void missingLibrarySaysWhy() {
    QString error;
    QVERIFY(!LoadSdl(QStringLiteral("libkivo-no-such-sdl.so.0"), error));
    QVERIFY2(error.startsWith(QLatin1String("SDL could not be loaded (")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("libkivo-no-such-sdl")), qPrintable(error));
  }

  // A library that loads but is not SDL: the first function it lacks is named.
  void libraryWithoutSdlNamesTheMissingFunction() {
#ifdef _WIN32
    const QString other = QStringLiteral("kernel32");
#else
    const QString other = QStringLiteral("libz.so.1");
#endif
    QString error;
    QVERIFY(!LoadSdl(other, error));
    QVERIFY2(error.contains(QLatin1String("lacks SDL_GetError")), qPrintable(error));
  }
};

QTEST_MAIN(TestSdlLibrary)
#include "test_sdl_library.moc"
