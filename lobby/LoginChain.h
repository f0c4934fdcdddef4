// Decisions of the login chain (second-login check -> login -> IM signature -> user
// information -> hand-over), and the gate that keeps one SMS request and one login in flight.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

// The result messages whose codes the login window judges.
enum class ResultKind { kCompanyInfo, kSmsCode, kUserSig, kUserInfo, kLoginByCode, kLoginByPwd };

struct Verdict {
  bool success = false;     // code 0: go on
  std::u16string box;       // text of the box to show; empty when none
};

// Code 0 succeeds; 211 is "login expired" for the company information, the SMS code, the
// signature and the user information; 1001 is "already sent" for the SMS code; the two logins
// show their own refusal for every other code; the rest show "message: code".
Verdict JudgeResult(ResultKind kind, int32_t code, const std::string& message);

enum class LoginMode { kCode, kPassword };

// The mode of a second-login check's result: its password is set only by a password login.
inline LoginMode ModeOf(const std::string& password) {
  return password.empty() ? LoginMode::kCode : LoginMode::kPassword;
}

enum class NextStep { kAskSecondLogin, kLoginByPassword, kLoginByCode, kStop };
// What follows the second-login check.
NextStep AfterUserHasLogin(bool hasToken, LoginMode mode);
// What follows the user's answer to the second-login question (OK or Cancel).
NextStep AfterSecondLoginAnswer(bool ok, LoginMode mode);

// One SMS request and one login chain at a time. A request that fails in transfer reports
// nothing, so each busy state also ends by a watchdog: the window calls Expire after
// kWatchdogMs without a step of that chain.
class LoginGate {
 public:
  static constexpr int kWatchdogMs = 30000;

  bool TryBeginSms();
  void EndSms() { m_bSms = false; }
  bool SmsBusy() const { return m_bSms; }

  bool TryBeginLogin(LoginMode mode);
  void EndLogin() { m_bLogin = false; }
  bool LoginBusy() const { return m_bLogin; }
  LoginMode Mode() const { return m_mode; }

  bool Busy() const { return m_bSms || m_bLogin; }
  void Expire() { m_bSms = m_bLogin = false; }

 private:
  bool m_bSms = false;
  bool m_bLogin = false;
  LoginMode m_mode = LoginMode::kCode;
};

}  // namespace lobby
