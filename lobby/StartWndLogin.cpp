// The login window's login chain: the SMS code with its countdown, the second-login check, the
// login by code or password, the IM signature, the user information and the hand-over to the
// class list. Each step is queued only after the result of the one before has arrived.
#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "chat/TIM.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/PasswordVault.h"
#include "lobby/StartWnd.h"
#include "meeting/Routine.h"
#include "net/HttpRequst.h"
#include "platform/os/Network.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/OptionUI.h"

using namespace platform;

namespace {

std::u16string TextOf(CControlUI* c) { return c != nullptr ? c->GetText() : std::u16string(); }

CIniFile AppConfig() {
  CIniFile ini(u"appconfig.ini");
  ini.SetSection(u"setting");
  return ini;
}

}  // namespace

void CStartWnd::ArmWatchdog() { SetTimer(kTimerWatchdog, lobby::LoginGate::kWatchdogMs); }

void CStartWnd::SendVerificationCode() {
  const std::u16string phone = TextOf(m_pPhoneEdit1);
  const lobby::InputProblem problem = lobby::CheckPhone(phone);
  if (problem != lobby::InputProblem::kNone) {
    ShowBox(lobby::ProblemText(problem));
    return;
  }
  if (!m_gate.TryBeginSms()) return;
  if (m_pVerificationCodeBtn != nullptr) m_pVerificationCodeBtn->SetEnabled(false);
  ArmWatchdog();
  if (!QueueHttpRequest(std::make_unique<SendVerificationCodeReq>(RequestContext::FromGlobalData(), WideToUtf8(phone)))) {
    m_gate.EndSms();
    RefreshLoginButtons();
  }
}

void CStartWnd::ApplyCountdown(const lobby::CountdownStep& step) {
  if (m_pVerificationCodeBtn == nullptr) return;
  m_pVerificationCodeBtn->SetUserData(step.userData);
  m_pVerificationCodeBtn->SetText(step.buttonText);
  if (step.stopTimer) KillTimer(kTimerCountdown);
}

void CStartWnd::LoginByCode() {
  if (!platform::os::IsOnline()) {
    ShowBox(lobby::texts::kOffline);
    return;
  }
  const std::u16string phone = TextOf(m_pPhoneEdit1);
  const std::u16string code = TextOf(m_pCodeEdit);
  const lobby::InputProblem problem = lobby::CheckCodeLogin(phone, code);
  if (problem != lobby::InputProblem::kNone) {
    ShowBox(lobby::ProblemText(problem));
    return;
  }
  if (!m_gate.TryBeginLogin(lobby::LoginMode::kCode)) return;
  ApplyCountdown(lobby::CountdownStop());
  KillTimer(kTimerCountdown);
  RefreshLoginButtons();
  ArmWatchdog();
  auto req = std::make_unique<UserHasLoginReq>(RequestContext::FromGlobalData(), WideToUtf8(phone));
  req->m_strCheckCode = WideToUtf8(code);
  if (!QueueHttpRequest(std::move(req))) EndLoginAttempt();
}

void CStartWnd::LoginByPassword() {
  if (!platform::os::IsOnline()) {
    ShowBox(lobby::texts::kOffline);
    return;
  }
  const std::u16string phone = TextOf(m_pPhoneEdit2);
  const std::u16string password = TextOf(m_pPwdEdit);
  const lobby::InputProblem problem = lobby::CheckPasswordLogin(phone, password);
  if (problem != lobby::InputProblem::kNone) {
    ShowBox(lobby::ProblemText(problem));
    return;
  }
  if (!m_gate.TryBeginLogin(lobby::LoginMode::kPassword)) return;
  RefreshLoginButtons();
  ArmWatchdog();
  auto req = std::make_unique<UserHasLoginReq>(RequestContext::FromGlobalData(), WideToUtf8(phone));
  req->m_strPassword = WideToUtf8(password);
  if (!QueueHttpRequest(std::move(req))) EndLoginAttempt();
}

void CStartWnd::EndLoginAttempt() {
  m_gate.EndLogin();
  if (!m_gate.Busy()) KillTimer(kTimerWatchdog);
  RefreshLoginButtons();
}

void CStartWnd::OnWatchdog() {
  KillTimer(kTimerWatchdog);
  WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: a request did not answer, buttons enabled again");
  m_gate.Expire();
  RefreshLoginButtons();
}

void CStartWnd::QueueLogin(lobby::NextStep step, const std::string& phone, const std::string& secret) {
  std::unique_ptr<IRequestBase> req;
  if (step == lobby::NextStep::kLoginByPassword) req = std::make_unique<LoginByPWDReq>(RequestContext::FromGlobalData(), phone, secret);
  else req = std::make_unique<LoginByVerificationCodeReq>(RequestContext::FromGlobalData(), phone, secret);
  ArmWatchdog();
  if (!QueueHttpRequest(std::move(req))) EndLoginAttempt();
}

void CStartWnd::OnSendVerificationCodeResult(std::unique_ptr<SendVerificationCodeResult> r) {
  m_gate.EndSms();
  if (!m_gate.Busy()) KillTimer(kTimerWatchdog);
  RefreshLoginButtons();
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kSmsCode, r->code, r->message);
  if (v.success) {
    SetTimer(kTimerCountdown, 1000);
    ApplyCountdown(lobby::CountdownStart());
  } else {
    ShowBox(v.box);
  }
}

void CStartWnd::OnUserHasLogin(std::unique_ptr<UserHasLoginResult> r) {
  const lobby::LoginMode mode = lobby::ModeOf(r->password);
  lobby::NextStep next = lobby::AfterUserHasLogin(r->hasToken, mode);
  if (next == lobby::NextStep::kAskSecondLogin) {
    // The question waits for the user, not for the back end: no watchdog meanwhile.
    KillTimer(kTimerWatchdog);
    const int answer = lobby::ShowBox(GetHWND(), lobby::texts::kSecondLogin, MB_OKCANCEL);
    if (m_gate.Busy()) ArmWatchdog();
    next = lobby::AfterSecondLoginAnswer(answer == IDOK, mode);
  }
  if (next == lobby::NextStep::kStop) {
    EndLoginAttempt();
    return;
  }
  QueueLogin(next, r->username, mode == lobby::LoginMode::kPassword ? r->password : r->checkCode);
}

void CStartWnd::StoreLogin(const LoginResult& r) {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_strPhone = r.phone;
  g->m_strToken = r.token;
  g->m_strTokenBase64 = Base64Encode(r.token.data(), r.token.size());
}

LRESULT CStartWnd::OnLoginByCodeResult(std::unique_ptr<LoginResult> r) {
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kLoginByCode, r->code, r->message);
  m_gate.EndLogin();
  if (!m_gate.Busy()) KillTimer(kTimerWatchdog);
  if (!v.success) {
    ShowBox(v.box);
  } else {
    KillTimer(kTimerCountdown);
    AppConfig().WriteString(u"phone.number", Utf8ToWide(r->phone));
    StoreLogin(*r);
    if (m_pVerificationCodeBtn != nullptr) {
      m_pVerificationCodeBtn->SetText(lobby::texts::kSmsGet);
      m_pVerificationCodeBtn->SetUserData(u"");
    }
    QueueHttpRequest(std::make_unique<UserSigReq>(RequestContext::FromGlobalData()));
  }
  RefreshLoginButtons();
  return 0;
}

LRESULT CStartWnd::OnLoginByPwdResult(std::unique_ptr<LoginResult> r) {
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kLoginByPwd, r->code, r->message);
  m_gate.EndLogin();
  if (!m_gate.Busy()) KillTimer(kTimerWatchdog);
  if (!v.success) {
    ShowBox(v.box);
  } else {
    CIniFile ini = AppConfig();
    ini.WriteString(u"phone.number", Utf8ToWide(r->phone));
    std::string blob;
    if (m_pRememberPwdOption != nullptr && m_pRememberPwdOption->IsSelected()) {
      // Empty when no keyring is reachable: then nothing is remembered.
      blob = lobby::PasswordVault(lobby::DefaultKeyStore()).Protect(Utf8ToWide(r->credential));
    }
    ini.WriteString(u"password", Utf8ToWide(blob));
    StoreLogin(*r);
    QueueHttpRequest(std::make_unique<UserSigReq>(RequestContext::FromGlobalData()));
  }
  RefreshLoginButtons();
  return 0;
}

void CStartWnd::OnUserSig(std::unique_ptr<UserSigResult> r) {
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kUserSig, r->code, r->message);
  if (!v.success) {
    ShowBox(v.box);
    return;
  }
  Singleton<CGlobalData>::GetInstance()->m_strUserSig = r->userSig;
  QueueHttpRequest(std::make_unique<SassUserInfoReq>(RequestContext::FromGlobalData()));
}

void CStartWnd::OnUserInfo(std::unique_ptr<SassUserInfoResult> r) {
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kUserInfo, r->code, r->message);
  if (!v.success) {
    ShowBox(v.box);
    return;
  }
  if (!InitMeetingAndIm()) {
    PostMessage(GetHWND(), WM_CLOSE);
    return;
  }
  if (m_pCodeEdit != nullptr) m_pCodeEdit->SetText(u"");
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_strUserId = r->userId;
  g->m_strNickName = r->nickname;
  g->m_strCompanyId = r->companyId;
  Hide();
  HandOver();
}

bool CStartWnd::InitMeetingAndIm() {
  if (!Singleton<CRoutine>::GetInstance()->InitSDK()) return false;
  return Singleton<CTim>::GetInstance()->Init();
}

void CStartWnd::HandOver() {
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  if (list->GetHWND() == 0) list->Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW);
  RequestMeetingList();
  list->ShowUserInfo();
  list->CenterWindow();
  list->ShowWindow(true, true);
}

void CStartWnd::OnLogout(std::unique_ptr<LogoutResult> r) {
  if (!r) ShowBox(lobby::texts::kLogoutTimeout);
}
