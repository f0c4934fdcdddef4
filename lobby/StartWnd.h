// The login window: sets the program up for the chosen tenant, logs a member in by SMS code or
// password, and hands over to the class list. It owns the long-lived services for the whole run
// (LoginServices.h). Its code is split by concern:
//   StartWnd.cpp        the window: controls, notifications, timers, the message switch
//   StartWndTenant.cpp  the tenant set-up: environment, branding, version check
//   StartWndLogin.cpp   the login chain: SMS code, second-login check, login, signature,
//                       user information, hand-over
#pragma once

#include <memory>
#include <string>

#include "app/MessageNumbers.h"
#include "app/Singleton.h"
#include "lobby/ChosenTenant.h"
#include "lobby/LoginChain.h"
#include "lobby/LoginRules.h"
#include "lobby/LoginServices.h"
#include "net/Messages.h"
#include "net/ThreadPool.h"
#include "platform/toolkit/WindowImplBase.h"

struct CompanyInfoResult;
struct LoginResult;
struct LogoutResult;
struct SassUserInfoResult;
struct SendVerificationCodeResult;
struct UpdateInfoResult;
struct UserHasLoginResult;
struct UserSigResult;

namespace lobby {
struct OpenedPassword;
struct ProtectedPassword;
}  // namespace lobby

namespace platform {
class CButtonUI;
class COptionUI;
}  // namespace platform

// Messages of the login window that only it defines (the request results are in net/Messages.h).
inline constexpr unsigned WM_LOAD_TENANT = platform::WM_USER + 1;
inline constexpr unsigned WM_INIT_MEETING_AND_IM = platform::WM_USER + 2;
inline constexpr unsigned WM_REQUEST_STARTED = platform::WM_USER + 14;     // wParam: tag (TrackedRequest.h)
inline constexpr unsigned WM_REQUEST_ENDED = platform::WM_USER + 15;       // wParam: tag
inline constexpr unsigned WM_PASSWORD_OPENED = platform::WM_USER + 16;     // lobby::OpenedPassword
inline constexpr unsigned WM_PASSWORD_PROTECTED = platform::WM_USER + 17;  // lobby::ProtectedPassword
static_assert(MessageNumbersDistinct({WM_LOAD_TENANT, WM_INIT_MEETING_AND_IM, WM_LOGO_READY, WM_COMPANY_INFO,
                                      WM_SEND_VERIFICATION_CODE, WM_USER_HAS_LOGIN, WM_LOGIN_BY_VERIFICATION_CODE,
                                      WM_LOGIN_BY_PWD, WM_USER_SIG, WM_SASS_USER_INFO, WM_LOGOUT, WM_UPDATE_INFO,
                                      WM_REQUEST_STARTED, WM_REQUEST_ENDED, WM_PASSWORD_OPENED, WM_PASSWORD_PROTECTED}),
              "two messages of the login window share a number");

class CStartWnd : public platform::WindowImplBase, public Singleton<CStartWnd> {
 public:
  // Timers: 1 SMS countdown, 2 / 3 focus after a tab switch, 4 the meeting overlays' layout,
  // 5 focus after LoadTenant, 6 / 7 the watchdogs of a login step / an SMS request that never
  // answers.
  static constexpr unsigned kTimerCountdown = 1, kTimerFocusCode = 2, kTimerFocusPwd = 3, kTimerLayout = 4,
                            kTimerFocusTenant = 5, kTimerWatchdog = 6, kTimerSmsWatchdog = 7;

  // How long a tracked request may go without an answer (a test seam; UI thread only).
  static inline int s_watchdogMs = lobby::LoginGate::kWatchdogMs;

  CStartWnd() = default;
  ~CStartWnd() override = default;

  std::u16string GetWindowClassName() const override { return std::u16string(kStartWndClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void OnFinalMessage(platform::HWND window) override;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"start_wnd.xml"; }
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override;
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  void Notify(platform::TNotifyUI& msg) override;

  // Tenant set-up (StartWndTenant.cpp). LoadTenant reads the stored tenant (start-up,
  // WM_LOAD_TENANT); the tenant window hands the tenant it has just stored as a value.
  int LoadTenant();
  void SetUpTenant(const lobby::ChosenTenant& tenant);

  // Login chain (StartWndLogin.cpp).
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
  // The window (StartWnd.cpp).
  // Hands the message's record to its handler; a message whose record is missing is ignored.
  template <class Record, class Result>
  platform::LRESULT Deliver(platform::Message& msg, Result (CStartWnd::*handler)(std::unique_ptr<Record>)) {
    if (auto record = msg.Take<Record>()) (this->*handler)(std::move(record));
    return 0;
  }
  void ShowBox(const std::u16string& text);
  void OnPhoneOrSecretChanged(platform::CControlUI* phone, platform::CControlUI* secret,
                              const std::u16string& button);
  void OnTabSelected(bool codeTab);
  void OnRememberPasswordChanged();
  void OnPasswordOpened(std::unique_ptr<lobby::OpenedPassword> password);
  void OnPasswordProtected(std::unique_ptr<lobby::ProtectedPassword> password);
  void RememberPasswordAfterLogin(const std::u16string& password);
  void OnReturn(platform::CControlUI* sender);
  void OnSwitchTenants();
  void OnFindPassword();
  void FocusFirstEmpty(platform::CControlUI* phone, platform::CControlUI* secret);
  void FocusVisibleTab();
  void RefreshLoginButtons();
  void OnTimer(unsigned id);

  // Tenant set-up (StartWndTenant.cpp).
  void OnLogoReady(std::unique_ptr<std::u16string> path);
  void OnCompanyInfo(std::unique_ptr<CompanyInfoResult> result);
  void OnUpdateInfo(std::unique_ptr<UpdateInfoResult> result);

  // Login chain (StartWndLogin.cpp).
  void OnSendVerificationCodeResult(std::unique_ptr<SendVerificationCodeResult> result);
  void OnUserHasLogin(std::unique_ptr<UserHasLoginResult> result);
  void OnUserSig(std::unique_ptr<UserSigResult> result);
  void OnUserInfo(std::unique_ptr<SassUserInfoResult> result);
  void OnLogout(std::unique_ptr<LogoutResult> result);
  void OnRequestEnded(uint64_t tag);
  void OnWatchdog(lobby::Track track);
  void ApplyCountdown(const lobby::CountdownStep& step);
  // Queues a request for a busy track, tagged and under that track's watchdog; false (and the
  // track ended) when it could not be queued.
  bool QueueTracked(lobby::Track track, std::unique_ptr<IRequestBase> request);
  void EndTrack(lobby::Track track);
  void EndLoginAttempt() { EndTrack(lobby::Track::kLogin); }
  void QueueLogin(lobby::NextStep step, const std::string& phone, const std::string& secret);
  void HandOver();
  void StoreLogin(const LoginResult& result);

  // The first member: made before the others, gone after them.
  LoginServices m_services;
  lobby::LoginGate m_gate;
};
