// The go-live window for real: the meeting driver's start of a class against the meeting SDK
// stand-in's windows, with the stand-in console launched from the executable's folder in a
// second process. The console is a copy under a name of this test's own, so that it ends only
// its own console, and it shares the test's private runtime folder (its lock, its address).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "chat/TIM.h"
#include "meeting/BestScale.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/MinimizeWarning.h"
#include "meeting/Routine.h"
#include "platform/os/LiveConsole.h"
#include "platform/os/Process.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/MeetingSession.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/meeting/LiveConsoleCopy.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using olvex::test::PumpFor;
using olvex::test::PumpUntil;
using olvex::test::ScopedEnv;
using Clock = std::chrono::steady_clock;

constexpr const char* kToken = "secret-token-4711";

using meeting_test::WindowOf;

bool Visible(CControlUI* control) { return control != nullptr && control->IsVisible(); }

class LivePlatformTest : public olvex::test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    CGlobalData* g = Singleton<CGlobalData>::GetInstance();
    g->m_bSdkLogin = true;
    g->m_strToken = kToken;
    g->m_strDomain = u"demo.olvex.example";
    g->m_strBusId = "B42";
    g->m_nMeetingNumber = 8123456703;
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
    zhumu_standin::OpenMeeting(
        std::make_unique<zhumu_standin::MeetingSession>(u"Olvex", u"数学课", u"李老师", std::vector<std::u16string>{}, false, false));
    ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(zhumu_standin::CurrentMeeting()->Windows().main); }));
  }

  void TearDown() override {
    zhumu_standin::LeaveMeeting(false);
    meeting_test::DestroyOverlays();
    Singleton<CTim>::DestroyInstance();
    Singleton<CRoutine>::DestroyInstance();
    Singleton<CGlobalData>::DestroyInstance();
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
    ToolkitTest::TearDown();
  }

  // Status 3 of the class's host, as the SDK reports it.
  static void Enter() { Singleton<CRoutine>::GetInstance()->onMeetingStatusChanged(3, 0); }
  static CLivePlatform* Live() { return Singleton<CLivePlatform>::Peek(); }
  static CControlUI* Button() { return Live()->FindControl(u"live.platform.btn"); }
  static CControlUI* Animation() { return Live()->FindControl(u"live.platform.gif"); }
  static bool BadgeShown() { return IsWindowVisible(WindowOf<CLiveStatusWnd>()); }
  static int LiveState() { return Singleton<CGlobalData>::GetInstance()->m_nLiveState; }
  static bool Connected() { return Live() != nullptr && Visible(Button()); }

  std::string Record() const { return console_.Record(); }
  std::vector<std::string> RecordLines(const std::string& prefix) const { return console_.Lines(prefix); }
  bool RecordHas(const std::string& prefix) const { return console_.Has(prefix); }

  std::string OptionsLine(bool showAfterStart) const {
    return "options doublescreen=0 main=" + std::to_string(g_hZhuMuWnd) +
           " second=0 domain=demo.olvex.example busId=B42 meetingId=8123456703 version=1.0.5.0 token=given"
           " show-after-start=" + (showAfterStart ? "1" : "0");
  }

  // Nothing of the token in the console's record nor anywhere in the test's home (the log).
  void ExpectTokenNowhere() const {
    EXPECT_EQ(Record().find(kToken), std::string::npos);
    for (const auto& entry : fs::recursive_directory_iterator(std::getenv("HOME"))) {
      if (entry.is_regular_file()) {
        EXPECT_EQ(olvex::test::ReadFileBytes(entry.path().string()).find(kToken), std::string::npos) << entry.path();
      }
    }
  }

  meeting_test::LiveConsoleCopy console_;
  ScopedMessageBoxAnswers boxes_;
};

TEST_F(LivePlatformTest, HostsClassStartsTheConsoleWhoseTextsDriveTheBadgeAndItsEndQuitsTheConsole) {
  ScopedEnv script("OLVEX_CONSOLE_SCRIPT", "300:live_start;9500:live_stop");
  Enter();
  ASSERT_NE(Live(), nullptr);
  EXPECT_EQ(GetOwnerWindow(Live()->GetHWND()), g_hMeetingToolbarWnd);
  // Waiting: the animation, no button, timer 1 probing.
  EXPECT_FALSE(Visible(Button()));
  EXPECT_TRUE(Visible(Animation()));
  EXPECT_TRUE(Live()->HasTimer(CLivePlatform::kTimerConsole));

  ASSERT_TRUE(PumpUntil(Connected, 15000)) << Record();
  EXPECT_FALSE(Visible(Animation()));
  EXPECT_FALSE(Live()->HasTimer(CLivePlatform::kTimerConsole));
  EXPECT_EQ(RecordLines("options "), (std::vector<std::string>{OptionsLine(false)}));
  EXPECT_EQ(RecordLines("bound "), (std::vector<std::string>{"bound " + Singleton<CGlobalData>::GetInstance()->m_strIpcAddr}));
  EXPECT_EQ(RecordLines("shown"), std::vector<std::string>{});  // hidden until asked

  // "live_start": the badge over the visible meeting window, the live state, timer 2.
  ASSERT_TRUE(PumpUntil(BadgeShown, 10000)) << Record();
  const auto shownAt = Clock::now();
  EXPECT_EQ(LiveState(), 1);
  EXPECT_TRUE(Live()->HasTimer(CLivePlatform::kTimerBadge));
  // Timer 2's tick hides it and keeps running; the class is still live.
  ASSERT_TRUE(PumpUntil([] { return !BadgeShown(); }, 12000));
  // Seen shown a little after it was (the loop was busy): 8 s from the show, less a margin.
  EXPECT_GE(Clock::now() - shownAt, std::chrono::milliseconds(6000));
  EXPECT_EQ(LiveState(), 1);
  EXPECT_TRUE(Live()->HasTimer(CLivePlatform::kTimerBadge));

  // "live_stop": timer 2 stops, the state is 2.
  ASSERT_TRUE(PumpUntil([] { return LiveState() == 2; }, 10000)) << Record();
  EXPECT_FALSE(Live()->HasTimer(CLivePlatform::kTimerBadge));
  EXPECT_FALSE(BadgeShown());

  // Status 5 pauses the console, which answers "live_pause".
  Singleton<CGlobalData>::GetInstance()->m_nLiveState = 1;
  Singleton<CRoutine>::GetInstance()->onMeetingStatusChanged(5, 0);
  ASSERT_TRUE(PumpUntil([&] { return RecordHas("sent live_pause") && LiveState() == 2; })) << Record();
  EXPECT_TRUE(RecordHas("received 105 pause"));

  // The meeting's windows go, the go-live window with its toolbar: "quit", and the console ends.
  zhumu_standin::LeaveMeeting(false);
  EXPECT_EQ(Live(), nullptr);
  ASSERT_TRUE(PumpUntil([] { return !os::IsLiveConsoleRunning(); }, 5000));
  ASSERT_TRUE(PumpUntil([&] { return RecordHas("exit 0"); }, 5000)) << Record();
  EXPECT_TRUE(RecordHas("received 101 quit"));
  ExpectTokenNowhere();
}

TEST_F(LivePlatformTest, ButtonStartsAClosedConsoleAgainToShowAndShowsARunningOne) {
  Enter();
  ASSERT_TRUE(PumpUntil(Connected, 15000)) << Record();

  // The user closed the console; the button starts a new one that shows itself at once.
  ASSERT_TRUE(os::KillLiveConsole());
  ASSERT_TRUE(os::WaitForLiveConsoleToEnd(5000));
  ASSERT_TRUE(olvex::test::Click(Button()));
  ASSERT_TRUE(PumpUntil([&] { return RecordLines("bound ").size() == 2 && RecordHas("shown"); }, 10000)) << Record();
  EXPECT_EQ(RecordLines("options "), (std::vector<std::string>{OptionsLine(false), OptionsLine(true)}));
  EXPECT_FALSE(Live()->HasTimer(CLivePlatform::kTimerConsole));  // no new probing
  EXPECT_TRUE(os::IsLiveConsoleRunning());

  // Now it runs: the button asks it to show (the channel reconnects on its own).
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (RecordHas("received 100 show")) return true;
        olvex::test::Click(Button());
        PumpFor(200);
        return false;
      },
      10000))
      << Record();
  EXPECT_EQ(RecordLines("started").size(), 2u);  // no third console
  ExpectTokenNowhere();
}

TEST_F(LivePlatformTest, AConsoleThatEndsBeforeItAnswersGivesTheButtonThatStartsANewOne) {
  {
    ScopedEnv late("OLVEX_CONSOLE_BIND_DELAY_MS", "60000");
    Enter();
    ASSERT_TRUE(PumpUntil([&] { return RecordHas("started") && os::IsLiveConsoleRunning(); }, 10000)) << Record();
  }
  // Still waiting for it to bind: the animation, no button.
  PumpFor(1200);
  EXPECT_FALSE(Visible(Button()));
  EXPECT_TRUE(Visible(Animation()));
  EXPECT_TRUE(Live()->HasTimer(CLivePlatform::kTimerConsole));

  ASSERT_TRUE(os::KillLiveConsole());
  ASSERT_TRUE(os::WaitForLiveConsoleToEnd(5000));
  ASSERT_TRUE(PumpUntil(Connected, 5000)) << "the button never came back";
  EXPECT_FALSE(Visible(Animation()));
  EXPECT_FALSE(Live()->HasTimer(CLivePlatform::kTimerConsole));

  ASSERT_TRUE(olvex::test::Click(Button()));
  ASSERT_TRUE(PumpUntil([&] { return RecordLines("bound ").size() == 1 && RecordHas("shown"); }, 10000)) << Record();
  EXPECT_EQ(RecordLines("options "), (std::vector<std::string>{OptionsLine(false), OptionsLine(true)}));
  EXPECT_EQ(RecordLines("started").size(), 2u);
}

TEST_F(LivePlatformTest, AConsoleStillRunningAtAClassStartIsReplacedByOneWithTheClassAddress) {
  const std::string stale = "ipc://" + console_.Folder() + "/stale.ipc";
  const pid_t old = os::SpawnProcess(console_.Program(), {"--ipcName", stale});
  ASSERT_GT(old, 0);
  ASSERT_TRUE(PumpUntil([&] { return RecordHas("bound " + stale); }, 10000)) << Record();

  Enter();
  const auto status = os::WaitForChild(old, 5000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status));
  ASSERT_TRUE(PumpUntil(Connected, 15000)) << Record();
  EXPECT_EQ(RecordLines("bound ").back(), "bound " + Singleton<CGlobalData>::GetInstance()->m_strIpcAddr);
}

TEST_F(LivePlatformTest, MinimisedMeetingWarnsOnlyWhileRecordedAndShowsNoBadge) {
  Enter();
  ASSERT_NE(Live(), nullptr);
  ASSERT_EQ(GetMonitorCount(), 1);
  Singleton<CRoutine>::GetInstance()->m_nRecordingFlag = 0;
  SendMessage(Live()->GetHWND(), WM_MEETING_MINIMIZED, 0);
  EXPECT_TRUE(boxes_.Calls().empty());

  Singleton<CRoutine>::GetInstance()->m_nRecordingFlag = 1;
  ShowWindow(g_hZhuMuWnd, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([] { return IsIconic(g_hZhuMuWnd); }));
  boxes_.Queue(IDCANCEL);  // an OK-only box has no Cancel: whatever the answer, nothing is restored
  SendMessage(Live()->GetHWND(), WM_MEETING_MINIMIZED, 0);
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, meeting::kMinimizedWarningText);
  EXPECT_EQ(boxes_.Calls()[0].caption, u"提示");
  EXPECT_EQ(boxes_.Calls()[0].type, MB_OK | MB_TOPMOST);
  EXPECT_EQ(boxes_.Calls()[0].owner, g_hZhuMuWnd);
  PumpFor(200);
  EXPECT_TRUE(IsIconic(g_hZhuMuWnd));

  // Going live meanwhile: the state, but no badge over a minimised window.
  PostRecord(Live()->GetHWND(), WM_OBS_EVENT, std::make_unique<std::string>("LIVE_START"));
  ASSERT_TRUE(PumpUntil([] { return LiveState() == 1; }));
  EXPECT_FALSE(BadgeShown());
  EXPECT_TRUE(Live()->HasTimer(CLivePlatform::kTimerBadge));
}

TEST_F(LivePlatformTest, BestScaleBringsTheMeetingBackFromTheFloatingWindowAndFromFullScreen) {
  ScopedEnv script("OLVEX_CONSOLE_SCRIPT", "2000:best_scale;2500:best_scale");
  Enter();
  const auto monitors = GetMonitors();
  ASSERT_FALSE(monitors.empty());
  const auto expected = meeting::BestScaleRect(monitors[0].work, meeting::kMainWindowExtraHeight);
  ASSERT_TRUE(expected);
  const auto windows = zhumu_standin::CurrentMeeting()->Windows();
  auto placed = [&] {
    RECT r;
    return IsWindowVisible(g_hZhuMuWnd) && !IsIconic(g_hZhuMuWnd) && GetWindowRect(g_hZhuMuWnd, r) && r == *expected;
  };

  // Minimised: the floating video window stands for it until its button is clicked.
  ShowWindow(g_hZhuMuWnd, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(windows.floatVideo); }));
  ASSERT_TRUE(PumpUntil(placed, 15000)) << Record();
  EXPECT_FALSE(IsWindowVisible(windows.floatVideo));

  // Full screen: the double-click leaves it, then the same size and place.
  SendMessage(g_hZhuMuWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  ASSERT_TRUE(PumpUntil([&] {
    RECT r;
    return GetWindowRect(g_hZhuMuWnd, r) && r.Width() == monitors[0].monitor.Width();
  }));
  ASSERT_TRUE(PumpUntil(placed, 10000)) << Record();
  EXPECT_EQ(RecordLines("sent best_scale").size(), 2u);
}

}  // namespace
