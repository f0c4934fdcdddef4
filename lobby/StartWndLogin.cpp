// The login window's login chain: the SMS code with its countdown, the second-login check, the
// login by code or password, the IM signature, the user information and the hand-over to the
// class list. Each step is queued only after the result of the one before has arrived; every
// request of the chain runs tracked (LoginGate, TrackedRequest), so a request that got no
// answer is reported at once as a failed transfer and a late answer of an abandoned attempt is
// dropped. The login stays busy from the second-login check to the hand-over.
#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "chat/TIM.h"
#include "lobby/KeyringQueue.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/LoginSettings.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/PasswordVault.h"
#include "lobby/StartWnd.h"
#include "lobby/TrackedRequest.h"
#include "meeting/Routine.h"
#include "net/HttpRequst.h"
#include "platform/os/Network.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/OptionUI.h"

using namespace platform;
using lobby::Track;

namespace {

std::u16string TextOf(CControlUI* c) { return c != nullptr ? c->GetText() : std::u16string(); }

unsigned WatchdogOf(Track track) {
  return track == Track::kSms ? CStartWnd::kTimerSmsWatchdog : CStartWnd::kTimerWatchdog;
}

const char* NameOf(Track track) { return track == Track::kSms ? "SMS code" : "login"; }

}  // namespace

bool CStartWnd::QueueTracked(Track track, std::unique_ptr<IRequestBase> request) {
  const uint64_t tag = m_gate.NextRequest(track);
  if (tag == 0) return false;
  SetTimer(WatchdogOf(track), s_watchdogMs);
  if (QueueHttpRequest(std::make_unique<TrackedRequest>(GetHWND(), WM_REQUEST_STARTED, WM_REQUEST_ENDED, tag,
                                                        std::move(request)))) {
    return true;
  }
  EndTrack(track);
  return false;
}

void CStartWnd::EndTrack(Track track) {
  if (track == Track::kSms) m_gate.EndSms();
  else m_gate.EndLogin();
  KillTimer(WatchdogOf(track));
  RefreshLoginButtons();
}

// The request ended without an answer: its exchange failed (the requests of the chain that post
// only on success then post nothing at all).
void CStartWnd::OnRequestEnded(uint64_t tag) {
  const std::optional<Track> failed = m_gate.RequestEnded(tag);
  if (!failed) return;
  WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: the %s request got no answer", NameOf(*failed));
  EndTrack(*failed);
  ShowBox(lobby::texts::kTransferFailed);
}

// Nothing came in time for this track: the user is told, and only this track is freed.
void CStartWnd::OnWatchdog(Track track) {
  KillTimer(WatchdogOf(track));
  if (!m_gate.Busy(track)) return;
  WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: the %s request did not answer in time", NameOf(track));
  m_gate.Expire(track);
  RefreshLoginButtons();
  ShowBox(lobby::texts::kTransferFailed);
}

void CStartWnd::SendVerificationCode() {
  const std::u16string phone = TextOf(m_pPhoneEdit1);
  const lobby::InputProblem problem = lobby::CheckPhone(phone);
  if (problem != lobby::InputProblem::kNone) {
    ShowBox(lobby::ProblemText(problem));
    return;
  }
  if (!m_gate.TryBeginSms()) return;
  RefreshLoginButtons();
  QueueTracked(Track::kSms, std::make_unique<SendVerificationCodeReq>(RequestContext::FromGlobalData(), WideToUtf8(phone)));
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
  auto req = std::make_unique<UserHasLoginReq>(RequestContext::FromGlobalData(), WideToUtf8(phone));
  req->m_strCheckCode = WideToUtf8(code);
  QueueTracked(Track::kLogin, std::move(req));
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
  auto req = std::make_unique<UserHasLoginReq>(RequestContext::FromGlobalData(), WideToUtf8(phone));
  req->m_strPassword = WideToUtf8(password);
  QueueTracked(Track::kLogin, std::move(req));
}

void CStartWnd::OnSendVerificationCodeResult(std::unique_ptr<SendVerificationCodeResult> r) {
  if (!m_gate.Accept(Track::kSms)) return;
  EndTrack(Track::kSms);
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kSmsCode, r->code, r->message);
  if (v.success) {
    SetTimer(kTimerCountdown, 1000);
    ApplyCountdown(lobby::CountdownStart());
  } else {
    ShowBox(v.box);
  }
}

void CStartWnd::OnUserHasLogin(std::unique_ptr<UserHasLoginResult> r) {
  if (!m_gate.Accept(Track::kLogin)) return;
  const lobby::LoginMode mode = lobby::ModeOf(r->password);
  lobby::NextStep next = lobby::AfterUserHasLogin(r->hasToken, mode);
  if (next == lobby::NextStep::kAskSecondLogin) {
    // The question waits for the user, not for the back end: no watchdog meanwhile.
    KillTimer(kTimerWatchdog);
    const int answer = lobby::ShowBox(GetHWND(), lobby::texts::kSecondLogin, MB_OKCANCEL);
    next = lobby::AfterSecondLoginAnswer(answer == IDOK, mode);
  }
  if (next == lobby::NextStep::kStop || !m_gate.LoginBusy()) {
    EndLoginAttempt();
    return;
  }
  const std::string& secret = mode == lobby::LoginMode::kPassword ? r->password : r->checkCode;
  std::unique_ptr<IRequestBase> req;
  if (next == lobby::NextStep::kLoginByPassword) {
    req = std::make_unique<LoginByPWDReq>(RequestContext::FromGlobalData(), r->username, secret);
  } else {
    req = std::make_unique<LoginByVerificationCodeReq>(RequestContext::FromGlobalData(), r->username, secret);
  }
  QueueTracked(Track::kLogin, std::move(req));
}

void CStartWnd::StoreLogin(const LoginResult& r) {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_strPhone = r.phone;
  g->m_strToken = r.token;
  g->m_strTokenBase64 = Base64Encode(r.token.data(), r.token.size());
  // The phone number is a convenience for the next start: the login goes on without it.
  if (!lobby::StorePhone(Utf8ToWide(r.phone))) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: the phone number could not be written to appconfig.ini");
  }
}

LRESULT CStartWnd::OnLoginByCodeResult(std::unique_ptr<LoginResult> r) {
  if (!m_gate.Accept(Track::kLogin)) return 0;
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kLoginByCode, r->code, r->message);
  if (!v.success) {
    EndLoginAttempt();
    ShowBox(v.box);
    return 0;
  }
  KillTimer(kTimerCountdown);
  StoreLogin(*r);
  if (m_pVerificationCodeBtn != nullptr) {
    m_pVerificationCodeBtn->SetText(lobby::texts::kSmsGet);
    m_pVerificationCodeBtn->SetUserData(u"");
  }
  QueueTracked(Track::kLogin, std::make_unique<UserSigReq>(RequestContext::FromGlobalData()));
  return 0;
}

LRESULT CStartWnd::OnLoginByPwdResult(std::unique_ptr<LoginResult> r) {
  if (!m_gate.Accept(Track::kLogin)) return 0;
  if (r->transferFailed) {
    // No answer is no refusal: the password may well be right.
    EndLoginAttempt();
    ShowBox(lobby::texts::kTransferFailed);
    return 0;
  }
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kLoginByPwd, r->code, r->message);
  if (!v.success) {
    EndLoginAttempt();
    ShowBox(v.box);
    return 0;
  }
  StoreLogin(*r);
  RememberPasswordAfterLogin(Utf8ToWide(r->credential));
  QueueTracked(Track::kLogin, std::make_unique<UserSigReq>(RequestContext::FromGlobalData()));
  return 0;
}

// Ticked: the password is protected on the keyring's worker and stored when that answers
// (OnPasswordProtected), while the login goes on. Not ticked: any stored one goes now.
void CStartWnd::RememberPasswordAfterLogin(const std::u16string& password) {
  if (m_pRememberPwdOption != nullptr && m_pRememberPwdOption->IsSelected()) {
    lobby::QueueKeyringJob(std::make_unique<lobby::ProtectPasswordJob>(lobby::DefaultKeyStore(), password, GetHWND(),
                                                                       WM_PASSWORD_PROTECTED));
  } else if (!lobby::StorePasswordBlob("")) {
    // "save.pwd" is 0 (its write is checked), so the next start does not use what is left.
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: the stored password could not be emptied");
  }
}

void CStartWnd::OnUserSig(std::unique_ptr<UserSigResult> r) {
  if (!m_gate.Accept(Track::kLogin)) return;
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kUserSig, r->code, r->message);
  if (!v.success) {
    EndLoginAttempt();
    ShowBox(v.box);
    return;
  }
  Singleton<CGlobalData>::GetInstance()->m_strUserSig = r->userSig;
  QueueTracked(Track::kLogin, std::make_unique<SassUserInfoReq>(RequestContext::FromGlobalData()));
}

void CStartWnd::OnUserInfo(std::unique_ptr<SassUserInfoResult> r) {
  if (!m_gate.Accept(Track::kLogin)) return;
  EndLoginAttempt();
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

void CStartWnd::HandOver() { Singleton<CMeetingListWnd>::GetInstance()->OpenForSession(); }

void CStartWnd::OnLogout(std::unique_ptr<LogoutResult> r) {
  if (!r) ShowBox(lobby::texts::kLogoutTimeout);
}
