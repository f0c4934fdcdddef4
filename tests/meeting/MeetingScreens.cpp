// Walks the road into a class against the local back end and the meeting SDK stand-in, and saves
// a picture of each look into the folder given as the only argument: the host's meeting with the
// overlays in place (windowed and full screen), the class list after the class, and a guest's
// meeting. Meant for a real X server or Xvfb (QT_QPA_PLATFORM=xcb); screenshots.sh beside this
// file runs it.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/TextUtil.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "lobby/GuestJoinWnd.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "meeting/MeetingWindows.h"
#include "platform/os/Network.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/lobby/ScreenGrab.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/meeting/SampleLogin.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"

using namespace platform;
namespace fs = std::filesystem;
using lobby_test::Settle;
using olvex::test::PumpUntil;

namespace {

constexpr uint64_t kMaths = 8123456703;  // a sample class with five others in its meeting

template <class W>
HWND Hwnd() {
  return meeting_test::WindowOf<W>();
}

bool InMeeting() {
  return IsWindow(g_hZhuMuWnd) && IsWindowVisible(g_hZhuMuWnd) && IsWindowVisible(Hwnd<CLiveMsgControlWnd>()) &&
         IsWindowVisible(Hwnd<CLiveMsgWnd>());
}

// The overlays follow the meeting window: the input bar at its left edge (+8 windowed, +0 full
// screen).
bool Laid() {
  RECT m{}, bar{};
  GetWindowRect(g_hZhuMuWnd, m);
  GetWindowRect(Hwnd<CLiveMsgControlWnd>(), bar);
  return bar.left == m.left + 8 || bar.left == m.left;
}

bool FullScreen() {
  RECT m{};
  GetWindowRect(g_hZhuMuWnd, m);
  const RECT d = GetDesktopRect();
  return m.Width() == d.Width() && m.Height() == d.Height();
}

bool BackOnTheList() {
  return g_hZhuMuWnd == 0 && IsWindowVisible(Hwnd<CMeetingListWnd>()) && meeting_test::ClassCard(kMaths) != nullptr;
}

bool Step(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "meeting_screens: %s\n", what);
  return ok;
}

// A private folder of the program's own (the driver writes the recording folder beside the
// documents, the single-instance socket in the runtime folder).
void UseOwnFolders(const fs::path& root) {
  for (const char* name : {"home", "data", "runtime"}) {
    fs::create_directories(root / name);
    chmod((root / name).c_str(), 0700);
  }
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> folder = lobby_test::StartScreens(argc, argv);
  if (!folder) return 2;
  const fs::path out = *folder;
  UseOwnFolders(olvex::test::SharedBackend().stateDir());
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  os::SetOnlineForTesting(true);
  int failures = 0;

  if (!Step(meeting_test::LogInAsTheSampleUser(kMaths), "the class list did not come")) return 1;
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::Peek();

  // The host's meeting, windowed, then full screen (the meeting window's double-click).
  if (!Step(olvex::test::Click(meeting_test::ClassCard(kMaths)) && PumpUntil(InMeeting) && PumpUntil(Laid),
            "the host's meeting did not come"))
    return 1;
  Settle(1200);
  failures += !lobby_test::SaveWindow(out / "meeting_host.png", g_hZhuMuWnd);
  SendMessage(g_hZhuMuWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 200));
  failures += !Step(PumpUntil(FullScreen, 5000) && PumpUntil(Laid), "no full screen");
  Settle(1200);
  failures += !lobby_test::SaveScreenArea(out / "meeting_host_full_screen.png", GetDesktopRect());
  SendMessage(g_hZhuMuWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 200));
  PumpUntil([] { return !FullScreen(); }, 5000);

  // Leaving: the class list again.
  failures += !Step(olvex::test::ClickButtonIn(g_hMeetingToolbarWnd, u"离开会议") && PumpUntil(BackOnTheList),
                    "not back on the class list");
  Settle(1500);
  failures += !lobby_test::SaveWindow(out / "class_list_after_class.png", list->GetHWND());

  // A guest's meeting by number.
  GuestJoinWnd* guest = nullptr;
  bool joined = olvex::test::Click(list->FindControl(u"guest.join.btn")) &&
                PumpUntil([&] { return (guest = Singleton<GuestJoinWnd>::Peek()) != nullptr && IsWindowVisible(guest->GetHWND()); }) &&
                olvex::test::Type(guest->FindControl(u"meeting.id.richedit"), Utf8ToWide(std::to_string(kMaths))) &&
                olvex::test::Type(guest->FindControl(u"meeting.username.richedit"), u"王小明") &&
                olvex::test::Click(guest->FindControl(u"join.meeting.btn")) && PumpUntil(InMeeting) && PumpUntil(Laid);
  if (Step(joined, "the guest's meeting did not come")) {
    Settle(1200);
    failures += !lobby_test::SaveWindow(out / "meeting_guest.png", g_hZhuMuWnd);
    olvex::test::ClickButtonIn(g_hMeetingToolbarWnd, u"离开会议");
    PumpUntil(BackOnTheList);
  } else {
    ++failures;
  }

  for (HWND h : {Hwnd<GuestJoinWnd>(), Hwnd<CMeetingListWnd>(), Hwnd<CTenantsWnd>(), Hwnd<CStartWnd>()})
    if (h != 0) DestroyWindow(h);
  Settle(300);
  return failures == 0 ? 0 : 1;
}
