// The tenant picker: the user types the organisation's domain, the back end confirms it, and
// the login window is set up for it. Its popup lists the last ten confirmed tenants.
#pragma once

#include <string>
#include <vector>

#include "app/MessageNumbers.h"
#include "app/Singleton.h"
#include "lobby/TenantHistory.h"
#include "net/Messages.h"
#include "platform/toolkit/WindowImplBase.h"

// Messages of the tenant window besides the request results of net/Messages.h.
inline constexpr unsigned WM_TENANTS_LIST_CLOSED = platform::WM_USER + 2;  // no record
inline constexpr unsigned WM_TENANT_SELECTED = platform::WM_USER + 4;      // std::u16string domain
inline constexpr unsigned WM_TENANTS_CLEAR = platform::WM_USER + 5;        // no record
static_assert(MessageNumbersDistinct({WM_DOMAIN_EXIST, WM_TENANTS_LIST_CLOSED, WM_TENANT_LOGO_READY, WM_TENANT_SELECTED,
                                      WM_TENANTS_CLEAR}),
              "two messages of the tenant window share a number");

using lobby::TenantItem;

class CTenantsListWin;

class CTenantsWnd : public platform::WindowImplBase, public Singleton<CTenantsWnd> {
 public:
  std::u16string GetWindowClassName() const override { return std::u16string(kTenantsWndClass); }
  void OnFinalMessage(platform::HWND window) override;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"tenants_wnd.xml"; }
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override;
  platform::LRESULT OnLButtonDown(platform::Message& msg, bool& handled) override;
  platform::LRESULT HandleCustomMessage(platform::Message& msg, bool& handled) override;
  void Notify(platform::TNotifyUI& msg) override;

  void EnableConfirmButton(bool enable);
  std::u16string GetInputDomain() const;
  void CheckDomain();
  void ShowTenantsList();

  std::vector<TenantItem> m_listTenants;
  platform::CControlUI* m_pDomainEdit = nullptr;
  platform::CControlUI* m_pComboBtn = nullptr;
  platform::CControlUI* m_pErrorText = nullptr;
  platform::HWND m_hTenantsListWnd = 0;
  CTenantsListWin* m_pTenantsListWin = nullptr;
  bool m_bListOpenAtPress = false;

 private:
  void OnDomainExist(struct DomainExistResult& result);
  void ShowError() {
    if (m_pErrorText != nullptr) m_pErrorText->SetVisible(true);
  }
  bool m_bChecking = false;  // a tenant check is on its way: the confirm button stays off
};

class CTenantsListWin : public platform::WindowImplBase {
 public:
  explicit CTenantsListWin(std::vector<TenantItem> tenants) : m_listTenants(std::move(tenants)) {}

  std::u16string GetWindowClassName() const override { return std::u16string(kTenantsListWinClass); }
  platform::LRESULT HandleMessage(platform::Message& msg) override;
  void OnFinalMessage(platform::HWND window) override;
  void InitWindow() override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"tenants_list_wnd.xml"; }
  void Notify(platform::TNotifyUI& msg) override;

  void SetTenantLogo(const std::string& domain, const std::u16string& path);

  std::vector<TenantItem> m_listTenants;
  platform::CControlUI* m_pTenantsList = nullptr;

 private:
  platform::HWND TenantsWindow() const;
  void ReportClosed();
  bool m_bClosedReported = false;
};
