// Our side of the update benchmark, a whole process as curl and openssl are:
//   bench_update_client download URL    the update window (offscreen) with URL offered, its
//                                       update button pressed: the installer downloaded on the
//                                       window's thread with its progress messages; ends when
//                                       the finished download reaches the window (before its check)
//   bench_update_client verify FILE SIG KEYHEX
//                                       the installer's signature check of FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/GlobalData.h"
#include "app/Singleton.h"
#include "app/TextUtil.h"
#include "lobby/UpdateWnd.h"
#include "platform/toolkit/ProgressUI.h"
#include "net/HttpUtil.h"
#include "net/InstallerSignature.h"
#include "platform/toolkit/Application.h"

using namespace platform;

namespace {

int Download(int argc, char** argv, const std::string& url) {
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(OLVEX_SOURCE_DIR "/skin"));
  CHttpUtil::GlobalInit();
  Singleton<CGlobalData>::GetInstance()->m_updateInfo = UpdateInfo(0, "success", false, url, "9.0.0.0");
  CUpdateWnd window;
  if (window.Create(0, u"", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU) == 0) {
    std::fprintf(stderr, "bench_update_client: no update window\n");
    return 2;
  }
  int code = 1;
  window.onDownloadFinished = [&] {
    code = window.m_pProgress != nullptr && window.m_pProgress->GetValue() == 100 ? 0 : 3;
    std::fflush(nullptr);
    std::_Exit(code);  // as the window ends the program once the installer is started
  };
  TNotifyUI click;
  click.sType = u"click";
  click.pSender = window.FindControl(u"update.btn");
  window.OnClick(click);
  CUpdateWnd::SetProgramExitForTesting([](int) {});
  // A failed download shows its box: nothing answers it here, so the run ends by its time-out.
  return app.RunMessageLoop() == 0 ? code : 4;
}

int Verify(const std::string& file, const std::string& signatureFile, const std::string& key) {
  std::ifstream in(signatureFile, std::ios::binary);
  const std::string signature((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  const SignatureVerdict v = VerifyInstallerSignature(fd, signature, {key});
  if (fd >= 0) ::close(fd);
  if (v != SignatureVerdict::kValid) {
    std::fprintf(stderr, "bench_update_client: %s\n", SignatureVerdictName(v));
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "download" && argc == 3) return Download(argc, argv, argv[2]);
  if (mode == "verify" && argc == 5) return Verify(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: bench_update_client download URL | verify FILE SIG KEYHEX\n");
  return 2;
}
