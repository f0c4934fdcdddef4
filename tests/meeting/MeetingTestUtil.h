// What the meeting tests share: the window of a single object, and taking down the overlays
// and the go-live window after a test (in the program their objects outlive a meeting).
#pragma once

#include "app/Singleton.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"

namespace meeting_test {

// The single object's window, or 0 while there is no object.
template <class T>
platform::HWND WindowOf() {
  T* object = Singleton<T>::Peek();
  return object != nullptr ? object->GetHWND() : 0;
}

// The badge, the history pane, the input bar and the go-live window: windows and objects gone.
inline void DestroyOverlays() {
  for (platform::HWND w : {WindowOf<CLiveStatusWnd>(), WindowOf<CLiveMsgWnd>(), WindowOf<CLiveMsgControlWnd>(),
                           WindowOf<CLivePlatform>()}) {
    if (platform::IsWindow(w)) platform::DestroyWindow(w);
  }
  olvex::test::Pump();
  Singleton<CLiveStatusWnd>::DestroyInstance();
  Singleton<CLiveMsgWnd>::DestroyInstance();
  Singleton<CLiveMsgControlWnd>::DestroyInstance();
  Singleton<CLivePlatform>::DestroyInstance();
}

}  // namespace meeting_test
