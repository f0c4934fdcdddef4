#include "lobby/StartWnd.h"

#include <filesystem>

#include "app/BuildSettings.h"
#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "chat/TIM.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/LoginRules.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/PasswordVault.h"
#include "lobby/TenantHistory.h"
#include "lobby/TenantRules.h"
#include "lobby/TenantsWnd.h"
#include "lobby/UpdateCheck.h"
#include "meeting/Routine.h"
#include "net/DownloadTask.h"
#include "net/HttpRequst.h"
#include "net/HttpUtil.h"
#include "platform/os/Network.h"
#include "platform/os/OpenUrl.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/TabLayoutUI.h"

using namespace platform;

namespace {

constexpr const char16_t* kAppConfig = u"appconfig.ini";
constexpr const char16_t* kSettingSection = u"setting";
constexpr const char16_t* kCodeLoginBtn = u"verification.code.login.btn";
constexpr const char16_t* kPwdLoginBtn = u"login.btn";
constexpr COLOR kEnabledColor = 0xff32c27c;
constexpr COLOR kDisabledColor = 0xff656565;

CIniFile AppConfig() {
  CIniFile ini(kAppConfig);
  ini.SetSection(kSettingSection);
  return ini;
}

CIniFile CompanyInfo() {
  CIniFile ini(u"init.ini");
  ini.SetSection(u"companyinfo");
  return ini;
}

std::u16string TextOf(CControlUI* c) { return c != nullptr ? c->GetText() : std::u16string(); }

}  // namespace

CStartWnd::CStartWnd() {
  // libcurl's one-time set-up is not thread-safe: make it here, before the workers start.
  CHttpUtil::GlobalInit();
  CDownloadQueue::GetInstance();
  CRequestQueue::GetInstance();
  Singleton<CRoutine>::GetInstance();
  Singleton<CGlobalData>::GetInstance();
  Singleton<CTim>::GetInstance();
}

CStartWnd::~CStartWnd() {
  CDownloadQueue::DestroyInstance();
  CRequestQueue::DestroyInstance();
  Singleton<CRoutine>::DestroyInstance();
  Singleton<CGlobalData>::DestroyInstance();
  Singleton<CTim>::DestroyInstance();
}

void CStartWnd::OnFinalMessage(HWND) {
  Singleton<CStartWnd>::Reset(this);
  delete this;
}

LRESULT CStartWnd::OnDestroy(Message& msg, bool& handled) {
  if (auto* q = CDownloadQueue::Peek()) q->Shutdown();
  CDownloadQueue::DestroyInstance();
  if (auto* q = CRequestQueue::Peek()) q->Shutdown();
  CRequestQueue::DestroyInstance();
  lobby::QuitLoop();
  return WindowImplBase::OnDestroy(msg, handled);
}

void CStartWnd::InitWindow() {
  lobby::SetProgramIcon(GetHWND());
  if (CControlUI* v = FindControl(u"version.text")) {
    v->SetText(std::u16string(lobby::texts::kVersionPrefix) + lobby::texts::kDisplayedVersion);
  }
  m_pClientName = FindControl(u"client.name");
  m_pLogoControl = FindControl(u"logo.control");
  m_pVerificationCodeBtn = FindControlAs<CButtonUI>(u"verification.code.btn");
  m_pPhoneEdit1 = FindControl(u"phone.number.richedit.1");
  m_pCodeEdit = FindControl(u"verification.code.richedit");
  m_pPhoneEdit2 = FindControl(u"phone.number.richedit.2");
  m_pPwdEdit = FindControl(u"pwd.richedit");
  m_pRememberPwdOption = FindControlAs<COptionUI>(u"remember.pwd.option");
  EnableLoginButton(kPwdLoginBtn, false);

  if (std::filesystem::exists(lobby::ModuleFilePath(kAppConfig))) {
    const CIniFile ini = AppConfig();
    const std::u16string phone = ini.ReadString(u"phone.number");
    if (m_pPhoneEdit1 != nullptr) m_pPhoneEdit1->SetText(phone);
    if (m_pPhoneEdit2 != nullptr) m_pPhoneEdit2->SetText(phone);
    const bool remember = ini.ReadInt(u"save.pwd", 0) == 1;
    // The stored password counts only while the user wants it remembered.
    if (remember && m_pPwdEdit != nullptr) {
      m_pPwdEdit->SetText(lobby::PasswordVault(lobby::DefaultKeyStore()).Unprotect(WideToUtf8(ini.ReadString(u"password"))));
    }
    if (m_pRememberPwdOption != nullptr) m_pRememberPwdOption->Selected(remember, false);
  }
  RefreshLoginButtons();
}

void CStartWnd::EnableLoginButton(const std::u16string& name, bool enable) {
  CControlUI* c = FindControl(name);
  if (c == nullptr) return;
  c->SetEnabled(enable);
  if (name == kPwdLoginBtn || name == kCodeLoginBtn) c->SetBkColor(enable ? kEnabledColor : kDisabledColor);
}

void CStartWnd::RefreshLoginButtons() {
  const bool busy = m_gate.LoginBusy();
  EnableLoginButton(kCodeLoginBtn, !busy && lobby::LoginInputComplete(TextOf(m_pPhoneEdit1), TextOf(m_pCodeEdit)));
  EnableLoginButton(kPwdLoginBtn, !busy && lobby::LoginInputComplete(TextOf(m_pPhoneEdit2), TextOf(m_pPwdEdit)));
  if (m_pVerificationCodeBtn != nullptr) m_pVerificationCodeBtn->SetEnabled(!m_gate.SmsBusy());
}

void CStartWnd::OnPhoneOrSecretChanged(CControlUI* phone, CControlUI* secret, const std::u16string& button) {
  if (phone == nullptr) return;
  const std::u16string text = phone->GetText();
  const std::u16string digits = lobby::KeepLeadingDigits(text);
  if (digits != text) phone->SetText(digits);
  EnableLoginButton(button, !m_gate.LoginBusy() && lobby::LoginInputComplete(digits, TextOf(secret)));
}

void CStartWnd::Notify(TNotifyUI& msg) {
  CControlUI* sender = msg.pSender;
  const std::u16string name = sender != nullptr ? sender->GetName() : std::u16string();
  if (msg.sType == kNotifyTextChanged) {
    if (sender != nullptr && (sender == m_pPhoneEdit1 || sender == m_pCodeEdit)) {
      OnPhoneOrSecretChanged(m_pPhoneEdit1, m_pCodeEdit, kCodeLoginBtn);
      return;
    }
    if (sender != nullptr && (sender == m_pPhoneEdit2 || sender == m_pPwdEdit)) {
      OnPhoneOrSecretChanged(m_pPhoneEdit2, m_pPwdEdit, kPwdLoginBtn);
      return;
    }
  } else if (msg.sType == kNotifySelectChanged) {
    if (name == u"verification.code.login.option" || name == u"pwd.login.option") {
      if (auto* tabs = FindControlAs<CTabLayoutUI>(u"verification.code.and.pwd.tablayout")) {
        const bool code = name == u"verification.code.login.option";
        tabs->SelectItem(code ? 0 : 1);
        SetTimer(code ? kTimerFocusCode : kTimerFocusPwd, 100);
        SendMessage(GetHWND(), WM_MOUSEMOVE, 0, 0);
      }
    } else if (sender != nullptr && sender == m_pRememberPwdOption) {
      const bool on = m_pRememberPwdOption->IsSelected();
      CIniFile ini = AppConfig();
      ini.WriteInt(u"save.pwd", on ? 1 : 0);
      // Unticking forgets the password at once, not only at the next login.
      if (!on) ini.WriteString(u"password", u"");
    }
  } else if (msg.sType == kNotifyReturn) {
    if (sender == nullptr) return WindowImplBase::Notify(msg);
    if (sender == m_pPhoneEdit1) {
      if (m_pCodeEdit != nullptr) m_pCodeEdit->SetFocus();
      return;
    }
    if (sender == m_pCodeEdit) {
      CControlUI* btn = FindControl(kCodeLoginBtn);
      if (btn != nullptr && btn->IsEnabled()) LoginByCode();
      return;
    }
    if (sender == m_pPhoneEdit2) {
      if (m_pPwdEdit != nullptr) m_pPwdEdit->SetFocus();
      return;
    }
    if (sender == m_pPwdEdit) {
      CControlUI* btn = FindControl(kPwdLoginBtn);
      if (btn != nullptr && btn->IsEnabled()) LoginByPassword();
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

void CStartWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  if (name == u"close.btn") {
    PostMessage(GetHWND(), WM_CLOSE);
    return;
  }
  if (name == u"verification.code.btn") {
    if (m_pVerificationCodeBtn != nullptr && m_pVerificationCodeBtn->GetUserData().empty()) SendVerificationCode();
  } else if (name == kCodeLoginBtn) {
    LoginByCode();
  } else if (name == kPwdLoginBtn) {
    LoginByPassword();
  } else if (name == u"unremember.pwd.btn") {
    // The domain comes from a settings file: only a plain host name goes into the URL.
    const std::u16string& domain = Singleton<CGlobalData>::GetInstance()->m_strDomain;
    if (lobby::IsValidHostName(domain)) {
      platform::os::OpenUrl("https://" + WideToUtf8(domain) + "/#/mine/findPassword");
    } else {
      WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: no find-password page for domain %s",
               WideToUtf8(domain).c_str());
    }
  } else if (name == u"switch.tenants.btn") {
    CTenantsWnd* tenants = Singleton<CTenantsWnd>::GetInstance();
    if (tenants->GetHWND() == 0) tenants->Create(0, u"", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU);
    lobby::MoveOnto(tenants->GetHWND(), GetHWND());
    tenants->ShowWindow(true, true);
    Hide();
    lobby::UpdateNow(tenants->GetHWND());
    PostMessage(tenants->GetHWND(), WM_SIZE, 0, 0);
  }
  WindowImplBase::OnClick(msg);
}

void CStartWnd::ShowBox(const std::u16string& text) { lobby::ShowBox(GetHWND(), text); }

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

void CStartWnd::QueueLogin(lobby::NextStep step, const std::string& phone, const std::string& secret) {
  std::unique_ptr<IRequestBase> req;
  if (step == lobby::NextStep::kLoginByPassword) req = std::make_unique<LoginByPWDReq>(RequestContext::FromGlobalData(), phone, secret);
  else req = std::make_unique<LoginByVerificationCodeReq>(RequestContext::FromGlobalData(), phone, secret);
  ArmWatchdog();
  if (!QueueHttpRequest(std::move(req))) EndLoginAttempt();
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

int CStartWnd::LoadTenant() {
  if (m_pLogoControl != nullptr) m_pLogoControl->SetBkImage(u"file='image\\logo.png'");
  lobby::ChosenTenant tenant;
  if (!lobby::ReadChosenTenant(tenant)) {
    ShowBox(lobby::texts::kNoInitFile);
    return 0;
  }
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_strDomain = tenant.domain;
  g->m_strPlatformName = tenant.name;
  g->m_strCompanyLogoUrl = tenant.logo;
  if (m_pClientName != nullptr) m_pClientName->SetText(tenant.name);

  if (!tenant.logo.empty()) {
    const std::u16string dir = EnsurePictureDir();
    if (!dir.empty()) {
      const std::string url = WideToUtf8(tenant.logo);
      CDownloadQueue::GetInstance();
      QueueDownload(std::make_unique<DowndTaskLogo>(url, dir + u"/" + lobby::CompanyLogoFileName(url)));
    }
  }

  const BuildSettings& settings = BuildSettings::Get();
  const lobby::Environment env = lobby::ChooseEnvironment(tenant.domain, settings).value_or(lobby::Environment::kProduction);
  g->m_nImSdkAppId = lobby::ImAppIdOf(env, settings);
  const lobby::ServiceUrls urls = lobby::ServiceUrlsOf(env, settings);
  g->SetUserApi(urls.userApi);
  g->SetCmsApi(urls.cmsApi);
  g->SetBusinessApi(urls.businessApi);
  g->SetBusinessGatewayApi(urls.businessGatewayApi);
  g->SetClientGatewayApi(urls.clientGatewayApi);
  g->SetVmsApi(urls.vmsApi);
  g->SetThirdApi(urls.thirdApi);
  g->SetActionApi(urls.actionApi);
  g->SetApiRoot(urls.apiRoot);

  QueueHttpRequest(std::make_unique<CompanyInfoReq>(RequestContext::FromGlobalData()));
  SetTimer(kTimerFocusTenant, 1000);
  if (!m_bUpdateChecked) {
    m_bUpdateChecked = true;
    QueueHttpRequest(std::make_unique<UpdateInfoReq>(RequestContext::FromGlobalData()));
  }
  return 0;
}

void CStartWnd::FocusFirstEmpty(CControlUI* phone, CControlUI* secret) {
  if (phone == nullptr || secret == nullptr) return;
  if (!phone->GetText().empty() && secret->GetText().empty()) secret->SetFocus();
  else phone->SetFocus();
}

LRESULT CStartWnd::HandleMessage(Message& msg) {
  if (msg.id == WM_TIMER) {
    switch (msg.wParam) {
      case kTimerCountdown:
        if (m_pVerificationCodeBtn != nullptr) ApplyCountdown(lobby::CountdownTick(m_pVerificationCodeBtn->GetUserData()));
        return 0;
      case kTimerFocusCode:
      case kTimerFocusTenant:
        KillTimer(static_cast<unsigned>(msg.wParam));
        FocusFirstEmpty(m_pPhoneEdit1, m_pCodeEdit);
        return 0;
      case kTimerFocusPwd:
        KillTimer(kTimerFocusPwd);
        FocusFirstEmpty(m_pPhoneEdit2, m_pPwdEdit);
        return 0;
      case kTimerLayout:
        // The meeting overlays' layout runs here once the meeting driver exists.
        break;
      case kTimerWatchdog:
        KillTimer(kTimerWatchdog);
        WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: a request did not answer, buttons enabled again");
        m_gate.Expire();
        RefreshLoginButtons();
        return 0;
      default:
        break;
    }
  }
  return WindowImplBase::HandleMessage(msg);
}

LRESULT CStartWnd::HandleCustomMessage(Message& msg, bool& handled) {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  switch (msg.id) {
    case WM_LOAD_TENANT:
      return LoadTenant();
    case WM_INIT_MEETING_AND_IM:
      return InitMeetingAndIm() ? 1 : 0;
    case WM_LOGO_READY: {
      auto path = msg.Take<std::u16string>();
      if (!path) return 0;
      m_strLogoPath = *path;
      if (m_pLogoControl != nullptr) {
        m_pLogoControl->SetBkImage(m_strLogoPath);
        lobby::UpdateNow(GetHWND());
      }
      Singleton<CMeetingListWnd>::GetInstance()->SetLogoImage(m_strLogoPath);
      return 0;
    }
    case WM_COMPANY_INFO: {
      auto r = msg.Take<CompanyInfoResult>();
      if (!r) return 0;
      const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kCompanyInfo, r->code, r->message);
      if (!v.success) {
        ShowBox(v.box);
        return 0;
      }
      CIniFile ini = CompanyInfo();
      ini.WriteString(u"color", Utf8ToWide(r->color));
      ini.WriteString(u"logo", Utf8ToWide(r->logoUrl));
      ini.WriteString(u"name", Utf8ToWide(r->platomName));
      g->m_strPlatformName = Utf8ToWide(r->platomName);
      g->m_strCompanyLogoUrl = Utf8ToWide(r->logoUrl);
      g->m_nRegisterVisible = r->registerVisible;
      if (m_pClientName != nullptr) m_pClientName->SetText(g->m_strPlatformName);
      if (!r->logoUrl.empty()) {
        const std::u16string dir = EnsurePictureDir();
        if (!dir.empty()) QueueDownload(std::make_unique<DowndTaskLogo>(r->logoUrl, dir + u"/logo.png"));
      }
      return 0;
    }
    case WM_SEND_VERIFICATION_CODE: {
      auto r = msg.Take<SendVerificationCodeResult>();
      if (!r) return 0;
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
      return 0;
    }
    case WM_USER_HAS_LOGIN: {
      auto r = msg.Take<UserHasLoginResult>();
      if (!r) return 0;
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
        return 0;
      }
      QueueLogin(next, r->username, mode == lobby::LoginMode::kPassword ? r->password : r->checkCode);
      return 0;
    }
    case WM_LOGIN_BY_VERIFICATION_CODE: {
      auto r = msg.Take<LoginResult>();
      return r ? OnLoginByCodeResult(std::move(r)) : 0;
    }
    case WM_LOGIN_BY_PWD: {
      auto r = msg.Take<LoginResult>();
      return r ? OnLoginByPwdResult(std::move(r)) : 0;
    }
    case WM_USER_SIG: {
      auto r = msg.Take<UserSigResult>();
      if (!r) return 0;
      const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kUserSig, r->code, r->message);
      if (!v.success) {
        ShowBox(v.box);
        return 0;
      }
      g->m_strUserSig = r->userSig;
      QueueHttpRequest(std::make_unique<SassUserInfoReq>(RequestContext::FromGlobalData()));
      return 0;
    }
    case WM_SASS_USER_INFO: {
      auto r = msg.Take<SassUserInfoResult>();
      if (!r) return 0;
      const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kUserInfo, r->code, r->message);
      if (!v.success) {
        ShowBox(v.box);
        return 0;
      }
      if (!InitMeetingAndIm()) {
        PostMessage(GetHWND(), WM_CLOSE);
        return 0;
      }
      if (m_pCodeEdit != nullptr) m_pCodeEdit->SetText(u"");
      g->m_strUserId = r->userId;
      g->m_strNickName = r->nickname;
      g->m_strCompanyId = r->companyId;
      Hide();
      HandOver();
      return 0;
    }
    case WM_LOGOUT: {
      auto r = msg.Take<LogoutResult>();
      if (!r) ShowBox(lobby::texts::kLogoutTimeout);
      return 0;
    }
    case WM_UPDATE_INFO: {
      auto r = msg.Take<UpdateInfoResult>();
      if (!r) return 0;
      g->m_updateInfo = UpdateInfo(r->code, r->message, r->forcedupdate, r->url, r->version);
      g->m_strLocalVersion = lobby::GetLocalVersion();
      if (r->code == 0 && lobby::IsNewVersionAvailable()) lobby::OfferUpdate(GetHWND());
      return 0;
    }
    default:
      break;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}
