// The update window: offers the newer build (or, when it is forced, leaves no way but to
// update or quit), downloads the installer on a thread of its own with a progress display,
// checks its signature, opens it and ends the program. The login window runs it modally.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/WindowClasses.h"
#include "platform/toolkit/WindowImplBase.h"

namespace platform {
class CProgressUI;
}

// What the download thread posts (WM_USER+1 is the finished download).
inline constexpr unsigned WM_DOWNLOAD_FINISHED = platform::WM_USER + 1;  // both 0
inline constexpr unsigned WM_DOWNLOAD_PROGRESS = platform::WM_USER + 2;  // received, total
inline constexpr unsigned WM_DOWNLOAD_FAILED = platform::WM_USER + 3;    // none

class CUpdateWnd : public platform::WindowImplBase {
 public:
  CUpdateWnd();
  ~CUpdateWnd() override;

  std::u16string GetWindowClassName() const override { return std::u16string(kUpdateWndClass); }
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"update_wnd.xml"; }
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  platform::LRESULT OnClose(platform::Message& msg, bool& handled) override;

  // The download thread's procedure; result 0.
  static unsigned DownloadTheadFunc(CUpdateWnd* window);
  void UpdateProgress(uint32_t received, uint32_t total);

  // Test seams: how the program ends (default: at once, std::_Exit), and a call when the
  // finished download reaches the window, before its check.
  static void SetProgramExitForTesting(std::function<void(int)> exit);
  std::function<void()> onDownloadFinished;

  platform::CControlUI* m_pCancelBtn = nullptr;    // "cancel.btn"
  platform::CControlUI* m_pButtonRow = nullptr;    // "horz.button"
  platform::CControlUI* m_pProgressRow = nullptr;  // "horz.progress"
  platform::CControlUI* m_pTextRow = nullptr;      // "horz.text"
  platform::CControlUI* m_pDownloadText = nullptr; // "download.text"
  platform::CControlUI* m_pTotalText = nullptr;    // "total.text"
  platform::CProgressUI* m_pProgress = nullptr;    // "progress"
  std::unique_ptr<std::thread> m_hDownloadThread;
  std::atomic<bool> m_bCancel{false};

 private:
  bool Forced() const;
  void StartDownload();
  void StopDownload();  // asks the thread to stop and waits for it
  void ShowOffered();
  void SetStatus(const char16_t* prefix);
  void OnDownloadFinished();
  void OnDownloadFailed();

  // Copied on the UI thread before the thread starts; the thread reads only these.
  std::string m_url;
  std::u16string m_installerPath;
  std::u16string m_signaturePath;
  platform::HWND m_self = 0;
  bool m_closingAfterFailure = false;
};
