#include "meeting/LiveConsoleLaunch.h"

#include <cerrno>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "meeting/MeetingWindows.h"
#include "meeting/Routine.h"
#include "platform/os/LiveConsole.h"
#include "platform/os/Process.h"
#include "platform/toolkit/WindowFunctions.h"

namespace meeting {
namespace {

constexpr const char* kSource = "LiveConsole";
// How long a class's start waits for a console it ended to let go of its lock.
constexpr int kEndWaitMs = 2000;

std::string HandleText(platform::HWND window) { return std::to_string(static_cast<std::intptr_t>(window)); }

}  // namespace

std::vector<std::string> LiveConsoleArguments(const LiveConsoleCommand& c) {
  std::vector<std::string> args;
  if (c.monitors >= 2 && c.dualScreenEnabled) args.emplace_back("--doublescreen");
  const std::pair<const char*, std::string> options[] = {
      {"--zhumuMainWin", HandleText(c.mainWindow)},
      {"--zhumuMainWinFromSecondScreen", HandleText(c.secondScreenWindow)},
      {"--domain", WideToUtf8(c.domain)},
      {"--token", c.token},
      {"--busId", c.busId},
      {"--ipcName", c.ipcAddress},
      {"--meetingId", std::to_string(c.meetingNumber)},
      {"--olvexVersion", kLiveConsoleVersion},
  };
  for (const auto& [name, value] : options) {
    args.emplace_back(name);
    args.push_back(value);
  }
  if (c.showAfterStart) args.emplace_back("--show-after-start");
  return args;
}

std::string LiveConsoleFolder(const std::string& moduleDir, bool os64) {
  return moduleDir + (os64 ? "/obs64/bin/64bit" : "/obs/bin/32bit");
}

LiveConsoleCommand CurrentLiveConsoleCommand(bool showAfterStart) {
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  LiveConsoleCommand c;
  c.monitors = platform::GetMonitorCount();
  // The SDK is asked only when there is a second display to use.
  c.dualScreenEnabled = c.monitors >= 2 && Singleton<CRoutine>::GetInstance()->IsDualScreenEnabled();
  c.mainWindow = g_hZhuMuWnd;
  c.secondScreenWindow = g_hSecondScreenWnd;
  c.domain = g->m_strDomain;
  c.token = g->m_strToken;
  c.busId = g->m_strBusId;
  c.ipcAddress = g->m_strIpcAddr;
  c.meetingNumber = static_cast<uint64_t>(g->m_nMeetingNumber);
  c.showAfterStart = showAfterStart;
  return c;
}

pid_t LaunchLiveConsole(const LiveConsoleCommand& command) {
  // Beside the executable in the build folder, under lib/olvex-interact in an installed copy.
  const std::string folder = LiveConsoleFolder(WideToUtf8(GetLibDir()), IsOs64Bit());
  return platform::os::SpawnProcess(folder + "/" + platform::os::LiveConsoleExecutable(), LiveConsoleArguments(command),
                                    folder);
}

bool StartLiveConsoleForClass() {
  if (platform::os::IsLiveConsoleRunning()) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "routine obs process is running");
    platform::os::KillLiveConsole();
    if (!platform::os::WaitForLiveConsoleToEnd(kEndWaitMs)) {
      WriteLog(kLogModule, kSource, __LINE__, 2, "the running obs process did not end; the class's console is not started");
      return false;
    }
  }
  if (LaunchLiveConsole(CurrentLiveConsoleCommand(false)) < 0) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "Error: routine calling obs process failed! errCode = %d", errno);
    return false;
  }
  return true;
}

bool LiveConsoleGone() {
  return !platform::os::IsLiveConsoleRunning() &&
         platform::os::FindProcessesByName(platform::os::LiveConsoleExecutable()).empty();
}

}  // namespace meeting
