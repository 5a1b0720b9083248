// The launcher's inner parts that tests reach: its waits shortened, a row of the address list
// chosen as the player chooses it, the router's words shown as the presence shows them.
#pragma once

#include "kivo_open.h"

struct TForm1::TestAccess {
  // The network countdown's step and the wait after "Connect", in milliseconds.
  static void SetWaits(TForm1& f, int countdownStepMs, int connectWaitMs) {
    f.countdownStepMs_ = countdownStepMs;
    f.connectWaitMs_ = connectWaitMs;
  }
  static void ChooseAddress(TForm1& f, int index) { f.AddressChosen(index); }
  static void ShowRouterWords(TForm1& f, const QString& text) { f.ShowRouterWords(text); }
};
