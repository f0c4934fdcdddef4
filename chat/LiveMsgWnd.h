// PLACEHOLDER of the chat history pane laid over the meeting window. Until the chat issue lands
// it is a minimal window of its class and skin: the meeting driver creates, places, shows and
// ends it, and it ignores the history request it is sent.
#pragma once

#include <string>

#include "app/Singleton.h"
#include "app/WindowClasses.h"
#include "platform/toolkit/WindowImplBase.h"

// Posted by the meeting driver when the class is entered: load the chat history (wParam 0).
inline constexpr unsigned WM_LOAD_IM_HISTORY = platform::WM_USER + 1;

class CLiveMsgWnd : public platform::WindowImplBase, public Singleton<CLiveMsgWnd> {
 public:
  std::u16string GetWindowClassName() const override { return std::u16string(kLiveMsgWndClass); }
  std::u16string GetSkinFile() override { return u"live_msg_wnd.xml"; }
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;

  int HistoryRequestsForTesting() const { return m_historyRequests; }

 private:
  int m_historyRequests = 0;  // PLACEHOLDER: counted, not loaded
};
