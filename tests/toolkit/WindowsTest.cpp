// Owned windows, searches by class and title, foreign windows, and the window hook's reports.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::RecordingWindow;

namespace {

// Exercises the window functions on two kinds of window: RecordingWindow objects made with Create,
// and plain QWidgets given a handle by RegisterForeignWindow. Both are then reached through
// handles, where 0 means none. Ownership and parentage link the two kinds, so minimising,
// restoring or deleting one window is checked through its effect on others. Windows with
// deleteOnFinal set free themselves when they end and log their class name, while hooks are
// removed by the id they were installed with.
class WindowsTest : public olvex::test::ToolkitTest {
 protected:
  WindowsTest() : ToolkitTest(olvex::test::kSampleSkins) {}
};

TEST_F(WindowsTest, OwnedWindowsAreDestroyedFirstAndFollowMinimiseAndRestore) {
  std::vector<std::u16string> finals;
  auto* owner = new RecordingWindow(u"sample_wnd.xml", u"OwnerWnd");
  auto* owned = new RecordingWindow(u"sample_wnd.xml", u"OwnedWnd");
  auto* hidden = new RecordingWindow(u"sample_wnd.xml", u"HiddenOwnedWnd");
  for (auto* w : {owner, owned, hidden}) {
    // All three write to one vector, so it records the order in which they end.
    w->finalLog = &finals;
    // They delete themselves, so they have to be made with new and must not be deleted by the
    // test.
    w->deleteOnFinal = true;
  }
  HWND ho = owner->Create(0, u"", WS_VISIBLE);
  HWND hw = owned->Create(ho, u"", WS_VISIBLE);
  HWND hh = hidden->Create(ho, u"", 0);
  ASSERT_NE(hw, 0u);
  EXPECT_EQ(GetOwnerWindow(hw), ho);

  // Minimising the owner hides its owned windows, and restoring brings back only those it hid.
  ShowWindow(ho, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(ho));
  EXPECT_FALSE(IsWindowVisible(hw));
  ShowWindow(ho, SW_RESTORE);
  EXPECT_FALSE(IsIconic(ho));
  EXPECT_TRUE(IsWindowVisible(hw));
  EXPECT_FALSE(IsWindowVisible(hh));  // was hidden before: stays hidden

  // Posting only queues the message; the windows live until the loop runs on the next line.
  PostMessage(ho, WM_CLOSE);
  olvex::test::Pump();
  EXPECT_FALSE(IsWindow(ho));
  EXPECT_FALSE(IsWindow(hw));
  EXPECT_FALSE(IsWindow(hh));
  // Owned windows first (the last made first), the owner last.
  EXPECT_EQ(finals, (std::vector<std::u16string>{u"HiddenOwnedWnd", u"OwnedWnd", u"OwnerWnd"}));
}

TEST_F(WindowsTest, SearchesByClassAndTitleAndChildren) {
  RecordingWindow a(u"sample_wnd.xml", u"MeetingListWnd");
  RecordingWindow b(u"sample_wnd.xml", u"StartWnd");
  HWND ha = a.Create(0, u"课堂列表", 0);
  HWND hb = b.Create(0, u"", 0);
  auto* main = new QWidget;
  main->setWindowTitle(QStringLiteral("Olvex 会议"));
  HWND hm = RegisterForeignWindow(main, u"ZPPlistWndClass", u"Olvex 会议");
  // The nesting of the widgets gives the handles their parents: main holds content, and content
  // holds toolbar.
  auto* content = new QWidget(main);
  HWND hc = RegisterForeignWindow(content, u"ZPContentLeftClass", u"");
  auto* toolbar = new QWidget(content);
  HWND ht = RegisterForeignWindow(toolbar, u"ZPControlPanelClass", u"会议工具栏");
  ASSERT_NE(ht, 0u);

  // A null class or title matches anything; when both are given, both must match.
  EXPECT_EQ(FindWindow(u"StartWnd", nullptr), hb);
  EXPECT_EQ(FindWindow(nullptr, u"课堂列表"), ha);
  EXPECT_EQ(FindWindow(u"MeetingListWnd", u"other"), 0u);
  EXPECT_EQ(FindWindow(u"ZPControlPanelClass", nullptr), 0u);  // a child, not top-level
  EXPECT_EQ(GetFirstChild(hm), hc);
  EXPECT_EQ(FindWindowEx(hc, 0, u"ZPControlPanelClass", u"会议工具栏"), ht);
  // The second argument is the child to continue after. The toolbar is the only child, so nothing
  // follows it.
  EXPECT_EQ(FindWindowEx(hc, ht, u"ZPControlPanelClass", nullptr), 0u);

  std::vector<HWND> all;
  EnumWindows([&](HWND h) {
    all.push_back(h);
    return true;
  });
  EXPECT_NE(std::find(all.begin(), all.end(), hm), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), ht), all.end());
  // Stopping early: the callback's false ends the walk.
  int seen = 0;
  // The first call raises seen to 1, and 1 < 1 is false, so the walk ends there and EnumWindows
  // returns false itself.
  EXPECT_FALSE(EnumWindows([&](HWND) { return ++seen < 1; }));
  EXPECT_EQ(seen, 1);

  EXPECT_TRUE(MoveWindow(hm, 30, 40, 600, 500));
  RECT r;
  ASSERT_TRUE(GetWindowRect(hm, r));
  // MoveWindow takes a size but the rectangle holds edges: 30 + 600 = 630 and 40 + 500 = 540.
  EXPECT_EQ(r, (RECT{30, 40, 630, 540}));
  // A child's rectangle is in screen coordinates.
  content->setGeometry(10, 20, 200, 100);
  ASSERT_TRUE(GetWindowRect(hc, r));
  // The child's offset is added to its parent's position: 30 + 10 = 40 across and 40 + 20 = 60
  // down.
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 60);

  // Qt deletes child widgets with their parent, so the toolbar's handle ends as well.
  delete main;  // foreign windows end with their widgets
  EXPECT_FALSE(IsWindow(hm));
  EXPECT_FALSE(IsWindow(ht));
  DestroyWindow(ha);
  DestroyWindow(hb);
}

// Counts the paints of one window and everything in it.
class PaintCounter : public QObject {
 public:
  // The filter sits on the application because child widgets get paint events of their own, which
  // a filter on the window alone would miss.
  explicit PaintCounter(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
  ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // The type is checked before the cast, since events also go to objects that are not widgets.
    if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window_) ++paints;
    // False lets the event continue, so counting does not stop the painting.
    return false;
  }

 private:
  QWidget* window_;
};

// The meeting's overlays are laid out again every second: a move to where a window already is
// must cost nothing, as on Windows.
TEST_F(WindowsTest, AMoveToWhereTheWindowIsNeitherMovesNorRepaintsIt) {
  RecordingWindow w(u"sample_wnd.xml", u"OverlayWnd");
  const HWND h = w.Create(0, u"", WS_VISIBLE, 0, 20, 40, 300, 200);
  ASSERT_NE(h, 0u);
  // Lets the paints of the first show finish before counting starts.
  olvex::test::PumpFor(100);
  PaintCounter counter(NativeWidget(h));
  std::vector<unsigned> hooked;
  const int hook = InstallWindowHook([&](const HookMessage& m) {
    // The hook hears of other windows too, so messages are filtered by handle.
    if (m.hwnd == h) hooked.push_back(m.message);
  });
  // The last argument asks for a repaint, and even so nothing may be painted.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(MoveWindow(h, 20, 40, 300, 200, true));
  // A repaint may come late, so the loop runs before zero is checked.
  olvex::test::PumpFor(100);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_TRUE(hooked.empty());
  RECT r;
  ASSERT_TRUE(GetWindowRect(h, r));
  EXPECT_EQ(r, (RECT{20, 40, 320, 240}));

  // One pixel off is a move, and the window repaints.
  EXPECT_TRUE(MoveWindow(h, 21, 40, 300, 200, true));
  EXPECT_TRUE(olvex::test::PumpUntil([&] { return counter.paints > 0; }, 2000));
  ASSERT_TRUE(GetWindowRect(h, r));
  EXPECT_EQ(r, (RECT{21, 40, 321, 240}));
  EXPECT_FALSE(hooked.empty());
  // The hook refers to a local vector and is removed before that goes out of scope.
  RemoveWindowHook(hook);
  DestroyWindow(h);
  olvex::test::Pump();
}

TEST_F(WindowsTest, OurChildWindowGoesWithItsForeignParent) {
  auto* toolbar = new QWidget;
  HWND ht = RegisterForeignWindow(toolbar, u"ZPControlPanelClass", u"会议工具栏");
  std::vector<std::u16string> finals;
  auto* live = new RecordingWindow(u"sample_wnd.xml", u"LivePlatform");
  live->finalLog = &finals;
  live->deleteOnFinal = true;
  // With WS_CHILD the first argument is the parent, where the popups above passed an owner.
  HWND hl = live->Create(ht, u"", WS_CHILD | WS_VISIBLE, 0, 175, 0, 90, 53);
  ASSERT_NE(hl, 0u);
  EXPECT_EQ(GetFirstChild(ht), hl);
  delete toolbar;
  EXPECT_FALSE(IsWindow(hl));
  // The child still gets its final message although nobody called DestroyWindow on it.
  EXPECT_EQ(finals, std::vector<std::u16string>{u"LivePlatform"});
}

TEST_F(WindowsTest, HookReportsShowSizeMoveMinimiseRestoreAndDestroyAfterTheWindow) {
  auto* main = new QWidget;
  HWND hm = RegisterForeignWindow(main, u"MainWnd", u"Olvex");
  std::vector<HookMessage> got;
  QSize seenSize;
  int id = InstallWindowHook([&](const HookMessage& m) {
    if (m.hwnd != hm) return;
    // Stores copies, which can be examined after the window is gone.
    got.push_back(m);
    if (m.message == WM_SIZE) seenSize = main->size();  // already applied
  });
  main->show();
  main->resize(320, 200);
  main->move(15, 25);
  main->showMinimized();
  main->showNormal();
  main->hide();
  // Deleted while the hook is still installed, so that the closing messages are recorded too.
  delete main;
  RemoveWindowHook(id);
  auto has = [&](unsigned msg, WPARAM w) {
    // For WM_SHOWWINDOW, a wParam of 1 means shown and 0 hidden.
    return std::any_of(got.begin(), got.end(), [&](const HookMessage& m) { return m.message == msg && m.wParam == w; });
  };
  EXPECT_TRUE(has(WM_SHOWWINDOW, 1));
  EXPECT_TRUE(has(WM_SHOWWINDOW, 0));
  EXPECT_TRUE(has(WM_SYSCOMMAND, SC_MINIMIZE));
  EXPECT_TRUE(has(WM_SYSCOMMAND, SC_RESTORE));
  EXPECT_TRUE(has(WM_MOVE, 0));
  // A move is also reported as WM_MOVING, ahead of its WM_MOVE.
  auto moving = std::find_if(got.begin(), got.end(), [](const HookMessage& m) { return m.message == WM_MOVING; });
  auto moved = std::find_if(got.begin(), got.end(), [](const HookMessage& m) { return m.message == WM_MOVE; });
  // Compares positions in the list; without a WM_MOVING the first would be the end and this would
  // fail.
  EXPECT_LT(moving, moved);
  EXPECT_TRUE(has(WM_WINDOWPOSCHANGED, 0));
  EXPECT_EQ(seenSize, QSize(320, 200));
  auto size = std::find_if(got.begin(), got.end(), [](const HookMessage& m) { return m.message == WM_SIZE; });
  ASSERT_NE(size, got.end());
  ASSERT_FALSE(got.empty());
  // Nothing may be reported after the window's destruction.
  EXPECT_EQ(got.back().message, WM_NCDESTROY);
}

TEST_F(WindowsTest, HookReportsAPositionChangeAfterAShowAndAHide) {
  auto* toolbar = new QWidget;
  HWND h = RegisterForeignWindow(toolbar, u"ZPControlPanelClass", u"会议工具栏");
  // Resized before the hook exists, so this is not in the reports.
  toolbar->resize(300, 53);
  std::vector<unsigned> got;
  int id = InstallWindowHook([&](const HookMessage& m) {
    if (m.hwnd == h) got.push_back(m.message);
  });
  toolbar->show();
  // Copied and cleared so that the show and the hide are judged apart.
  std::vector<unsigned> shown = got;
  got.clear();
  toolbar->hide();
  RemoveWindowHook(id);
  delete toolbar;
  // Each show or hide is followed by its position change (a toolbar that slides away).
  ASSERT_GE(shown.size(), 2u);
  // Only the last two are compared, as a first show may report other changes before them; the hide
  // must give exactly these two.
  EXPECT_EQ(std::vector<unsigned>(shown.end() - 2, shown.end()), (std::vector<unsigned>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}));
  EXPECT_EQ(got, (std::vector<unsigned>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGED}));
}

TEST_F(WindowsTest, StylesAreKeptAndReadableAndHandlesGiveNativeIds) {
  auto* popup = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  auto* plain = new QWidget;
  // The empty braces stand where a message handler could go; the style follows and is kept as
  // given.
  HWND hp = RegisterForeignWindow(popup, u"ZPFloatVideoWndClass", u"zFloatVideoWndCls", {}, WS_POPUP);
  HWND hq = RegisterForeignWindow(plain, u"Plain", u"");
  RecordingWindow ours(u"sample_wnd.xml", u"OursWnd");
  HWND ho = ours.Create(0, u"", WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetWindowStyle(hp), WS_POPUP);
  EXPECT_EQ(GetWindowStyle(hq), 0u);
  EXPECT_EQ(GetWindowStyle(ho), WS_OVERLAPPEDWINDOW);
  std::uint64_t ip = GetNativeWindowId(hp), iq = GetNativeWindowId(hq), io = GetNativeWindowId(ho);
  EXPECT_NE(ip, 0u);
  EXPECT_NE(io, 0u);
  EXPECT_NE(ip, iq);
  EXPECT_EQ(GetNativeWindowId(hp), ip) << "stable";
  delete popup;
  delete plain;
  // A handle whose window is gone reads as 0 and does not fail.
  EXPECT_EQ(GetWindowStyle(hp), 0u);
  EXPECT_EQ(GetNativeWindowId(hp), 0u);
}

TEST_F(WindowsTest, OverlaysOwnedByAForeignWindowFollowItsMinimiseRestoreAndDestruction) {
  auto* meeting = new QWidget;
  HWND hm = RegisterForeignWindow(meeting, u"ZPContentViewWndClass", u"Olvex - 课堂");
  meeting->show();
  std::vector<std::u16string> finals;
  auto* badge = new RecordingWindow(u"sample_wnd.xml", u"BadgeWnd");
  auto* bar = new RecordingWindow(u"sample_wnd.xml", u"BarWnd");
  for (auto* w : {badge, bar}) {
    w->finalLog = &finals;
    w->deleteOnFinal = true;
  }
  // Neither window has WS_VISIBLE, so both start hidden.
  HWND hb = badge->Create(hm, u"", WS_OVERLAPPEDWINDOW, 0, 20, 40, 64, 24);
  HWND hr = bar->Create(hm, u"", WS_OVERLAPPEDWINDOW, 0, 20, 40, 552, 36);
  ShowWindow(hr, SW_SHOWNOACTIVATE);  // the badge stays hidden
  EXPECT_EQ(GetOwnerWindow(hr), hm);

  // The widget is minimised through Qt and not through ShowWindow, so the toolkit has to notice
  // the change itself.
  meeting->showMinimized();
  olvex::test::Pump();
  EXPECT_FALSE(IsWindowVisible(hr));
  meeting->showNormal();
  olvex::test::Pump();
  EXPECT_TRUE(IsWindowVisible(hr));
  EXPECT_FALSE(IsWindowVisible(hb)) << "was hidden before the minimise";

  delete meeting;
  olvex::test::Pump();
  EXPECT_FALSE(IsWindow(hb));
  EXPECT_FALSE(IsWindow(hr));
  // Both overlays ended, in whichever order.
  EXPECT_EQ(finals.size(), 2u);
}

TEST_F(WindowsTest, PostsToAForeignWindowReachItsHandler) {
  auto* w = new QWidget;
  std::vector<unsigned> got;
  HWND h = RegisterForeignWindow(w, u"ForeignWnd", u"", [&](Message& m) {
    got.push_back(m.id);
    // True means handled. For other messages the handler still sees them first, then the default
    // acts, which is how the minimise below works.
    return m.id == WM_USER + 3;
  });
  w->show();
  PostMessage(h, WM_USER + 3);
  // Not handled by the widget's owner: the default of any window applies.
  PostMessage(h, WM_SYSCOMMAND, SC_MINIMIZE);
  olvex::test::Pump();
  EXPECT_EQ(got, (std::vector<unsigned>{WM_USER + 3, WM_SYSCOMMAND}));
  EXPECT_TRUE(IsIconic(h));
  // SendMessage acts before it returns, so no pump is needed.
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_USER + 3));
}

TEST_F(WindowsTest, MonitorsAndDesktop) {
  ASSERT_GE(GetMonitorCount(), 1);
  auto monitors = GetMonitors();
  ASSERT_EQ(static_cast<int>(monitors.size()), GetMonitorCount());
  EXPECT_TRUE(std::any_of(monitors.begin(), monitors.end(), [](const MonitorInfo& m) { return m.primary; }));
  RECT desk = GetDesktopRect();
  EXPECT_FALSE(desk.IsEmpty());
  for (const MonitorInfo& m : monitors) {
    // The work area may be narrower than its monitor but may not reach past its sides.
    EXPECT_GE(m.work.left, m.monitor.left);
    EXPECT_LE(m.work.right, m.monitor.right);
  }
}

}  // namespace
