// The meeting's second-screen window with two monitors, on the xcb platform under a private
// Xvfb with two X screens (Qt takes each for a monitor): with the dual-screen mode on, the
// stand-in opens the window titled exactly with the branding name, the driver's search goes
// on past the main window until it has it too, and the handle is cleared when the window goes,
// so a later meeting without one never uses it. Then the go-live window on two monitors.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/GlobalData.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "chat/TIM.h"
#include "meeting/BestScale.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/MinimizeWarning.h"
#include "meeting/Routine.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/meeting/LiveConsoleCopy.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/support/EventPump.h"
#include "tests/support/PrivateXvfb.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::PumpUntil;

namespace {

// Two monitors: X screens of 1280 x 800 and 1024 x 768.
olvex::test::PrivateXvfb xvfb({"1280x800x24", "1024x768x24"});

constexpr uint64_t kClassNumber = 8123456703;  // a sample class of the stand-in's directory

class DualScreen : public olvex::test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
    ASSERT_EQ(GetMonitorCount(), 2) << "each X screen a monitor";
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
  }
  void TearDown() override {
    Singleton<CRoutine>::DestroyInstance();
    zhumu_standin::Reset();
    meeting_test::DestroyOverlays();
    ResetMeetingWindowsForTesting();
    ToolkitTest::TearDown();
  }
  template <class T>
  static HWND Window() {
    return meeting_test::WindowOf<T>();
  }
  // A guest's join of the sample class, up to the overlays laid over the meeting window.
  static bool Enter() {
    Singleton<CRoutine>::GetInstance()->JoinMeeting(kClassNumber, u"王同学");
    return PumpUntil([] { return IsWindow(g_hZhuMuWnd) && IsWindowVisible(Window<CLiveMsgControlWnd>()); });
  }
  static bool Leave() {
    PostMessage(g_hZhuMuWnd, WM_CLOSE);
    return PumpUntil([] { return g_hZhuMuWnd == 0; });
  }
};

TEST_F(DualScreen, SecondScreenWindowIsFoundAndForgottenWhenItGoes) {
  zhumu_standin::SetDualScreenMode(true);
  ASSERT_TRUE(Enter());
  EXPECT_TRUE(Singleton<CRoutine>::GetInstance()->IsDualScreenEnabled());
  const HWND second = FindWindow(nullptr, u"Olvex");
  ASSERT_NE(second, 0u) << "the stand-in's second-screen window";
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_EQ(g_hSecondScreenWnd, second);
  EXPECT_NE(g_hZhuMuWnd, second);
  EXPECT_NE(GetWindowText(g_hZhuMuWnd).find(u"Olvex - "), std::u16string::npos);

  // The meeting's end takes the window with it: its handle goes too.
  ASSERT_TRUE(Leave());
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(g_hSecondScreenWnd, 0u);

  // A meeting without the mode has no second-screen window, and none is taken for one.
  zhumu_standin::SetDualScreenMode(false);
  ASSERT_TRUE(Enter());
  EXPECT_EQ(FindWindow(nullptr, u"Olvex"), 0u);
  EXPECT_EQ(g_hSecondScreenWnd, 0u);
  ASSERT_TRUE(Leave());
}

// The go-live window with two monitors: a host's class with the dual-screen mode on tells the
// console "--doublescreen" and the second-screen window; "best_scale" sizes each meeting window
// on its own monitor; a minimised window asks OK or Cancel, and Cancel restores that window. The
// stand-in console runs in a second process.
class LiveDualScreen : public DualScreen {
 protected:
  void TearDown() override {
    DualScreen::TearDown();
    Singleton<CTim>::DestroyInstance();
    Singleton<CGlobalData>::DestroyInstance();
  }
  static CLivePlatform* Live() { return Singleton<CLivePlatform>::Peek(); }
  static bool Connected() {
    return Live() != nullptr && Live()->FindControl(u"live.platform.btn") != nullptr &&
           Live()->FindControl(u"live.platform.btn")->IsVisible();
  }
  // The SDK's join with the host's flag set: from status 3 on, the driver's host road.
  static bool EnterAsHost() {
    Singleton<CGlobalData>::GetInstance()->m_bSdkLogin = true;
    Singleton<CGlobalData>::GetInstance()->m_nMeetingNumber = kClassNumber;
    return Enter();
  }

  meeting_test::LiveConsoleCopy console_;
};

TEST_F(LiveDualScreen, TheConsoleIsToldBothWindowsAndBestScalePutsEachOnItsMonitor) {
  olvex::test::ScopedEnv script("OLVEX_CONSOLE_SCRIPT", "500:best_scale");
  zhumu_standin::SetDualScreenMode(true);
  ASSERT_TRUE(EnterAsHost());
  ASSERT_NE(g_hSecondScreenWnd, 0u);
  ASSERT_TRUE(PumpUntil(Connected, 15000)) << console_.Record();
  const auto options = console_.Lines("options ");
  ASSERT_EQ(options.size(), 1u) << console_.Record();
  const std::string told = "options doublescreen=1 main=" + std::to_string(g_hZhuMuWnd) +
                           " second=" + std::to_string(g_hSecondScreenWnd) + " ";
  EXPECT_EQ(options[0].rfind(told, 0), 0u) << options[0];

  const std::vector<MonitorInfo> monitors = GetMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  const auto main = meeting::BestScaleRect(monitors[0].work, meeting::kMainWindowExtraHeight);
  const auto second = meeting::BestScaleRect(monitors[1].work, meeting::kSecondScreenExtraHeight);
  ASSERT_TRUE(main && second);
  auto at = [](HWND window, const RECT& expected) {
    RECT r;
    return GetWindowRect(window, r) && r == expected;
  };
  ASSERT_TRUE(PumpUntil([&] { return at(g_hZhuMuWnd, *main) && at(g_hSecondScreenWnd, *second); }, 10000))
      << console_.Record();
}

TEST_F(LiveDualScreen, AMinimisedWindowAsksOkOrCancelAndCancelRestoresThatWindow) {
  zhumu_standin::SetDualScreenMode(true);
  ASSERT_TRUE(EnterAsHost());
  ASSERT_NE(g_hSecondScreenWnd, 0u);
  ASSERT_NE(Live(), nullptr);
  Singleton<CRoutine>::GetInstance()->m_nRecordingFlag = 1;
  ScopedMessageBoxAnswers boxes;

  struct Case {
    WPARAM which;
    int answer;
    bool restored;
  };
  for (const Case& c : {Case{1, IDCANCEL, true}, Case{0, IDCANCEL, true}, Case{1, IDOK, false}}) {
    const HWND window = c.which == 1 ? g_hSecondScreenWnd : g_hZhuMuWnd;
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window); }));
    boxes.Clear();
    boxes.Queue(c.answer);
    SendMessage(Live()->GetHWND(), WM_MEETING_MINIMIZED, c.which);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].type, MB_OKCANCEL | MB_TOPMOST);
    EXPECT_EQ(boxes.Calls()[0].text, meeting::kMinimizedWarningText);
    if (c.restored) {
      EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); }, 5000)) << "window " << c.which;
    } else {
      olvex::test::PumpFor(300);
      EXPECT_TRUE(IsIconic(window));
      ShowWindow(window, SW_RESTORE);
    }
  }
}

}  // namespace
