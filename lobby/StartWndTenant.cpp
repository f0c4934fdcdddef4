// The login window's tenant set-up: the environment and service URLs of the chosen tenant, its
// branding, and the once-per-run version check.
#include "app/BuildSettings.h"
#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"
#include "lobby/LobbyUi.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantRules.h"
#include "lobby/UpdateCheck.h"
#include "net/DownloadTask.h"
#include "net/HttpRequst.h"

using namespace platform;

// Both paths return 0, so the result does not tell whether a tenant was found. When the stored
// choice cannot be read, the user gets a box and SetUpTenant is not run: the global data keeps its
// values and no request goes out.
int CStartWnd::LoadTenant() {
  if (m_pLogoControl != nullptr) m_pLogoControl->SetBkImage(u"file='image\\logo.png'");
  lobby::ChosenTenant tenant;
  if (!lobby::ReadChosenTenant(tenant)) {
    ShowBox(lobby::texts::kNoInitFile);
    return 0;
  }
  SetUpTenant(tenant);
  return 0;
}

// Runs from LoadTenant with the stored tenant and from the tenant window with a tenant just
// confirmed, so it may run again for another tenant. It therefore resets the logo to the built-in
// picture first and overwrites each global it uses.
void CStartWnd::SetUpTenant(const lobby::ChosenTenant& tenant) {
  if (m_pLogoControl != nullptr) m_pLogoControl->SetBkImage(u"file='image\\logo.png'");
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
  // A domain that holds none of the configured suffixes falls back to production here, while the
  // tenant window refuses such a domain.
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

  // The request context is read from the global data, so the domain and the service URLs must be
  // stored before this point.
  QueueHttpRequest(std::make_unique<CompanyInfoReq>(RequestContext::FromGlobalData()));
  SetTimer(kTimerFocusTenant, 1000);
  // The flag is set before the request is queued, so a second set-up in this window does not ask
  // again, even if the first request failed.
  if (!m_bUpdateChecked) {
    m_bUpdateChecked = true;
    QueueHttpRequest(std::make_unique<UpdateInfoReq>(RequestContext::FromGlobalData()));
  }
}

void CStartWnd::OnLogoReady(std::unique_ptr<std::u16string> path) {
  m_strLogoPath = *path;
  if (m_pLogoControl != nullptr) {
    m_pLogoControl->SetBkImage(m_strLogoPath);
    lobby::UpdateNow(GetHWND());
  }
  Singleton<CMeetingListWnd>::GetInstance()->SetLogoImage(m_strLogoPath);
}

void CStartWnd::OnCompanyInfo(std::unique_ptr<CompanyInfoResult> r) {
  const lobby::Verdict v = lobby::JudgeResult(lobby::ResultKind::kCompanyInfo, r->code, r->message);
  // On failure the name and logo set by SetUpTenant from the tenant record stay in use.
  if (!v.success) {
    ShowBox(v.box);
    return;
  }
  // The branding is shown whether or not it could be kept: the next start asks again.
  if (!lobby::StoreTenantBranding(Utf8ToWide(r->color), Utf8ToWide(r->logoUrl), Utf8ToWide(r->platomName))) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "CStartWnd: the branding could not be written to init.ini");
  }
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_strPlatformName = Utf8ToWide(r->platomName);
  g->m_strCompanyLogoUrl = Utf8ToWide(r->logoUrl);
  g->m_nRegisterVisible = r->registerVisible;
  if (m_pClientName != nullptr) m_pClientName->SetText(g->m_strPlatformName);
  // An empty logo URL leaves the current picture on screen. Otherwise the file is stored as
  // "logo.png", whatever name the URL ends with.
  if (!r->logoUrl.empty()) {
    const std::u16string dir = EnsurePictureDir();
    if (!dir.empty()) QueueDownload(std::make_unique<DowndTaskLogo>(r->logoUrl, dir + u"/logo.png"));
  }
}

void CStartWnd::OnUpdateInfo(std::unique_ptr<UpdateInfoResult> r) {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_updateInfo = UpdateInfo(r->code, r->message, r->forcedupdate, r->url, r->version);
  // The answer and the local version are stored before IsNewVersionAvailable is asked, since it
  // takes no arguments. A non-zero code is stored too but offers nothing.
  g->m_strLocalVersion = lobby::GetLocalVersion();
  if (r->code == 0 && lobby::IsNewVersionAvailable()) lobby::OfferUpdate(GetHWND());
}
