// The overlay laid over the class list (below its title band) while a class is being entered.
// Its look comes entirely from its skin; the class list and the meeting driver show and hide it.
#pragma once

#include <string>

#include "platform/toolkit/WindowImplBase.h"

class CJoinLoadingWnd : public platform::WindowImplBase {
 public:
  std::u16string GetWindowClassName() const override { return u"JoinLoadingWnd"; }
  std::u16string GetSkinFile() override { return u"join_loading_wnd.xml"; }
};
