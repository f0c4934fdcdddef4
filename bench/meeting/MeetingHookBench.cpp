// What the meeting window hook and LayoutOverlayWindows add to dragging the meeting window, on the
// offscreen platform: a guest's meeting of the meeting SDK stand-in entered through the driver,
// so the overlays (badge, history pane, input bar) lie over the stand-in's meeting window as in
// a class; then bursts of kMoves moves of the meeting window, each delivered before the next
// (the window's move event and every paint it asks for), with the driver's hook installed
// (ours: the hook lays the overlays after every move) and with no hook at all (the reference),
// the same windows from the same start, in alternating pairs after one discarded warm-up pair.
// Prints one JSON line for bench/run.sh's table: per pair the wall and CPU milliseconds of the
// burst with the hook and of the burst without.
// Usage: bench_meeting_hook [pairs]   (default 11)
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/TextUtil.h"
#include "chat/LiveMsgControlWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/Routine.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/WindowRegistry.h"

using namespace platform;

namespace {

constexpr int kMoves = 1000;
constexpr uint64_t kClassNumber = 8123456703;  // a sample class of the stand-in's directory
constexpr int kStartX = 100, kStartY = 80, kWidth = 960, kHeight = 640;

void Turn() {
  QCoreApplication::processEvents();
  DispatchPostedMessages();
}

template <class F>
bool TurnUntil(F&& done, int ms = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Turn();
  }
  return true;
}

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Sample {
  double wallMs;
  double cpuMs;
};

// The input bar's left edge: where the last layout put it.
int InputBarLeft() {
  RECT r{};
  GetWindowRect(Singleton<CLiveMsgControlWnd>::Peek()->GetHWND(), r);
  return r.left;
}

// One burst from the start position: kMoves moves of one pixel to the right and down, along a
// square so that each is a real move, each handled before the next.
Sample Burst() {
  MoveWindow(g_hZhuMuWnd, kStartX, kStartY, kWidth, kHeight, true);
  Turn();
  Turn();
  const auto wall = std::chrono::steady_clock::now();
  const double cpu = CpuMs();
  for (int i = 1; i <= kMoves; ++i) {
    MoveWindow(g_hZhuMuWnd, kStartX + i % 200, kStartY + (i / 200) * 10 + i % 7, kWidth, kHeight, true);
    Turn();
  }
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(), CpuMs() - cpu};
}

void InstallHook() { g_hMeetingHook = InstallWindowHook(MeetingWndHookProc); }
void RemoveHook() {
  RemoveWindowHook(g_hMeetingHook);
  g_hMeetingHook = 0;
}

int Run(int argc, char** argv, int pairs);

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 11;
  // A home of its own: the driver writes its settings, its log and the recording folder.
  char home[] = "/tmp/olvex_bench_meeting_XXXXXX";
  if (mkdtemp(home) == nullptr) return 2;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
    setenv(name, home, 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int code = Run(argc, argv, pairs);
  std::filesystem::remove_all(home);
  return code;
}

namespace {

int Run(int argc, char** argv, int pairs) {
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(OLVEX_SOURCE_DIR "/skin"));

  // A guest's class: the SDK authenticated (which installs the hook), the join, status 3 with
  // the overlays laid.
  CRoutine* routine = Singleton<CRoutine>::GetInstance();
  routine->JoinMeeting(kClassNumber, u"王同学");
  if (!TurnUntil([] { return IsWindow(g_hZhuMuWnd) && Singleton<CLiveMsgControlWnd>::Peek() != nullptr; }) ||
      g_hMeetingHook == 0) {
    std::fprintf(stderr, "bench_meeting_hook: the meeting was not entered\n");
    return 2;
  }
  // The hook follows: the last move's layout put the input bar 8 pixels right of the window.
  Burst();
  RECT m{};
  GetWindowRect(g_hZhuMuWnd, m);
  if (InputBarLeft() != m.left + 8) {
    std::fprintf(stderr, "bench_meeting_hook: the overlays do not follow the meeting window\n");
    return 2;
  }

  std::string json;
  for (int round = 0; round <= pairs; ++round) {
    InstallHook();
    const Sample ours = Burst();
    RemoveHook();
    const Sample ref = Burst();
    if (round == 0) continue;  // the warm-up pair
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s[%.3f,%.3f,%.3f,%.3f]", json.empty() ? "" : ",", ours.wallMs, ours.cpuMs,
                  ref.wallMs, ref.cpuMs);
    json += buf;
  }
  std::printf(
      "{\"figure\": \"meeting window: %d moves with the hook and the layout\", \"reference\": \"the same moves "
      "with no hook\", \"kind\": \"time\", \"goal\": 1.2, \"pairs\": [%s]}\n",
      kMoves, json.c_str());
  Singleton<CRoutine>::DestroyInstance();
  return 0;
}

}  // namespace
