// The login window itself: its controls, notifications, timers and the message switch, which
// hands each message to one handler (the handlers live in StartWndTenant.cpp and
// StartWndLogin.cpp).
#include "lobby/StartWnd.h"

#include <optional>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/KeyringQueue.h"
#include "lobby/LoginSettings.h"
#include "lobby/PasswordVault.h"
#include "lobby/TenantHistory.h"
#include "lobby/TenantRules.h"
#include "lobby/TenantsWnd.h"
#include "meeting/MeetingWindows.h"
#include "net/HttpRequst.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/TabLayoutUI.h"

using namespace platform;

namespace {

// The control names by which FindControl, OnClick and OnReturn recognise the two login buttons;
// EnableLoginButton also picks by them the buttons it recolours.
constexpr const char16_t* kCodeLoginBtn = u"verification.code.login.btn";
constexpr const char16_t* kPwdLoginBtn = u"login.btn";
constexpr COLOR kEnabledColor = 0xff32c27c;
constexpr COLOR kDisabledColor = 0xff656565;

// A control the skin does not have reads as empty text, so the button rules and the input checks
// see a missing field as an unfilled one.
std::u16string TextOf(CControlUI* c) { return c != nullptr ? c->GetText() : std::u16string(); }

}  // namespace

// The window object owns itself and ends here. The singleton is reset while the pointer is still
// valid; after the delete no member may be touched, and the services, declared as the first
// member, go last.
void CStartWnd::OnFinalMessage(HWND) {
  Singleton<CStartWnd>::Reset(this);
  delete this;
}

LRESULT CStartWnd::OnDestroy(Message& msg, bool& handled) {
  // The queues are stopped before the message loop is told to quit and before the base class
  // handles the destruction, since their jobs report to this window by message.
  m_services.StopQueues();
  lobby::QuitLoop();
  return WindowImplBase::OnDestroy(msg, handled);
}

// Looks up the controls once and fills in the stored login. A lookup may leave a pointer null, so
// the other methods check these members before using them, or reach them only through a sender
// that matched.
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

  if (const std::optional<lobby::StoredLogin> stored = lobby::ReadStoredLogin()) {
    if (m_pPhoneEdit1 != nullptr) m_pPhoneEdit1->SetText(stored->phone);
    if (m_pPhoneEdit2 != nullptr) m_pPhoneEdit2->SetText(stored->phone);
    // The stored password counts only while the user wants it remembered. Opening it needs the
    // keyring, which may ask the user to unlock it: that runs on the keyring's worker, and the
    // password is filled in when it comes back (OnPasswordOpened).
    if (stored->remember && m_pPwdEdit != nullptr && !stored->passwordBlob.empty()) {
      lobby::QueueKeyringJob(std::make_unique<lobby::UnprotectPasswordJob>(lobby::DefaultKeyStore(), stored->passwordBlob,
                                                                           GetHWND(), WM_PASSWORD_OPENED));
    }
    // OnPasswordOpened drops the password unless this option is selected, so the stored choice has
    // to be in place before the keyring's answer is handled.
    if (m_pRememberPwdOption != nullptr) m_pRememberPwdOption->Selected(stored->remember, false);
  }
  // With a stored phone number and the password still being opened, the password field is empty
  // here; OnPasswordOpened refreshes the buttons again once it has filled the field.
  RefreshLoginButtons();
}

// Called through Deliver, which passes on only a record that exists, so the pointer is not checked
// here.
void CStartWnd::OnPasswordOpened(std::unique_ptr<lobby::OpenedPassword> password) {
  // Typed meanwhile, or no longer wanted: what the user did wins.
  if (m_pPwdEdit == nullptr || !m_pPwdEdit->GetText().empty()) return;
  if (m_pRememberPwdOption == nullptr || !m_pRememberPwdOption->IsSelected()) return;
  m_pPwdEdit->SetText(password->text);
  RefreshLoginButtons();
}

// This answer can come after the hand-over to the class list. OnUserInfo only hides the login
// window, so the option can still be asked then.
void CStartWnd::OnPasswordProtected(std::unique_ptr<lobby::ProtectedPassword> password) {
  // Unticked meanwhile: unticking has already forgotten it. An empty blob (no keyring could be
  // reached) forgets the password remembered before: nothing is remembered.
  if (m_pRememberPwdOption == nullptr || !m_pRememberPwdOption->IsSelected()) return;
  if (!lobby::StorePasswordBlob(password->blob)) {
    // The login has gone on; the next start only misses the password (or offers the old one).
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: the password could not be written to appconfig.ini");
  }
}

void CStartWnd::ShowBox(const std::u16string& text) { lobby::ShowBox(GetHWND(), text); }

// For the two login buttons the colour is set together with the enabled state, so the two cannot
// drift apart when callers go through here. A name without a control is ignored.
void CStartWnd::EnableLoginButton(const std::u16string& name, bool enable) {
  CControlUI* c = FindControl(name);
  if (c == nullptr) return;
  c->SetEnabled(enable);
  if (name == kPwdLoginBtn || name == kCodeLoginBtn) c->SetBkColor(enable ? kEnabledColor : kDisabledColor);
}

// Works out the buttons afresh from the gate and the fields, so a caller changes the gate first
// and refreshes afterwards. The two tracks are separate: a pending SMS request disables only the
// code request button, while a pending login disables both login buttons.
void CStartWnd::RefreshLoginButtons() {
  const bool busy = m_gate.LoginBusy();
  EnableLoginButton(kCodeLoginBtn, !busy && lobby::LoginInputComplete(TextOf(m_pPhoneEdit1), TextOf(m_pCodeEdit)));
  EnableLoginButton(kPwdLoginBtn, !busy && lobby::LoginInputComplete(TextOf(m_pPhoneEdit2), TextOf(m_pPwdEdit)));
  if (m_pVerificationCodeBtn != nullptr) m_pVerificationCodeBtn->SetEnabled(!m_gate.SmsBusy());
}

// Serves both tabs: reduces the phone field to its leading digits, then judges the one button that
// belongs to the given pair of fields.
void CStartWnd::OnPhoneOrSecretChanged(CControlUI* phone, CControlUI* secret, const std::u16string& button) {
  if (phone == nullptr) return;
  const std::u16string text = phone->GetText();
  const std::u16string digits = lobby::KeepLeadingDigits(text);
  // Written back only when something was cut off. Should SetText report a text change of its own,
  // the second pass finds nothing left to cut and the round ends.
  if (digits != text) phone->SetText(digits);
  EnableLoginButton(button, !m_gate.LoginBusy() && lobby::LoginInputComplete(digits, TextOf(secret)));
}

// The secret gets the focus only when the phone number is filled in and the secret is not. With
// both empty or both filled, the phone field gets it.
void CStartWnd::FocusFirstEmpty(CControlUI* phone, CControlUI* secret) {
  if (phone == nullptr || secret == nullptr) return;
  if (!phone->GetText().empty() && secret->GetText().empty()) secret->SetFocus();
  else phone->SetFocus();
}

// The tenant's first focus comes a second late (an update offer may run its modal loop
// meanwhile): the user may have chosen the other tab or begun typing by then. Keys go to the
// tab that is shown, and a field of it that has the focus keeps it.
void CStartWnd::FocusVisibleTab() {
  auto* tabs = FindControlAs<CTabLayoutUI>(u"verification.code.and.pwd.tablayout");
  const bool codeTab = tabs == nullptr || tabs->GetCurSel() == 0;
  CControlUI* phone = codeTab ? m_pPhoneEdit1 : m_pPhoneEdit2;
  CControlUI* secret = codeTab ? m_pCodeEdit : m_pPwdEdit;
  CControlUI* focused = m_pm.GetFocus();
  if (focused != nullptr && (focused == phone || focused == secret)) return;
  FocusFirstEmpty(phone, secret);
}

void CStartWnd::OnTabSelected(bool codeTab) {
  auto* tabs = FindControlAs<CTabLayoutUI>(u"verification.code.and.pwd.tablayout");
  if (tabs == nullptr) return;
  tabs->SelectItem(codeTab ? 0 : 1);
  // The focus moves 100 ms later, from OnTimer, which kills the timer on its first tick. Page 0 is
  // the SMS code and page 1 the password, each with its own timer.
  SetTimer(codeTab ? kTimerFocusCode : kTimerFocusPwd, 100);
  SendMessage(GetHWND(), WM_MOUSEMOVE, 0, 0);
}

// Unticking forgets the password at once, not only at the next login. When the choice cannot
// be written, the option goes back to what is stored, and the user is told.
void CStartWnd::OnRememberPasswordChanged() {
  // No null check is needed: Notify calls this only after a non-null sender has matched the
  // option.
  const bool on = m_pRememberPwdOption->IsSelected();
  if (lobby::StoreRememberChoice(on)) return;
  WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: save.pwd could not be written to appconfig.ini");
  // The option already shows the new choice, so the opposite is the one before the click: a failed
  // unticking has on == false and selects the option again.
  m_pRememberPwdOption->Selected(!on, false);
  ShowBox(lobby::texts::kSettingsNotSaved);
}

// Return in a phone field moves on to its secret; in a secret field it logs in. The key does not
// go through the button, so the button's state is asked here: it is disabled while a login is busy
// or the input is incomplete.
void CStartWnd::OnReturn(CControlUI* sender) {
  if (sender == m_pPhoneEdit1) {
    if (m_pCodeEdit != nullptr) m_pCodeEdit->SetFocus();
  } else if (sender == m_pCodeEdit) {
    CControlUI* btn = FindControl(kCodeLoginBtn);
    if (btn != nullptr && btn->IsEnabled()) LoginByCode();
  } else if (sender == m_pPhoneEdit2) {
    if (m_pPwdEdit != nullptr) m_pPwdEdit->SetFocus();
  } else if (sender == m_pPwdEdit) {
    CControlUI* btn = FindControl(kPwdLoginBtn);
    if (btn != nullptr && btn->IsEnabled()) LoginByPassword();
  }
}

// Text changes and Return in the four input fields end here. Selection changes are handled and
// then still go on to the base class, as does any notification without a sender.
void CStartWnd::Notify(TNotifyUI& msg) {
  CControlUI* sender = msg.pSender;
  if (sender != nullptr && msg.sType == kNotifyTextChanged) {
    if (sender == m_pPhoneEdit1 || sender == m_pCodeEdit) return OnPhoneOrSecretChanged(m_pPhoneEdit1, m_pCodeEdit, kCodeLoginBtn);
    if (sender == m_pPhoneEdit2 || sender == m_pPwdEdit) return OnPhoneOrSecretChanged(m_pPhoneEdit2, m_pPwdEdit, kPwdLoginBtn);
  } else if (sender != nullptr && msg.sType == kNotifySelectChanged) {
    const std::u16string name = sender->GetName();
    if (name == u"verification.code.login.option" || name == u"pwd.login.option") {
      OnTabSelected(name == u"verification.code.login.option");
    } else if (sender == m_pRememberPwdOption) {
      OnRememberPasswordChanged();
    }
  } else if (sender != nullptr && msg.sType == kNotifyReturn) {
    if (sender == m_pPhoneEdit1 || sender == m_pCodeEdit || sender == m_pPhoneEdit2 || sender == m_pPwdEdit) {
      return OnReturn(sender);
    }
  }
  WindowImplBase::Notify(msg);
}

void CStartWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  if (name == u"close.btn") {
    // Posted, not sent: the window is closed only after this click has been dealt with, so the
    // sender is not destroyed under its own notification.
    PostMessage(GetHWND(), WM_CLOSE);
    return;
  }
  if (name == u"verification.code.btn") {
    // The button's user data holds the countdown's state and is empty when none is running.
    // RefreshLoginButtons looks only at the pending request, so this check is what stops a second
    // code request during the countdown.
    if (m_pVerificationCodeBtn != nullptr && m_pVerificationCodeBtn->GetUserData().empty()) SendVerificationCode();
  } else if (name == kCodeLoginBtn) {
    LoginByCode();
  } else if (name == kPwdLoginBtn) {
    LoginByPassword();
  } else if (name == u"unremember.pwd.btn") {
    OnFindPassword();
  } else if (name == u"switch.tenants.btn") {
    OnSwitchTenants();
  }
  WindowImplBase::OnClick(msg);
}

void CStartWnd::OnFindPassword() {
  // The domain comes from a settings file: only a plain host name goes into the URL.
  const std::u16string& domain = Singleton<CGlobalData>::GetInstance()->m_strDomain;
  if (lobby::IsValidHostName(domain)) {
    lobby::OpenUrlOrTell(GetHWND(), "https://" + WideToUtf8(domain) + "/#/mine/findPassword");
  } else {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: no find-password page for domain %s",
             WideToUtf8(domain).c_str());
  }
}

void CStartWnd::OnSwitchTenants() {
  CTenantsWnd* tenants = Singleton<CTenantsWnd>::GetInstance();
  // The tenant window is created on the first switch and used again as long as its handle exists.
  if (tenants->GetHWND() == 0) tenants->Create(0, u"", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU);
  lobby::MoveOnto(tenants->GetHWND(), GetHWND());
  tenants->ShowWindow(true, true);
  // Hidden, not closed: closing would run OnDestroy, which stops the queues and ends the program's
  // loop. The tenant window is already placed and shown by now, so one of the two stays on the
  // screen.
  Hide();
  lobby::UpdateNow(tenants->GetHWND());
  PostMessage(tenants->GetHWND(), WM_SIZE, 0, 0);
}

void CStartWnd::OnTimer(unsigned id) {
  switch (id) {
    case kTimerCountdown:
      if (m_pVerificationCodeBtn != nullptr) ApplyCountdown(lobby::CountdownTick(m_pVerificationCodeBtn->GetUserData()));
      return;
    case kTimerFocusCode:
      KillTimer(id);
      FocusFirstEmpty(m_pPhoneEdit1, m_pCodeEdit);
      return;
    case kTimerFocusTenant:
      KillTimer(id);
      FocusVisibleTab();
      return;
    case kTimerFocusPwd:
      KillTimer(kTimerFocusPwd);
      FocusFirstEmpty(m_pPhoneEdit2, m_pPwdEdit);
      return;
    case kTimerWatchdog:
      OnWatchdog(lobby::Track::kLogin);
      return;
    case kTimerSmsWatchdog:
      OnWatchdog(lobby::Track::kSms);
      return;
    default:
      return;
  }
}

LRESULT CStartWnd::HandleMessage(Message& msg) {
  // Timer 4 keeps the meeting's overlays on the meeting window; it and unknown ids go on to the base.
  if (msg.id == WM_TIMER && msg.wParam == kTimerLayout) LayoutOverlayWindows();
  // The range test takes ids 1, 2, 3, 5, 6 and 7. It relies on the timer constants being
  // contiguous: a new timer past the last one needs a wider range here, or its ticks go to the
  // base class.
  if (msg.id == WM_TIMER && msg.wParam != kTimerLayout && msg.wParam >= kTimerCountdown && msg.wParam <= kTimerSmsWatchdog) {
    OnTimer(static_cast<unsigned>(msg.wParam));
    return 0;
  }
  return WindowImplBase::HandleMessage(msg);
}

// One handler per message; a record-carrying message without its record is ignored.
LRESULT CStartWnd::HandleCustomMessage(Message& msg, bool& handled) {
  switch (msg.id) {
    case WM_LOAD_TENANT: return LoadTenant();
    case WM_INIT_MEETING_AND_IM: return InitMeetingAndIm() ? 1 : 0;
    case WM_LOGO_READY: return Deliver(msg, &CStartWnd::OnLogoReady);
    case WM_COMPANY_INFO: return Deliver(msg, &CStartWnd::OnCompanyInfo);
    case WM_SEND_VERIFICATION_CODE: return Deliver(msg, &CStartWnd::OnSendVerificationCodeResult);
    case WM_USER_HAS_LOGIN: return Deliver(msg, &CStartWnd::OnUserHasLogin);
    case WM_LOGIN_BY_VERIFICATION_CODE: return Deliver(msg, &CStartWnd::OnLoginByCodeResult);
    case WM_LOGIN_BY_PWD: return Deliver(msg, &CStartWnd::OnLoginByPwdResult);
    case WM_USER_SIG: return Deliver(msg, &CStartWnd::OnUserSig);
    case WM_SASS_USER_INFO: return Deliver(msg, &CStartWnd::OnUserInfo);
    // Not through Deliver, which would drop a message without a record: here the missing record is
    // itself the news, and OnLogout shows the timeout text for it.
    case WM_LOGOUT: OnLogout(msg.Take<LogoutResult>()); return 0;  // no record: the logout failed
    case WM_UPDATE_INFO: return Deliver(msg, &CStartWnd::OnUpdateInfo);
    // The tag in wParam tells the gate which request is meant. When one ends and the gate names no
    // track for its tag, OnRequestEnded does nothing.
    case WM_REQUEST_STARTED: m_gate.RequestStarted(msg.wParam); return 0;
    case WM_REQUEST_ENDED: OnRequestEnded(msg.wParam); return 0;
    case WM_PASSWORD_OPENED: return Deliver(msg, &CStartWnd::OnPasswordOpened);
    case WM_PASSWORD_PROTECTED: return Deliver(msg, &CStartWnd::OnPasswordProtected);
    default: break;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}
