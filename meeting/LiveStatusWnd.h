// The live badge laid over the meeting window while the class is broadcast. Its look comes
// entirely from its skin; the meeting driver creates, places, shows and hides it, and it goes
// with the meeting window that owns it.
#pragma once

#include <string>

#include "app/Singleton.h"
#include "platform/toolkit/WindowImplBase.h"

class CLiveStatusWnd : public platform::WindowImplBase, public Singleton<CLiveStatusWnd> {
 public:
  std::u16string GetWindowClassName() const override { return u"LiveStatusWnd"; }
  std::u16string GetSkinFile() override { return u"live_status_wnd.xml"; }
};
