/*
 * Lets the user type or pick a tenant, has the back end confirm it, and hands it to the login
 * window. A click starts CheckDomain, whose request is answered later by WM_DOMAIN_EXIST;
 * OnDomainExist then updates the history, stores the choice and opens the login window. The popup
 * with the remembered tenants is a window of its own that deletes itself. It reports back by
 * posted messages alone, while the tenant window reaches into it only to set a logo that has
 * arrived. m_bChecking keeps a second check from starting while one is under way.
 */
#include "lobby/TenantsWnd.h"

#include <filesystem>
#include <memory>

#include "app/BuildSettings.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantRules.h"
#include "net/DownloadTask.h"
#include "net/HttpRequst.h"
#include "platform/os/Network.h"
#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/HorizontalLayoutUI.h"
#include "platform/toolkit/LabelUI.h"
#include "platform/toolkit/ListContainerElementUI.h"
#include "platform/toolkit/ListUI.h"
#include "platform/toolkit/VerticalLayoutUI.h"

using namespace platform;

namespace {

constexpr COLOR kEnabledColor = 0xff32c27c;
constexpr COLOR kDisabledColor = 0xff656565;
constexpr const char16_t* kComboOpen = u"file='image\\combo_open_icon.png'  dest='10,15,26,25'";
constexpr const char16_t* kComboClose = u"file='image\\combo_close_icon.png'  dest='10,15,26,25'";

std::u16string ProductionSuffix() { return Utf8ToWide(BuildSettings::Get().suffixProduction); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The tenant window.

void CTenantsWnd::OnFinalMessage(HWND) {
  // The singleton gives up its pointer before the object is deleted, so that a later Peek from the
  // popup does not get a dead window.
  Singleton<CTenantsWnd>::Reset(this);
  delete this;
}

LRESULT CTenantsWnd::OnDestroy(Message& msg, bool& handled) {
  // Destroying this window ends the message loop, and with it the program's run. After a
  // successful check the window is therefore hidden, not closed.
  lobby::QuitLoop();
  return WindowImplBase::OnDestroy(msg, handled);
}

void CTenantsWnd::InitWindow() {
  lobby::SetProgramIcon(GetHWND());
  if (CControlUI* v = FindControl(u"version.text")) {
    v->SetText(std::u16string(lobby::texts::kVersionPrefix) + lobby::texts::kDisplayedVersion);
  }
  m_pDomainEdit = FindControl(u"domain.richedit");
  m_pComboBtn = FindControl(u"combo.btn");
  m_pErrorText = FindControl(u"error.text");
  m_listTenants = lobby::TenantHistory::Load();
  // The list is newest first, so the front entry is the tenant confirmed last. With no history
  // there is nothing to drop down, and the combo button stays hidden until OnDomainExist or a
  // later start has an entry to show.
  if (!m_listTenants.empty()) {
    if (m_pDomainEdit != nullptr) m_pDomainEdit->SetText(Utf8ToWide(m_listTenants.front().domain));
    EnableConfirmButton(true);
  } else {
    if (m_pComboBtn != nullptr) m_pComboBtn->SetVisible(false);
    EnableConfirmButton(false);
  }
}

void CTenantsWnd::EnableConfirmButton(bool enable) {
  CControlUI* btn = FindControl(u"confirm.btn");
  if (btn == nullptr) return;
  btn->SetEnabled(enable);
  btn->SetBkColor(enable ? kEnabledColor : kDisabledColor);
}

void CTenantsWnd::Notify(TNotifyUI& msg) {
  // The null test on the sender matters: if the edit control was not found, m_pDomainEdit is null
  // too and would equal a null sender.
  if (msg.sType == kNotifyTextChanged && msg.pSender != nullptr && msg.pSender == m_pDomainEdit) {
    if (m_pErrorText != nullptr) m_pErrorText->SetVisible(false);
    // Typing during a running check must not enable the button again; the answer's handler does
    // that.
    EnableConfirmButton(!m_bChecking && !m_pDomainEdit->GetText().empty());
  }
  WindowImplBase::Notify(msg);
}

void CTenantsWnd::OnClick(TNotifyUI& msg) {
  const std::u16string name = msg.pSender != nullptr ? msg.pSender->GetName() : std::u16string();
  if (name == u"close.btn") {
    PostMessage(GetHWND(), WM_CLOSE);
    return;
  }
  if (name == u"confirm.btn") CheckDomain();
  else if (name == u"combo.btn") ShowTenantsList();
  WindowImplBase::OnClick(msg);
}

LRESULT CTenantsWnd::OnLButtonDown(Message& msg, bool& handled) {
  // Pressing the combo button takes the focus from an open popup, which then closes before the
  // click arrives. Remembering at the press that it was open lets ShowTenantsList skip that click,
  // so the button closes the list instead of reopening it.
  m_bListOpenAtPress = IsWindow(m_hTenantsListWnd);
  return WindowImplBase::OnLButtonDown(msg, handled);
}

std::u16string CTenantsWnd::GetInputDomain() const {
  return lobby::NormalizeDomain(m_pDomainEdit != nullptr ? m_pDomainEdit->GetText() : std::u16string(),
                                ProductionSuffix());
}

// The checks run from local to remote: form of the name, known environment, network, then the
// request. A mistyped domain is thus reported as such even when the machine is offline.
void CTenantsWnd::CheckDomain() {
  if (m_bChecking) return;
  const std::u16string domain = GetInputDomain();
  // A domain travels in a URL and a header: anything but a plain host name is refused here.
  if (domain.empty() || !lobby::IsValidHostName(domain)) {
    ShowError();
    return;
  }
  const BuildSettings& settings = BuildSettings::Get();
  const auto env = lobby::ChooseEnvironment(domain, settings);
  // Without an environment there is no host to ask, so an unknown suffix counts as a wrong tenant
  // and there is no fallback to production.
  if (!env) {
    ShowError();
    return;
  }
  if (!platform::os::IsOnline()) {
    lobby::ShowBox(GetHWND(), lobby::texts::kOffline);
    return;
  }
  EnableConfirmButton(false);
  m_bChecking = true;
  // If the request could not be queued, no WM_DOMAIN_EXIST will come to clear the flag, so flag
  // and button are put back here. Otherwise the window would refuse every further check.
  if (!QueueHttpRequest(std::make_unique<DomainExistReq>(lobby::CompanyUrlEndpoint(*env, settings), WideToUtf8(domain)))) {
    m_bChecking = false;
    EnableConfirmButton(true);
  }
}

void CTenantsWnd::OnDomainExist(DomainExistResult& r) {
  // No answer says nothing about the tenant: the user is told the network failed.
  if (r.transferFailed) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CTenantsWnd: the tenant check of %s got no answer", r.domain.c_str());
    lobby::ShowBox(GetHWND(), lobby::texts::kTransferFailed);
    return;
  }
  if (!r.exists) {
    ShowError();
    return;
  }
  const TenantItem item{r.logoUrl, r.platformName, r.domain};
  // Confirm returns false for a domain already in the list, and the file is then not rewritten.
  // The history keeps its old name and logo for that tenant, while the choice stored below uses
  // the values from the answer.
  if (lobby::TenantHistory::Confirm(m_listTenants, item)) {
    if (!lobby::TenantHistory::Save(m_listTenants)) {
      // The tenant is still used now; only the history of the next start misses it.
      WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CTenantsWnd: tenants-cfg.ini not written for %s", r.domain.c_str());
    }
    if (m_pComboBtn != nullptr) m_pComboBtn->SetVisible(true);
  }
  // The next start reads the tenant from "init.ini": a tenant that cannot be stored there is not
  // handed over, or the program would start next time for the tenant chosen before.
  const lobby::ChosenTenant chosen{Utf8ToWide(r.domain), r.platformName, Utf8ToWide(r.logoUrl)};
  if (!lobby::WriteChosenTenant(chosen)) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CTenantsWnd: init.ini not written for %s", r.domain.c_str());
    lobby::ShowBox(GetHWND(), lobby::texts::kNoInitFile);
    return;
  }

  CStartWnd* login = Singleton<CStartWnd>::GetInstance();
  // The login window is created only if it has no handle yet. It must exist before SetUpTenant,
  // which starts a timer on it and fills its controls.
  if (login->GetHWND() == 0) {
    login->Create(0, u"", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU);
  }
  lobby::MoveOnto(login->GetHWND(), GetHWND());
  login->SetUpTenant(chosen);
  login->ShowWindow(true, true);
  Hide();
}

void CTenantsWnd::ShowTenantsList() {
  if (m_bListOpenAtPress) return;
  RECT rc;
  lobby::GetScreenRect(GetHWND(), rc);
  // The popup gets the list as it is now. Once Create has succeeded the popup deletes itself in
  // OnFinalMessage; if it fails, the object must be deleted here.
  auto* popup = new CTenantsListWin(m_listTenants);
  const HWND hwnd = popup->Create(GetHWND(), u"", 0x10CF0000, 0, rc.left + 243, rc.top + 196);
  if (hwnd == 0) {
    delete popup;
    return;
  }
  popup->ShowWindow(true, true);
  m_hTenantsListWnd = hwnd;
  m_pTenantsListWin = popup;
  if (m_pComboBtn != nullptr) m_pComboBtn->SetBkImage(kComboClose);
}

LRESULT CTenantsWnd::HandleCustomMessage(Message& msg, bool& handled) {
  switch (msg.id) {
    case WM_DOMAIN_EXIST: {
      auto r = msg.Take<DomainExistResult>();
      // The flag is cleared even when the message carries no record, so that a new check is
      // possible after any answer.
      m_bChecking = false;
      if (r) OnDomainExist(*r);
      // Comes after OnDomainExist and looks at the text as it is now, since the user may have
      // edited it while the check ran.
      EnableConfirmButton(m_pDomainEdit != nullptr && !m_pDomainEdit->GetText().empty());
      handled = true;
      return 0;
    }
    case WM_TENANTS_LIST_CLOSED:
      if (m_pComboBtn != nullptr) m_pComboBtn->SetBkImage(kComboOpen);
      break;
    case WM_TENANT_LOGO_READY: {
      auto r = msg.Take<TenantLogoInfo>();
      // The popup deletes itself and m_pTenantsListWin is not reset when it does, so the window
      // handle is tested before the pointer is used. A logo that arrives after the popup has
      // closed is simply not shown.
      if (r && IsWindow(m_hTenantsListWnd) && m_pTenantsListWin != nullptr) {
        m_pTenantsListWin->SetTenantLogo(r->domain, r->path);
      }
      break;
    }
    case WM_TENANT_SELECTED: {
      auto domain = msg.Take<std::u16string>();
      if (domain && m_pDomainEdit != nullptr) m_pDomainEdit->SetText(*domain);
      break;
    }
    case WM_TENANTS_CLEAR:
      // List, file, edit text and combo button are cleared together. If the file cannot be
      // deleted, the old history comes back at the next start.
      m_listTenants.clear();
      if (!lobby::TenantHistory::Delete()) WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CTenantsWnd: tenants-cfg.ini not deleted");
      if (m_pDomainEdit != nullptr) m_pDomainEdit->SetText(u"");
      if (m_pComboBtn != nullptr) m_pComboBtn->SetVisible(false);
      break;
    default:
      break;
  }
  return WindowImplBase::HandleCustomMessage(msg, handled);
}

// ---------------------------------------------------------------------------------------------
// The popup.

HWND CTenantsListWin::TenantsWindow() const {
  // The window is looked up at each call instead of being stored, and 0 stands for no tenant
  // window.
  const CTenantsWnd* w = Singleton<CTenantsWnd>::Peek();
  return w != nullptr ? w->GetHWND() : 0;
}

void CTenantsListWin::OnFinalMessage(HWND) { delete this; }

// Builds one row per tenant: the logo on the left, the platform name above the domain on the
// right. A cached logo is used at once; a missing one is queued for download and the row shows the
// default picture until SetTenantLogo replaces it.
void CTenantsListWin::InitWindow() {
  m_pTenantsList = FindControl(u"tenants.list");
  auto* list = dynamic_cast<CContainerUI*>(m_pTenantsList);
  if (list == nullptr) return;
  std::u16string pictureDir;
  for (const TenantItem& t : m_listTenants) {
    std::u16string logo = u"file='image\\logo.png'";
    // The name the download stores the picture under, so that the cache is found again.
    std::u16string fileName = lobby::TenantLogoFileName(t.domain);
    if (!fileName.empty()) fileName = SafePictureFileName(fileName);
    if (!t.logoUrl.empty() && !fileName.empty()) {
      // The folder is asked for only when a row needs it. If that fails, the path stays empty, the
      // row keeps the default picture, and the next row with a logo tries again.
      if (pictureDir.empty()) pictureDir = EnsurePictureDir();
      const std::u16string cached = pictureDir + u"/" + fileName;
      std::error_code ec;
      if (!pictureDir.empty() && std::filesystem::is_regular_file(WideToUtf8(cached), ec)) {
        logo = cached;
      } else if (!pictureDir.empty()) {
        QueueDownload(std::make_unique<DownTaskTenantsLogoReq>(t.logoUrl, t.domain));
      }
    }
    const std::u16string domain = Utf8ToWide(t.domain);
    auto* row = new CListContainerElementUI();
    row->SetFixedHeight(60);
    auto* line = new CHorizontalLayoutUI();
    auto* picture = new CControlUI();
    // SetTenantLogo finds the picture by this name, so both places must build it the same way:
    // "demo.olvex.example.logo" for "demo.olvex.example".
    picture->SetName(domain + u".logo");
    picture->SetBkImage(logo);
    picture->SetFixedWidth(80);
    picture->SetFixedHeight(40);
    picture->SetPadding({10, 10, 0, 0});
    auto* texts = new CVerticalLayoutUI();
    texts->SetPadding({10, 10, 10, 10});
    auto* name = new CLabelUI();
    name->SetText(t.name);
    name->SetFont(14);
    name->SetTextColor(0xffffffff);
    auto* host = new CLabelUI();
    host->SetText(domain);
    host->SetFont(12);
    host->SetTextColor(0xffffffff);
    texts->Add(name);
    texts->Add(host);
    line->Add(picture);
    line->Add(texts);
    row->Add(line);
    // The row carries its domain as user data, which Notify sends to the tenant window when the
    // row is clicked.
    row->SetUserData(domain);
    list->Add(row);
  }
}

LRESULT CTenantsListWin::HandleMessage(Message& msg) {
  if (msg.id == WM_KILLFOCUS) {
    // The close is posted, not carried out here, so the popup is not destroyed while it is still
    // handling this message.
    PostMessage(GetHWND(), WM_CLOSE);
    ReportClosed();
    return 0;
  }
  // A popup that closes itself (row, "clear.btn") need not lose the focus first on every
  // platform: the tenant window hears of its end all the same, once.
  if (msg.id == WM_DESTROY) ReportClosed();
  return WindowImplBase::HandleMessage(msg);
}

void CTenantsListWin::ReportClosed() {
  // Losing the focus and being destroyed both lead here, usually one after the other; the flag
  // lets only the first send the message.
  if (m_bClosedReported) return;
  m_bClosedReported = true;
  PostMessage(TenantsWindow(), WM_TENANTS_LIST_CLOSED);
}

void CTenantsListWin::Notify(TNotifyUI& msg) {
  if (msg.sType == kNotifyItemClick && msg.pSender != nullptr) {
    // The record holds its own string, so the domain outlives the row and the popup, which may be
    // gone when the tenant window reads it.
    PostRecord(TenantsWindow(), WM_TENANT_SELECTED, std::make_unique<std::u16string>(msg.pSender->GetUserData()));
    PostMessage(GetHWND(), WM_CLOSE);
    return;
  }
  WindowImplBase::Notify(msg);
}

void CTenantsListWin::OnClick(TNotifyUI& msg) {
  if (msg.pSender != nullptr && msg.pSender->GetName() == u"clear.btn") {
    // Only the tenant window changes the history. The popup asks for the clearing and closes, so
    // its own rows need no update.
    PostMessage(TenantsWindow(), WM_TENANTS_CLEAR);
    PostMessage(GetHWND(), WM_CLOSE);
    return;
  }
  WindowImplBase::OnClick(msg);
}

void CTenantsListWin::SetTenantLogo(const std::string& domain, const std::u16string& path) {
  // The domain must be spelled as in the history entry, because the control name was built from
  // that. No match means no row to update.
  CControlUI* c = FindControl(Utf8ToWide(domain) + u".logo");
  if (c == nullptr) return;
  c->SetBkImage(path);
  lobby::UpdateNow(GetHWND());
}
