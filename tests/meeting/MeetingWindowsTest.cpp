// The meeting's windows and the overlays over them, against windows of the test's own that look
// to the driver like the meeting component's: the search, the layout as the window moves,
// resizes, hides and shows, and the hook's reports for the toolbar and the second screen.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/GlobalData.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/MinimizeWarning.h"
#include "meeting/OverlayLayout.h"
#include "meeting/Routine.h"
#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using namespace platform;
using olvex::test::Pump;
using olvex::test::PumpUntil;

RECT Rect(HWND w) {
  RECT r;
  GetWindowRect(w, r);
  return r;
}

// A meeting window as the meeting component makes it: the main window, its first child, the
// toolbar inside that child.
struct FakeMeeting {
  QWidget* main = new QWidget;
  QWidget* content = new QWidget(main);
  QWidget* toolbar = new QWidget(content);
  HWND hMain = RegisterForeignWindow(main, u"ZPPlistWndClass", u"Olvex 云课堂");
  HWND hContent = RegisterForeignWindow(content, u"ZPContentLeftClass", u"");
  HWND hToolbar = RegisterForeignWindow(toolbar, u"ZPControlPanelClass", u"会议工具栏");

  FakeMeeting() {
    main->setGeometry(100, 80, 1000, 700);
    content->setGeometry(0, 0, 1000, 700);
    toolbar->setGeometry(0, 640, 800, 60);
    main->show();
  }
  ~FakeMeeting() { delete main; }
};

class MeetingWindowsTest : public olvex::test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ResetMeetingWindowsForTesting();
    m_hook = InstallWindowHook(MeetingWndHookProc);
  }
  void TearDown() override {
    RemoveWindowHook(m_hook);
    meeting_.reset();
    Pump();
    for (HWND w : {Badge(), Pane(), Bar()}) {
      if (IsWindow(w)) DestroyWindow(w);
    }
    Singleton<CLiveStatusWnd>::DestroyInstance();
    Singleton<CLiveMsgWnd>::DestroyInstance();
    Singleton<CLiveMsgControlWnd>::DestroyInstance();
    Singleton<CGlobalData>::DestroyInstance();
    ResetMeetingWindowsForTesting();
    ToolkitTest::TearDown();
  }

  // The search and the three overlays, as the meeting's entry lays them.
  void Enter() {
    meeting_ = std::make_unique<FakeMeeting>();
    EnumWindows(FindMeetingWindowsProc);
    ASSERT_EQ(g_hZhuMuWnd, meeting_->hMain);
    g_hMeetingToolbarWnd = FindWindowEx(GetFirstChild(g_hZhuMuWnd), 0, kMeetingToolbarClass, kMeetingToolbarTitle);
    ASSERT_EQ(g_hMeetingToolbarWnd, meeting_->hToolbar);
    ASSERT_NE(Singleton<CLiveStatusWnd>::GetInstance()->Create(g_hZhuMuWnd, u"", WS_OVERLAPPEDWINDOW, 0, 20, 40, 64, 24), 0u);
    ASSERT_NE(Singleton<CLiveMsgWnd>::GetInstance()->Create(g_hZhuMuWnd, u"", WS_OVERLAPPEDWINDOW, 0, 20, 40, 220, 300), 0u);
    ASSERT_NE(Singleton<CLiveMsgControlWnd>::GetInstance()->Create(g_hZhuMuWnd, u"", WS_OVERLAPPEDWINDOW, 0, 20, 40, 552, 36), 0u);
    ShowWindow(Pane(), SW_SHOWNOACTIVATE);
    ShowWindow(Bar(), SW_SHOWNOACTIVATE);
  }

  static HWND Badge() { return Singleton<CLiveStatusWnd>::Peek() ? Singleton<CLiveStatusWnd>::Peek()->GetHWND() : 0; }
  static HWND Pane() { return Singleton<CLiveMsgWnd>::Peek() ? Singleton<CLiveMsgWnd>::Peek()->GetHWND() : 0; }
  static HWND Bar() { return Singleton<CLiveMsgControlWnd>::Peek() ? Singleton<CLiveMsgControlWnd>::Peek()->GetHWND() : 0; }

  // Where the rule puts the overlays for the meeting window as it is now.
  static meeting::OverlayPlacement Expected(bool toolbarShown) {
    return meeting::PlaceOverlays(Rect(g_hZhuMuWnd), GetDesktopRect(), toolbarShown);
  }
  static bool OverlaysAt(const meeting::OverlayPlacement& p) {
    return Rect(Badge()) == p.badge && Rect(Bar()) == p.inputBar && Rect(Pane()) == p.historyPane;
  }

  std::unique_ptr<FakeMeeting> meeting_;
  int m_hook = 0;
};

TEST_F(MeetingWindowsTest, SearchTakesTheTitleWithTheBrandingNameAndStopsOnOneMonitor) {
  auto* other = new QWidget;
  RegisterForeignWindow(other, u"Other", u"课堂列表");
  auto* second = new QWidget;
  HWND hSecond = RegisterForeignWindow(second, u"ZPDualScreenClass", u"Olvex");
  meeting_ = std::make_unique<FakeMeeting>();
  EnumWindows(FindMeetingWindowsProc);
  EXPECT_EQ(g_hZhuMuWnd, meeting_->hMain);
  EXPECT_EQ(g_hSecondScreenWnd, hSecond);  // created before the main window: met on the way
  // One monitor: the search ends at the main window, whatever follows it.
  ResetMeetingWindowsForTesting();
  auto* later = new QWidget;
  HWND hLater = RegisterForeignWindow(later, u"ZPDualScreenClass", u"Olvex");
  delete second;
  EnumWindows(FindMeetingWindowsProc);
  EXPECT_EQ(g_hZhuMuWnd, meeting_->hMain);
  if (GetMonitorCount() <= 1) EXPECT_EQ(g_hSecondScreenWnd, 0u);
  else EXPECT_EQ(g_hSecondScreenWnd, hLater);
  delete later;
  delete other;
}

TEST_F(MeetingWindowsTest, OverlaysFollowTheMeetingWindowAsItMovesAndResizes) {
  Enter();
  LayoutOverlayWindows();
  EXPECT_TRUE(OverlaysAt(Expected(true)));
  meeting_->main->move(300, 150);
  ASSERT_TRUE(PumpUntil([&] { return OverlaysAt(Expected(true)); }));
  meeting_->main->resize(600, 500);
  ASSERT_TRUE(PumpUntil([&] { return OverlaysAt(Expected(true)); }));
  // 600 x 500 with the toolbar shown: the pane hangs from the top at its reduced height.
  const RECT m = Rect(g_hZhuMuWnd);
  EXPECT_EQ(Rect(Pane()), (RECT{m.left + 20, m.top + 64, m.left + 380, m.top + 64 + 316}));
}

TEST_F(MeetingWindowsTest, FullScreenMeetingGetsTheFullScreenPlaces) {
  Enter();
  const RECT d = GetDesktopRect();
  // The window's rectangle takes its frame in: make the whole of it the desktop's size.
  meeting_->main->setGeometry(d.left, d.top, d.Width(), d.Height());
  const RECT r = Rect(g_hZhuMuWnd);
  meeting_->main->setGeometry(2 * d.left - r.left, 2 * d.top - r.top, 2 * d.Width() - r.Width(), 2 * d.Height() - r.Height());
  ASSERT_EQ(Rect(g_hZhuMuWnd), d);
  ASSERT_TRUE(PumpUntil([&] { return OverlaysAt(Expected(true)); }));
  // The full-screen places: the badge 10 pixels in from the left, the pane too.
  const RECT m = Rect(g_hZhuMuWnd);
  EXPECT_EQ(m.Width(), d.Width());
  EXPECT_EQ(Rect(Badge()).left, m.left + 10);
  EXPECT_EQ(Rect(Pane()).left, m.left + 10);
}

TEST_F(MeetingWindowsTest, ToolbarHiddenMovesTheOverlaysDownOnceItsWidthSettled) {
  Enter();
  LayoutOverlayWindows();
  meeting_->toolbar->hide();
  // The hide itself is reported: the width is what it was, so the toolbar counts as hidden.
  ASSERT_TRUE(PumpUntil([&] { return OverlaysAt(Expected(false)); }));
  // Hidden with a new width: laid out as shown once more, then as hidden.
  meeting_->toolbar->resize(700, 60);
  LayoutOverlayWindows();
  EXPECT_TRUE(OverlaysAt(Expected(true)));
  LayoutOverlayWindows();
  EXPECT_TRUE(OverlaysAt(Expected(false)));
}

TEST_F(MeetingWindowsTest, OverlaysHideAndShowWithTheMeetingWindow) {
  Enter();
  Singleton<CGlobalData>::GetInstance()->m_nLiveState = 1;
  meeting_->main->hide();
  ASSERT_TRUE(PumpUntil([] { return !IsWindowVisible(Pane()) && !IsWindowVisible(Bar()); }));
  meeting_->main->show();
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Pane()) && IsWindowVisible(Bar()) && IsWindowVisible(Badge()); }));
  // Without the chat pane chosen and not live, only the input bar comes back.
  Singleton<CGlobalData>::GetInstance()->m_bShowMsgBar = false;
  Singleton<CGlobalData>::GetInstance()->m_nLiveState = 0;
  meeting_->main->hide();
  ASSERT_TRUE(PumpUntil([] { return !IsWindowVisible(Bar()); }));
  ShowWindow(Badge(), SW_HIDE);
  meeting_->main->show();
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Bar()); }));
  EXPECT_FALSE(IsWindowVisible(Pane()));
  EXPECT_FALSE(IsWindowVisible(Badge()));
}

TEST_F(MeetingWindowsTest, MinimisedMeetingWindowsEachWarnTheHostWhileTheClassIsRecorded) {
  Enter();
  auto* second = new QWidget;
  HWND hSecond = RegisterForeignWindow(second, u"ZPDualScreenClass", u"Olvex");
  second->show();
  g_hSecondScreenWnd = hSecond;
  Singleton<CRoutine>::GetInstance()->m_nRecordingFlag = 1;
  ScopedMessageBoxAnswers boxes;
  auto* live = Singleton<CLivePlatform>::GetInstance();
  ASSERT_NE(live->Create(g_hMeetingToolbarWnd, u"", WS_CHILD | WS_VISIBLE, 0, 175, 0, 90, 53), 0u);
  SendMessage(hSecond, WM_SYSCOMMAND, SC_MINIMIZE);
  SendMessage(g_hZhuMuWnd, WM_SYSCOMMAND, SC_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return boxes.Calls().size() == 2; }));
  for (const MessageBoxCall& box : boxes.Calls()) {
    EXPECT_EQ(box.text, meeting::kMinimizedWarningText);
    EXPECT_EQ(box.owner, g_hZhuMuWnd);
  }
  // The second-screen window that goes is forgotten, so it is never used again.
  delete second;
  EXPECT_EQ(g_hSecondScreenWnd, 0u);
  Singleton<CLivePlatform>::DestroyInstance();
  Singleton<CRoutine>::DestroyInstance();
}

TEST_F(MeetingWindowsTest, LayoutDoesNothingWithoutAMeetingWindow) {
  auto* badge = Singleton<CLiveStatusWnd>::GetInstance();
  ASSERT_NE(badge->Create(0, u"", WS_OVERLAPPEDWINDOW, 0, 5, 6, 64, 24), 0u);
  const RECT before = Rect(badge->GetHWND());
  LayoutOverlayWindows();
  EXPECT_EQ(Rect(badge->GetHWND()), before);
}

}  // namespace
