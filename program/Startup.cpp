#include "program/Startup.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/BuildSettings.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/Singleton.h"
#include "app/TextUtil.h"
#include "app/WindowClasses.h"
#include "lobby/ChosenTenant.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantsWnd.h"
#include "net/ThreadPool.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/WindowFunctions.h"
#if defined(OLVEX_TEST_QUERY)
#include "platform/toolkit/TestQuery.h"
#endif

namespace fs = std::filesystem;

namespace {

void (*g_observer)(const char*) = nullptr;
unsigned g_run = 0;  // counts the runs of RunProgram (UI thread)

// How long the work held for the first frame waits at most for it.
constexpr unsigned kFirstFrameLatestMs = 1000;

// How long a second start waits for a copy that holds the lock but is past its loop.
constexpr int kWaitForEndingCopyMs = 10000;

void Observe(const char* point) {
  if (g_observer != nullptr) g_observer(point);
}

// Deletes, one at a time, every entry of `dir` that is not a folder and that `keep` does not
// spare. A folder that is missing, or a file that cannot be deleted, is left as it is.
template <class Keep>
void DeleteFilesIn(const fs::path& dir, Keep keep) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (fs::is_directory(it->path(), sec)) continue;  // a link to a folder counts as a folder
    if (!keep(it->path().filename().string())) doomed.push_back(it->path());
  }
  for (const fs::path& p : doomed) fs::remove(p, ec);
}

// Native window parameters of the two first windows: a popup with caption and system menu, no
// parent, no title, default position and size (the skin sizes it). Made hidden: only the window
// chosen afterwards is shown, so the other never flashes up for a frame.
constexpr std::uint32_t kFirstWindowStyle = platform::WS_POPUP | platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN |
                                            platform::WS_CAPTION | platform::WS_SYSMENU;
static_assert(kFirstWindowStyle == 0x86C80000);

// The toolkit's application lives to the end of the process, like the windows that may still
// exist after the loop; a test that runs the program twice reuses it.
platform::Application& Toolkit() {
  if (platform::Application* app = platform::Application::Instance()) return *app;
  static int argc = 1;
  static char name[] = "olvex-interact";
  static char* argv[] = {name, nullptr};
  static platform::Application* app = new platform::Application(argc, argv);
  return *app;
}

// With OLVEX_REPORT_SHOWN=1 every window of ours that is shown says so on stderr (one line
// "olvex-shown <class>"), for the start-up benchmark and the screenshots of the run command.
void ReportShownWindows() {
  const char* env = std::getenv("OLVEX_REPORT_SHOWN");
  if (env == nullptr || std::string(env) != "1") return;
  static bool installed = false;
  if (installed) return;
  installed = true;
  platform::InstallWindowHook([](const platform::HookMessage& m) {
    if (m.message != platform::WM_SHOWWINDOW || m.wParam != 1) return;
    std::fprintf(stderr, "olvex-shown %s\n", WideToUtf8(platform::GetClassName(m.hwnd)).c_str());
    std::fflush(stderr);
  });
}

template <class Wnd>
Wnd* CreateFirstWindow() {
  Wnd* wnd = Singleton<Wnd>::GetInstance();
  wnd->Create(0, u"", kFirstWindowStyle, 0);
  wnd->CenterWindow();
  return wnd;
}

}  // namespace

bool ActivateRunningInstance() {
  using namespace platform::os;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitForEndingCopyMs);
  for (;;) {
    // Without a runtime folder there is no lock to take: run unseen, as the only way to run.
    if (ClaimInstance() != InstanceClaim::kHeldByAnother) return false;
    // A copy that accepted but did not answer is alive (busy in a dialog, say): it runs.
    if (AskRunningCopyToActivate() != RunningCopy::kNone) return true;
    // The holder is past its loop and ending: take over once it is gone, or give up and end
    // untouched if it does not go.
    if (std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ActivateOwnWindows() {
  using namespace platform;
  HWND target = FindWindow(kMeetingContentWndClass.data(), nullptr);
  if (target == 0 || !IsWindowVisible(target)) {
    // In a meeting whose content window is not shown: nothing is brought forward.
    if (os::ReadMeetingMark() != 0) return;
    target = FindWindow(kMeetingListWndClass.data(), nullptr);
    if (target == 0 || !IsWindowVisible(target)) target = FindWindow(kStartWndClass.data(), nullptr);
    if (target != 0 && IsIconic(target)) SendMessage(target, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  // Raising activates too: foreground and active window are one step here.
  if (target != 0) SetForegroundWindow(target);
}

int RunProgram() {
  if (ActivateRunningInstance()) return 0;

  MoveOldSettingsFiles();
  ClearImageCache();
  ClearOldLogs();
  // No OLE to initialise around these: the modules' entry points fill the toolkit's registry.
  const std::u16string gifSmiley = GetLibDir() + u"/" + kGifSmileyModule;
  const std::u16string imageOleCtrl = GetLibDir() + u"/" + kImageOleCtrlModule;
  RegisterComServer(gifSmiley);
  RegisterComServer(imageOleCtrl);

  // The toolkit's own set-up stands for the graphics start-up and the rich-edit library.
  platform::Application& toolkit = Toolkit();
  platform::Application::SetResourcePath(GetDataDir() + u"/skin");
  ReportShownWindows();
#if defined(OLVEX_TEST_QUERY)
  // Test builds only: the end-to-end tests read the windows back over this socket.
  if (const char* query = std::getenv("OLVEX_TEST_QUERY_SOCKET"); query != nullptr && *query != '\0')
    platform::StartTestQuery(query);
#endif

  // The requests, downloads and keyring calls queued while the first window is set up wait
  // until it has been drawn: the user sees the window first.
  netqueue::HoldWorkers();
  CStartWnd* start = CreateFirstWindow<CStartWnd>();
  // An "init.ini" that names no domain would set the login window up for nobody: no choice.
  // The login window is set up before it shows, so it appears with the tenant's branding.
  const bool tenantFirst = !lobby::HasChosenTenant();
  platform::HWND first = 0;
  std::u16string skinError;
  if (tenantFirst) {
    CTenantsWnd* tenants = CreateFirstWindow<CTenantsWnd>();
    tenants->ShowWindow(true, true);
    first = tenants->GetHWND();
    skinError = tenants->GetSkinError();
  } else {
    start->LoadTenant();
    start->ShowWindow(true, true);
    first = start->GetHWND();
  }
  if (start->GetHWND() == 0) skinError = start->GetSkinError();
  // The hidden tenant window is made once the login window is on screen (unless the user has
  // asked for it already), so that building it does not delay the first frame.
  const unsigned run = ++g_run;
  platform::CallAfterFirstFrame(first, [run, tenantFirst] {
    if (run != g_run) return;  // a frame of an earlier run (tests run the program twice)
    netqueue::ReleaseWorkers();
    if (!tenantFirst && Singleton<CTenantsWnd>::GetInstance()->GetHWND() == 0) CreateFirstWindow<CTenantsWnd>();
  }, kFirstFrameLatestMs);

  platform::os::SetActivationHandler(ActivateOwnWindows);
  platform::os::SetRunningCopyMark(start->GetHWND());
  Observe("windows-created");

  // Without the login window and the one shown (a broken skin folder) nothing could ever end
  // the loop: skip it.
  if (start->GetHWND() != 0 && first != 0) {
    toolkit.RunMessageLoop();
  } else {
    WriteLog(kLogModule, "Startup", __LINE__, 1, "RunProgram, the first windows could not be created: %s",
             WideToUtf8(skinError).c_str());
  }
  ++g_run;
  netqueue::ReleaseWorkers();
  Observe("loop-ended");

  platform::os::SetRunningCopyMark(0);
  UnregisterComServer(imageOleCtrl);
  UnregisterComServer(gifSmiley);
  Observe("teardown-done");
  return 0;
}

void ClearImageCache() {
  DeleteFilesIn(fs::path(WideToUtf8(GetImageCacheDir())), [](const std::string&) { return false; });
}

void ClearOldLogsForDate(int year, int month, int day) {
  char dashed[128];
  char plain[128];
  std::snprintf(dashed, sizeof(dashed), "%4d-%02d-%02d", year, month, day);
  std::snprintf(plain, sizeof(plain), "%4d%02d%02d", year, month, day);
  DeleteFilesIn(fs::path(WideToUtf8(GetLogsInteractDir())), [&](const std::string& name) {
    return name.find(dashed) != std::string::npos || name.find(plain) != std::string::npos;
  });
}

void ClearOldLogs() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  ClearOldLogsForDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool RegisterComServer(const std::u16string& path) {
  return platform::RegisterModule(WideToUtf8(path)) == platform::kOk;
}

bool UnregisterComServer(const std::u16string& path) {
  return platform::UnregisterModule(WideToUtf8(path)) == platform::kOk;
}

void SetStartupObserverForTesting(void (*observer)(const char* point)) { g_observer = observer; }
