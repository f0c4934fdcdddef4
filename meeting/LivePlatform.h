// The go-live window: a child of the meeting toolbar for the class's host. It waits, with an
// animation, until the live console answers over its channel, then shows the go-live button;
// the button brings the console up (or starts it again when it is gone). It owns the IPC
// thread (LiveIpcChannel), acts on the console's texts (the live badge, the live state,
// "best_scale" on the meeting windows) and warns the host when the meeting window is minimised
// while the class is recorded. UI thread, but for the IPC thread it owns.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "meeting/LiveIpcChannel.h"
#include "platform/toolkit/WindowImplBase.h"

// Posted to the go-live window when the meeting window (wParam 0) or its second-screen window
// (wParam 1) is minimised.
inline constexpr unsigned WM_MEETING_MINIMIZED = platform::WM_USER + 105;

class CLivePlatform : public platform::WindowImplBase, public Singleton<CLivePlatform> {
 public:
  // Starts the IPC thread on CGlobalData::m_strIpcAddr (logged when it cannot start).
  CLivePlatform();
  // Tells the IPC thread to send "quit" and waits for it, bounded.
  ~CLivePlatform() override;

  std::u16string GetWindowClassName() const override { return u"LivePlatform"; }
  std::u16string GetSkinFile() override { return u"live_platform.xml"; }
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  // Deletes the single object: the next meeting makes a new one.
  void OnFinalMessage(platform::HWND window) override;

  // A thread message (WM_SHOW_OBS ...) to the IPC thread; false when it is not running.
  bool PostToIpcThread(unsigned message);
  std::uint32_t IpcThreadId() const { return m_nThreadIdIPC; }

  // Timer 1 probes the console after its launch until it answers (or is seen gone); timer 2
  // hides the badge.
  static constexpr unsigned kTimerConsole = 1, kTimerConsoleMs = 500;
  static constexpr unsigned kTimerBadge = 2, kTimerBadgeMs = 8000;

 private:
  // Stops timer 1; the button instead of the waiting animation.
  void ShowButton();
  void OnConsoleText(const std::string& text);
  void BestScale();

  LiveIpcChannel m_channel;
  bool m_hThreadIPC = false;  // the IPC thread was started and has not been stopped
  std::uint32_t m_nThreadIdIPC = 0;
  platform::CControlUI* m_pLiveBtn = nullptr;
  platform::CControlUI* m_pLiveGif = nullptr;
};

// True when the go-live object exists and its window is a window; creates nothing.
inline bool GoLiveWindowExists() {
  CLivePlatform* live = Singleton<CLivePlatform>::Peek();
  return live != nullptr && platform::IsWindow(live->GetHWND());
}
