// The meeting's second-screen window with two monitors, on the xcb platform under a private
// Xvfb with two X screens (Qt takes each for a monitor): with the dual-screen mode on, the
// stand-in opens the window titled exactly with the branding name, the driver's search goes
// on past the main window until it has it too, and the handle is cleared when the window goes,
// so a later meeting without one never uses it.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/Routine.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/support/EventPump.h"
#include "tests/support/PrivateXvfb.h"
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

}  // namespace
