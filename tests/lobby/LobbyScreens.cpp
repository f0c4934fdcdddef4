// Drives the tenant window and the login window through their main looks against the local
// back end and saves a picture of each into the folder given as the only argument: the tenant
// window, its popup with a history, both login tabs. Meant for a real X server or Xvfb
// (QT_QPA_PLATFORM=xcb); screenshots.sh beside this file runs it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "lobby/GuestJoinWnd.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantsWnd.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/lobby/ScreenGrab.h"
#include "tests/support/LocalBackend.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

using lobby_test::Settle;
using olvex::test::PumpUntil;

RECT Union(RECT a, RECT b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

template <class T = CControlUI>
T* Ctl(WindowImplBase* w, const char16_t* name) {
  T* c = w->FindControlAs<T>(name);
  if (c == nullptr) std::fprintf(stderr, "no control %s\n", WideToUtf8(name).c_str());
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> folder = lobby_test::StartScreens(argc, argv);
  if (!folder) return 2;
  const fs::path out = *folder;
  // A history of three tenants, as after three confirmed picks.
  {
    std::FILE* f = std::fopen(WideToUtf8(GetSettingsFilePath(u"tenants-cfg.ini")).c_str(), "w");
    std::fputs(
        "[sub0]\nurl=demo.olvex.example\nname=奥维在线课堂\nlogo=https://pictures.olvex.example/logos/demo.png\n"
        "[sub1]\nurl=lab.test.olvex.example\nname=奥维实验学院\nlogo=https://pictures.olvex.example/logos/lab.png\n"
        "[sub2]\nurl=edu.second.olvex.example\nname=二号校区\nlogo=http://pictures.olvex.example/logos/edu.png\n",
        f);
    std::fclose(f);
  }

  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  ScopedMessageBoxAnswers boxes;  // nothing may wait for a person
  int failures = 0;

  CStartWnd* login = Singleton<CStartWnd>::GetInstance();
  CTenantsWnd* tenants = Singleton<CTenantsWnd>::GetInstance();
  if (login->Create(0, u"", kStyle) == 0 || tenants->Create(0, u"", kStyle) == 0) {
    std::fprintf(stderr, "windows not created: %s %s\n", WideToUtf8(login->GetSkinError()).c_str(),
                 WideToUtf8(tenants->GetSkinError()).c_str());
    return 1;
  }
  login->CenterWindow();
  tenants->CenterWindow();
  login->Hide();
  Settle();
  failures += !lobby_test::SaveScreenArea(out / "tenants.png", lobby_test::WindowArea(tenants->GetHWND()));

  // The popup, its logos fetched.
  if (auto* combo = Ctl<CButtonUI>(tenants, u"combo.btn")) combo->Activate();
  PumpUntil([&] { return IsWindow(tenants->m_hTenantsListWnd); }, 3000);
  PumpUntil([&] {
    CControlUI* c = tenants->m_pTenantsListWin->FindControl(u"lab.test.olvex.example.logo");
    return c != nullptr && c->GetBkImage().find(u"lab.test.olvex.example.png") != std::u16string::npos;
  }, 5000);
  Settle();
  failures += !lobby_test::SaveScreenArea(out / "tenants_popup.png", Union(lobby_test::WindowArea(tenants->GetHWND()), lobby_test::WindowArea(tenants->m_hTenantsListWnd)));
  DestroyWindow(tenants->m_hTenantsListWnd);
  Settle(200);

  // Confirm the first tenant: the login window with the tenant's branding, SMS-code tab.
  if (auto* confirm = Ctl<CButtonUI>(tenants, u"confirm.btn")) confirm->Activate();
  PumpUntil([&] { return IsWindowVisible(login->GetHWND()); }, 10000);
  PumpUntil([&] {
    CControlUI* c = login->FindControl(u"logo.control");
    return c != nullptr && c->GetBkImage().find(u"image/logo.png") != std::u16string::npos &&
           c->GetBkImage().find(u"file=") == std::u16string::npos;
  }, 5000);
  if (auto* e = Ctl<CRichEditUI>(login, u"phone.number.richedit.1")) e->SetText(u"13800138000");
  if (auto* b = Ctl<CButtonUI>(login, u"verification.code.btn")) b->Activate();
  PumpUntil([&] { return Ctl(login, u"verification.code.btn")->GetUserData() == u"60"; }, 5000);
  Settle();
  failures += !lobby_test::SaveScreenArea(out / "login_code.png", lobby_test::WindowArea(login->GetHWND()));
  if (auto* e = Ctl<CRichEditUI>(login, u"verification.code.richedit")) e->SetText(u"246810");
  Settle(300);
  failures += !lobby_test::SaveScreenArea(out / "login_code_ready.png", lobby_test::WindowArea(login->GetHWND()));

  // The password tab: empty password (grey button), then filled in (green).
  if (auto* o = Ctl<COptionUI>(login, u"pwd.login.option")) o->Activate();
  if (auto* e = Ctl<CRichEditUI>(login, u"phone.number.richedit.2")) e->SetText(u"13800138000");
  Settle();
  failures += !lobby_test::SaveScreenArea(out / "login_pwd.png", lobby_test::WindowArea(login->GetHWND()));
  if (auto* e = Ctl<CRichEditUI>(login, u"pwd.richedit")) e->SetText(u"Olvex#2024");
  if (auto* o = Ctl<COptionUI>(login, u"remember.pwd.option")) o->Activate();
  Settle(300);
  failures += !lobby_test::SaveScreenArea(out / "login_pwd_ready.png", lobby_test::WindowArea(login->GetHWND()));

  // The guest join window, as the class list opens it: empty (grey button), then filled in.
  GuestJoinWnd* guest = Singleton<GuestJoinWnd>::GetInstance();
  if (guest->Create(0, u"", 0x10CF0000) == 0) {
    std::fprintf(stderr, "guest window not created: %s\n", WideToUtf8(guest->GetSkinError()).c_str());
    return 1;
  }
  guest->CenterWindow();
  guest->ShowWindow(true, true);
  Settle();
  failures += !lobby_test::SaveScreenArea(out / "guest_join.png", lobby_test::WindowArea(guest->GetHWND()));
  if (auto* e = Ctl<CRichEditUI>(guest, u"meeting.id.richedit")) e->SetText(u"8123456703");
  if (auto* e = Ctl<CRichEditUI>(guest, u"meeting.username.richedit")) e->SetText(u"王同学");
  if (auto* o = Ctl<COptionUI>(guest, u"camera.option")) o->Activate();
  Settle(300);
  failures += !lobby_test::SaveScreenArea(out / "guest_join_ready.png", lobby_test::WindowArea(guest->GetHWND()));
  DestroyWindow(guest->GetHWND());

  for (const MessageBoxCall& c : boxes.Calls()) std::printf("box: %s\n", WideToUtf8(c.text).c_str());
  DestroyWindow(tenants->GetHWND());
  DestroyWindow(login->GetHWND());
  Settle(300);
  return failures == 0 ? 0 : 1;
}
