// Pictures of the update window for a person to look at (screenshots.sh runs it under Xvfb):
// an optional update offered, a forced one, and a download on its way.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/GlobalData.h"
#include "app/Singleton.h"
#include "app/TextUtil.h"
#include "lobby/UpdateWnd.h"
#include "net/HttpUtil.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/lobby/ScreenGrab.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/LocalBackend.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr const char* kInstaller = "olvex-setup-1.0.6.0.run";

std::unique_ptr<CUpdateWnd> Offer(bool forced) {
  Singleton<CGlobalData>::GetInstance()->m_updateInfo =
      UpdateInfo(0, "success", forced, std::string("https://downloads.olvex.example/updates/") + kInstaller, "1.0.6.0");
  auto w = std::make_unique<CUpdateWnd>();
  if (w->Create(0, u"", kStyle) == 0) {
    std::fprintf(stderr, "update window not created: %s\n", WideToUtf8(w->GetSkinError()).c_str());
    return nullptr;
  }
  w->CenterWindow();
  w->ShowWindow(true, true);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> folder = lobby_test::StartScreens(argc, argv);
  if (!folder) return 2;
  const fs::path out = *folder;
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  CHttpUtil::GlobalInit();
  ScopedMessageBoxAnswers boxes;  // nothing may wait for a person
  CUpdateWnd::SetProgramExitForTesting([](int) {});
  int failures = 0;

  for (const bool forced : {false, true}) {
    std::unique_ptr<CUpdateWnd> w = Offer(forced);
    if (!w) return 1;
    lobby_test::Settle();
    failures += !lobby_test::SaveWindow(out / (forced ? "update_forced.png" : "update_offered.png"), w->GetHWND());
    DestroyWindow(w->GetHWND());
    lobby_test::Settle(200);
  }

  // A download on its way: the server holds the body back, so the window stays in the
  // downloading state; the labels and the bar show 1 MiB of the installer, as its first
  // progress message does.
  olvex::test::LocalBackend& backend = olvex::test::SharedBackend();
  olvex::test::ScriptedReply stalled;
  stalled.body = olvex::test::ReadFileBytes(backend.stateDir() + "/updates/" + kInstaller);
  stalled.stallMs = 10000;
  backend.Script("GET", std::string("/updates/") + kInstaller, stalled);
  std::unique_ptr<CUpdateWnd> w = Offer(false);
  if (!w) return 1;
  TNotifyUI click;
  click.sType = u"click";
  click.pSender = w->FindControl(u"update.btn");
  w->OnClick(click);
  lobby_test::Settle(300);
  w->UpdateProgress(1048576, static_cast<uint32_t>(stalled.body.size()));
  lobby_test::Settle();
  failures += !lobby_test::SaveWindow(out / "update_downloading.png", w->GetHWND());
  TNotifyUI close;
  close.sType = u"click";
  close.pSender = w->FindControl(u"close.btn");
  w->OnClick(close);  // cancels the download
  lobby_test::Settle(200);
  w.reset();
  return failures == 0 ? 0 : 1;
}
