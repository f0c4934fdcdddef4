// SCAFFOLD: the IM wrapper is written later; until then the login window needs only its
// creation and Init, which succeeds without doing anything.
#pragma once

#include "app/Singleton.h"

class CTim : public Singleton<CTim> {
 public:
  CTim() = default;
  ~CTim() = default;

  // SCAFFOLD: always succeeds; the real wrapper initialises the IM SDK and logs in.
  bool Init() { return true; }
};
