#include "lobby/MeetingListWnd.h"

#include <memory>

#include "app/GlobalData.h"
#include "lobby/LobbyUi.h"
#include "net/HttpRequst.h"

using namespace platform;

void CMeetingListWnd::InitWindow() {
  lobby::SetProgramIcon(GetHWND());
  m_pLogoCtrl = FindControl(u"logo.control");
  if (m_pLogoCtrl != nullptr && !m_strLogoPath.empty()) m_pLogoCtrl->SetBkImage(m_strLogoPath);
}

void CMeetingListWnd::OnFinalMessage(HWND) {
  Singleton<CMeetingListWnd>::Reset(this);
  delete this;
}

LRESULT CMeetingListWnd::OnDestroy(Message& msg, bool& handled) {
  lobby::QuitLoop();
  return WindowImplBase::OnDestroy(msg, handled);
}

void CMeetingListWnd::ShowUserInfo() {
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  if (CControlUI* c = FindControl(u"client.name")) c->SetText(g->m_strPlatformName);
  if (CControlUI* c = FindControl(u"name.text")) c->SetText(g->m_strNickName);
}

void CMeetingListWnd::SetLogoImage(const std::u16string& path) {
  m_strLogoPath = path;
  if (m_pLogoCtrl != nullptr) m_pLogoCtrl->SetBkImage(path);
}

void RequestMeetingList() { QueueHttpRequest(std::make_unique<MeetingListReq>(RequestContext::FromGlobalData(), 1, 0)); }
