// The overlay laid over the class list (below its title band) after a class entered with its
// meeting account has ended, until the account is logged out; while it shows, the class list's
// close button does nothing. Its look comes entirely from its skin.
#pragma once

#include <string>

#include "platform/toolkit/WindowImplBase.h"

class CBackLoadingWnd : public platform::WindowImplBase {
 public:
  std::u16string GetWindowClassName() const override { return u"BackLoadingWnd"; }
  std::u16string GetSkinFile() override { return u"back_loading_wnd.xml"; }
};
