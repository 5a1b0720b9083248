// The game window and the settings window, as the program creates them, for the settings
// window's tests: a real game window beside it with its court and keyboard state.
#pragma once

#include <QtTest>

#include "kivo_main.h"
#include "kivo_settings.h"

namespace kivo::test {

struct SettingsWindows {
  SettingsWindows() : frm(keys), form(&frm) {
    frm.Form17 = &form;
    QTRY_VERIFY(frm.match.Ball);  // the scene is built as soon as events run
  }
  ~SettingsWindows() { frm.Timer1->stop(); }

  kivo::Match& m() { return frm.match; }

  void ShowActive() {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }

  kivo::KeyboardStateTracker keys;
  Tfrm frm;
  TForm17 form;
};

}  // namespace kivo::test
