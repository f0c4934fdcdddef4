/*
 * Stores minimise reports in order of arrival and leaves other messages to the base class; the
 * existence check tests the object before asking for its handle.
 */
#include "meeting/LivePlatform.h"

bool GoLiveWindowExists() {
  CLivePlatform* live = Singleton<CLivePlatform>::Peek();
  return live != nullptr && platform::IsWindow(live->GetHWND());
}

platform::LRESULT CLivePlatform::HandleCustomMessage(platform::Message& msg, bool& handled) {
  if (msg.id == WM_MEETING_MINIMIZED) {
    m_minimizeReports.push_back(msg.wParam);
    handled = true;
    return 0;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}
