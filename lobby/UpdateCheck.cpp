#include "lobby/UpdateCheck.h"

#include "app/FileVersion.h"
#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/Singleton.h"
#include "lobby/UpdateRules.h"
#include "lobby/UpdateWnd.h"

namespace lobby {

std::string GetLocalVersion() {
  const std::string version = GetExecutableFileVersion();
  WriteLog(kLogModule, "StartWnd", __LINE__, 4, "本地应用程序版本号为: %s", version.c_str());
  return version;
}

bool IsNewVersionAvailable() {
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  return IsNewerVersion(g->m_updateInfo.version, g->m_strLocalVersion);
}

void OfferUpdate(platform::HWND owner) {
  using namespace platform;
  CUpdateWnd window;
  if (window.Create(owner, u"", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU) == 0) {
    WriteLog(kLogModule, "StartWnd", __LINE__, 2, "OfferUpdate, the update window was not made");
    return;
  }
  window.CenterWindow();
  window.ShowModal();
}

}  // namespace lobby
