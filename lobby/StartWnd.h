// The login window: sets the program up for the chosen tenant, logs a member in by SMS code or
// password, and hands over to the class list. It owns the long-lived services (the two queues,
// the meeting driver, the program-wide record, the IM wrapper) for the whole run.
#pragma once

#include <memory>
#include <string>

#include "app/MessageNumbers.h"
#include "app/Singleton.h"
#include "lobby/LoginChain.h"
#include "lobby/LoginRules.h"
#include "net/Messages.h"
#include "platform/toolkit/WindowImplBase.h"

struct LoginResult;

namespace platform {
class CButtonUI;
class COptionUI;
}  // namespace platform

// Messages of the login window that only it defines (the request results are in net/Messages.h).
inline constexpr unsigned WM_LOAD_TENANT = platform::WM_USER + 1;
inline constexpr unsigned WM_INIT_MEETING_AND_IM = platform::WM_USER + 2;
static_assert(MessageNumbersDistinct({WM_LOAD_TENANT, WM_INIT_MEETING_AND_IM, WM_LOGO_READY, WM_COMPANY_INFO,
                                      WM_SEND_VERIFICATION_CODE, WM_USER_HAS_LOGIN, WM_LOGIN_BY_VERIFICATION_CODE,
                                      WM_LOGIN_BY_PWD, WM_USER_SIG, WM_SASS_USER_INFO, WM_LOGOUT, WM_UPDATE_INFO}),
              "two messages of the login window share a number");

class CStartWnd : public platform::WindowImplBase, public Singleton<CStartWnd> {
 public:
  // Timers: 1 SMS countdown, 2 / 3 focus after a tab switch, 4 the meeting overlays' layout,
  // 5 focus after LoadTenant, 6 the watchdog of a request that never answers.
  static constexpr unsigned kTimerCountdown = 1, kTimerFocusCode = 2, kTimerFocusPwd = 3, kTimerLayout = 4,
                            kTimerFocusTenant = 5, kTimerWatchdog = 6;

  CStartWnd();
  ~CStartWnd() override;

  std::u16string GetWindowClassName() const override { return std::u16string(kStartWndClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void OnFinalMessage(platform::HWND window) override;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"start_wnd.xml"; }
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override;
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  void Notify(platform::TNotifyUI& msg) override;

  int LoadTenant();
  bool InitMeetingAndIm();
  void SendVerificationCode();
  void LoginByCode();
  void LoginByPassword();
  platform::LRESULT OnLoginByCodeResult(std::unique_ptr<LoginResult> result);
  platform::LRESULT OnLoginByPwdResult(std::unique_ptr<LoginResult> result);
  void EnableLoginButton(const std::u16string& name, bool enable);

  std::u16string m_strLogoPath;
  platform::CControlUI* m_pClientName = nullptr;
  platform::CControlUI* m_pLogoControl = nullptr;
  platform::CButtonUI* m_pVerificationCodeBtn = nullptr;
  platform::CControlUI* m_pPhoneEdit1 = nullptr;
  platform::CControlUI* m_pCodeEdit = nullptr;
  platform::CControlUI* m_pPhoneEdit2 = nullptr;
  platform::CControlUI* m_pPwdEdit = nullptr;
  platform::COptionUI* m_pRememberPwdOption = nullptr;
  bool m_bUpdateChecked = false;

 private:
  void ShowBox(const std::u16string& text);
  void OnPhoneOrSecretChanged(platform::CControlUI* phone, platform::CControlUI* secret,
                              const std::u16string& button);
  void FocusFirstEmpty(platform::CControlUI* phone, platform::CControlUI* secret);
  void ApplyCountdown(const lobby::CountdownStep& step);
  void RefreshLoginButtons();
  void ArmWatchdog();
  void EndLoginAttempt();
  void QueueLogin(lobby::NextStep step, const std::string& phone, const std::string& secret);
  void HandOver();
  void StoreLogin(const LoginResult& result);

  lobby::LoginGate m_gate;
};
