// PLACEHOLDER of the chat input bar laid over the meeting window. Until the chat issue lands it
// is a minimal window of its class and skin, which the meeting driver creates, places and shows.
#pragma once

#include <string>

#include "app/Singleton.h"
#include "platform/toolkit/WindowImplBase.h"

class CLiveMsgControlWnd : public platform::WindowImplBase, public Singleton<CLiveMsgControlWnd> {
 public:
  std::u16string GetWindowClassName() const override { return u"LiveMsgControlWnd"; }
  std::u16string GetSkinFile() override { return u"live_msg_show_or_hide_wnd.xml"; }
};
