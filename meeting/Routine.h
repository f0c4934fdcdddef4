// SCAFFOLD: the meeting-SDK driver is written later; until then the login window needs only
// its creation and InitSDK, which succeeds without doing anything.
#pragma once

#include "app/Singleton.h"

class CRoutine : public Singleton<CRoutine> {
 public:
  CRoutine() = default;
  ~CRoutine() = default;

  // SCAFFOLD: always succeeds; the real driver initialises and authenticates the meeting SDK.
  bool InitSDK() { return true; }
};
