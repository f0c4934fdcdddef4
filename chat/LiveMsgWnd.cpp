/*
 * Counts the history requests it gets and leaves other custom messages to WindowImplBase.
 */
#include "chat/LiveMsgWnd.h"

platform::LRESULT CLiveMsgWnd::HandleCustomMessage(platform::Message& msg, bool& handled) {
  if (msg.id == WM_LOAD_IM_HISTORY) {
    ++m_historyRequests;
    handled = true;
    return 0;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}
