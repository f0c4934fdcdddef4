// Pictures of the go-live window in the meeting toolbar (waiting for the console, with its
// button, with the live badge over the meeting window) and of the stand-in console brought up
// by the button, saved into the folder given as the only argument. The host's class is entered
// as the meeting SDK reports it, over the stand-in's meeting windows; the console is the
// stand-in beside this program (bin/obs64/bin/64bit). Meant for a real X server or Xvfb
// (QT_QPA_PLATFORM=xcb); live_screenshots.sh beside this file runs it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/Routine.h"
#include "platform/os/LiveConsole.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/MeetingSession.h"
#include "tests/lobby/ScreenGrab.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"

using namespace platform;
namespace fs = std::filesystem;
using lobby_test::Settle;
using olvex::test::PumpUntil;

namespace {

bool Step(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "live_screens: %s\n", what);
  return ok;
}

CControlUI* Button() { return Singleton<CLivePlatform>::Peek()->FindControl(u"live.platform.btn"); }

// The toolbar's left part with the go-live window in it.
RECT ToolbarArea() {
  RECT r = lobby_test::WindowArea(g_hMeetingToolbarWnd);
  r.right = r.left + 440;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> folder = lobby_test::StartScreens(argc, argv);
  if (!folder) return 2;
  const fs::path out = *folder;
  // A runtime folder of our own: the console's lock and address live there.
  const fs::path runtime = fs::temp_directory_path() / ("olvex_live_screens_" + std::to_string(getpid()));
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // The console built beside this program, as a copy under a name of its own: whoever ends
  // "OlvexLiveConsole" consoles of this user meanwhile does not end this one.
  const fs::path consoleFolder = runtime / "app/obs64/bin/64bit";
  const std::string consoleName = "live-screens-console-" + std::to_string(getpid()) + "-run";
  fs::create_directories(consoleFolder);
  fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "obs64/bin/64bit/OlvexLiveConsole",
                consoleFolder / consoleName);
  SetModuleDirForTesting((runtime / "app").u16string());
  os::SetLiveConsoleExecutableForTesting(consoleName);
  // The console binds late, so that the waiting look can be taken, then goes live.
  setenv("OLVEX_CONSOLE_BIND_DELAY_MS", "4000", 1);
  setenv("OLVEX_CONSOLE_SCRIPT", "1500:live_start", 1);
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  int failures = 0;

  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_bSdkLogin = true;
  g->m_strDomain = u"demo.olvex.example";
  g->m_strToken = "screens-token";
  g->m_nMeetingNumber = 8123456703;
  zhumu_standin::OpenMeeting(std::make_unique<zhumu_standin::MeetingSession>(
      u"Olvex", u"数学课", u"李老师", std::vector<std::u16string>{u"王小明", u"张华"}, false, false));
  if (!Step(PumpUntil([] { return IsWindowVisible(zhumu_standin::CurrentMeeting()->Windows().main); }), "no meeting"))
    return 1;
  Singleton<CRoutine>::GetInstance()->onMeetingStatusChanged(3, 0);
  if (!Step(Singleton<CLivePlatform>::Peek() != nullptr, "no go-live window")) return 1;
  LayoutOverlayWindows();  // the login window's timer does it in the program

  Settle(1200);
  failures += !lobby_test::SaveScreenArea(out / "toolbar_waiting.png", ToolbarArea());
  failures += !Step(PumpUntil([] { return Button()->IsVisible(); }, 15000), "the console never answered");
  Settle(600);
  failures += !lobby_test::SaveScreenArea(out / "toolbar_button.png", ToolbarArea());
  failures += !Step(PumpUntil([] { return IsWindowVisible(meeting_test::WindowOf<CLiveStatusWnd>()); }, 10000),
                    "no badge");
  LayoutOverlayWindows();
  Settle(600);
  failures += !lobby_test::SaveWindow(out / "meeting_live_badge.png", g_hZhuMuWnd);

  // The button with the console running: "show" brings its window up.
  failures += !Step(olvex::test::Click(Button()) && os::IsLiveConsoleRunning(), "the button did nothing");
  Settle(2000);
  failures += !lobby_test::SaveScreenArea(out / "console.png", GetDesktopRect());

  zhumu_standin::LeaveMeeting(false);
  meeting_test::DestroyOverlays();
  Settle(300);
  fs::remove_all(runtime);
  return failures == 0 ? 0 : 1;
}
