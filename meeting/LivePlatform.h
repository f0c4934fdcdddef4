// PLACEHOLDER of the go-live window (the go-live button in the meeting toolbar, which drives the
// live console). Until its issue lands it is a minimal window of its class and skin: the meeting
// driver creates it as a child of the toolbar for the host and posts to it, and it does nothing
// with what it receives (no IPC thread, no console, no minimise warning).
#pragma once

#include <string>
#include <vector>

#include "app/Singleton.h"
#include "meeting/LiveIpcChannel.h"  // the IPC thread's messages (WM_PAUSE_OBS on status 5)
#include "platform/toolkit/WindowImplBase.h"

// Posted to the go-live window when the meeting window (wParam 0) or its second-screen window
// (wParam 1) is minimised.
inline constexpr unsigned WM_MEETING_MINIMIZED = platform::WM_USER + 105;

class CLivePlatform : public platform::WindowImplBase, public Singleton<CLivePlatform> {
 public:
  std::u16string GetWindowClassName() const override { return u"LivePlatform"; }
  std::u16string GetSkinFile() override { return u"live_platform.xml"; }

  // PLACEHOLDER: records the minimise reports (wParam) instead of warning the host.
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  const std::vector<platform::WPARAM>& MinimizeReportsForTesting() const { return m_minimizeReports; }

  // PLACEHOLDER: the IPC thread's queue. Records what would be posted to the thread.
  void PostToIpcThread(unsigned message) { m_ipcMessages.push_back(message); }
  const std::vector<unsigned>& IpcMessagesForTesting() const { return m_ipcMessages; }

  // Timer 1 watches for the live console after its launch.
  static constexpr unsigned kTimerConsole = 1;

 private:
  std::vector<unsigned> m_ipcMessages;
  std::vector<platform::WPARAM> m_minimizeReports;
};

// True when the go-live object exists and its window is a window; creates nothing.
bool GoLiveWindowExists();
