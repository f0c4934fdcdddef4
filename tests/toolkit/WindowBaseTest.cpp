// The window base: creation from a skin, message delivery, closing and the final message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/ControlFactory.h"
#include "platform/toolkit/internal/HostWidget.h"
#include "platform/toolkit/VerticalLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::RecordingWindow;

namespace {

// Takes windows built from the sample skins through creation, posted messages, closing, the quit
// code, resizing, scrolling and moving. A test drives its window through the handle that Create
// returns and reads what the handlers logged. Posted messages arrive only when Pump or the message
// loop runs, whereas DestroyWindow has done its work when it returns. A window created on the
// stack is therefore destroyed by its test, while one that deletes itself in its final message is
// made with new.
class WindowBaseTest : public olvex::test::ToolkitTest {
 protected:
  WindowBaseTest() : ToolkitTest(olvex::test::kSampleSkins) {}
};

TEST_F(WindowBaseTest, CreateBuildsSkinRegistersAndRunsInitWindow) {
  RecordingWindow w;
  HWND h = w.Create(0, u"示例", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(h, 0u) << std::string(w.GetSkinError().begin(), w.GetSkinError().end());
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(FindWindowByClass(u"RecordingWnd"), h);
  EXPECT_EQ(w.events, std::vector<std::string>{"init"});
  EXPECT_NE(w.FindControlAs<CButtonUI>(u"login.btn"), nullptr);
  RECT rc;
  ASSERT_TRUE(GetClientRect(h, rc));
  EXPECT_EQ(rc.Width(), 400);  // the skin's size
  EXPECT_EQ(rc.Height(), 300);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetWindowText(h), u"示例");
  DestroyWindow(h);
  EXPECT_FALSE(IsWindow(h));
  // Both closing steps are logged without a Pump, as DestroyWindow runs them before it returns.
  EXPECT_EQ(w.events, (std::vector<std::string>{"init", "destroy", "final"}));
}

TEST_F(WindowBaseTest, PostedMessagesReachHandleCustomMessageInOrder) {
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  ASSERT_NE(h, 0u);
  for (unsigned i = 1; i <= 5; ++i) EXPECT_TRUE(PostMessage(h, WM_USER + i));
  olvex::test::Pump();
  EXPECT_EQ(w.custom, (std::vector<unsigned>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER + 5}));
  DestroyWindow(h);
  // The handle no longer names a window, so the post is refused instead of being queued.
  EXPECT_FALSE(PostMessage(h, WM_USER + 6));
}

TEST_F(WindowBaseTest, CloseDestroysThroughPostedCloseAndFinalMessageMayDelete) {
  // Kept outside the window, which is gone by the time the log is read. After the Pump only the
  // handle may be used, not w.
  std::vector<std::u16string> finals;
  auto* w = new RecordingWindow();
  w->finalLog = &finals;
  w->deleteOnFinal = true;
  HWND h = w->Create(0, u"", WS_VISIBLE);
  ASSERT_NE(h, 0u);
  w->Close();
  EXPECT_TRUE(IsWindow(h));  // the close is posted
  olvex::test::Pump();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(finals, std::vector<std::u16string>{u"RecordingWnd"});
}

TEST_F(WindowBaseTest, MissingOrBrokenSkinFailsCreateWithError) {
  RecordingWindow missing(u"no_such_skin.xml");
  EXPECT_EQ(missing.Create(0, u"", WS_VISIBLE), 0u);
  EXPECT_NE(missing.GetSkinError().find(u"cannot read"), std::u16string::npos);
  EXPECT_TRUE(missing.events.empty());  // no InitWindow on a failed creation
}

// What the loop returns: the code of PostQuitMessage, also when posted before the loop runs.
TEST_F(WindowBaseTest, MessageLoopEndsWithTheQuitCode) {
  Application& app = Application::EnsureForTests();
  // No loop is running yet, so the quit stays pending until the next RunMessageLoop, which returns
  // 3 and uses it up. If it were left over, the second loop below would end early with the wrong
  // code.
  PostQuitMessage(3);
  EXPECT_EQ(app.RunMessageLoop(), 3);
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  // A window's handler ends the loop, as a window's OnDestroy does.
  w.onMessage = [](Message& m) {
    if (m.id == WM_USER + 9) PostQuitMessage(5);
  };
  // The timer fires only once the loop runs, so the message is posted, and the quit code 5 set,
  // from inside the loop.
  QTimer::singleShot(0, [h] { PostMessage(h, WM_USER + 9); });
  EXPECT_EQ(app.RunMessageLoop(), 5);
  EXPECT_FALSE(Application::IsQuitPending());
  DestroyWindow(h);
}

// Logs the sizes and counts the focus losses, then passes both messages on so that the window
// still behaves as usual.
struct SizeWatcher : RecordingWindow {
  std::vector<SIZE> sizes;
  int killFocus = 0;
  LRESULT OnSize(Message& msg, bool& handled) override {
    // WM_SIZE packs the width into the low half of lParam and the height into the high half.
    sizes.push_back(SIZE{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
    return WindowImplBase::OnSize(msg, handled);
  }
  LRESULT OnKillFocus(Message& msg, bool& handled) override {
    ++killFocus;
    return WindowImplBase::OnKillFocus(msg, handled);
  }
};

TEST_F(WindowBaseTest, ResizeReachesOnSizeWithTheLayoutDoneAndDeactivationOnKillFocus) {
  SizeWatcher w;
  HWND h = w.Create(0, u"", WS_VISIBLE);
  RECT login;
  w.onMessage = [&](Message& m) {
    // Read while WM_SIZE is being delivered; reading it after MoveWindow would not show whether
    // the layout came before the handler.
    if (m.id == WM_SIZE) login = w.FindControl(u"login.btn")->GetPos();
  };
  ASSERT_TRUE(MoveWindow(h, 10, 10, 600, 400));
  ASSERT_FALSE(w.sizes.empty());
  EXPECT_EQ(w.sizes.back(), (SIZE{600, 400}));
  EXPECT_EQ(login.right, 600 - 10);  // laid out for the new size before the handler ran
  // Sent straight to the host widget, so the test does not depend on the platform really moving
  // the focus.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(w.host(), &deactivate);
  EXPECT_EQ(w.killFocus, 1);
  DestroyWindow(h);
}

TEST_F(WindowBaseTest, ScrollingLayoutReachesItsEndAndBack) {
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  auto* column = CreateControlAs<CVerticalLayoutUI>(u"VerticalLayout", u"name=\"msgs\" height=\"100\" vscrollbar=\"true\"");
  // Ten rows of 43 make 430 in a view 100 high, which leaves 330 to scroll.
  for (int i = 0; i < 10; ++i) column->Add(CreateControl(u"Control", u"height=\"43\""));
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->AddAt(column, 0);
  // The new column has no positions until a layout has run, so this comes before the scroll range
  // is read.
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(column->GetScrollRange(), 430 - 100);
  column->EndDown();
  EXPECT_EQ(column->GetScrollPos(), 330);
  RECT last = column->GetItemAt(9)->GetPos();
  // At position 330 the tenth row ends at 430 - 330 = 100, the bottom of the view.
  EXPECT_EQ(last.bottom, column->GetPos().bottom);
  column->LineUp();
  // Only the direction is checked, so the size of a line step may change without breaking the
  // test.
  EXPECT_LT(column->GetScrollPos(), 330);
  column->HomeUp();
  EXPECT_EQ(column->GetItemAt(0)->GetPos().top, column->GetPos().top);
  column->SetScrollPos(10000);  // kept inside the range
  EXPECT_EQ(column->GetScrollPos(), 330);
  DestroyWindow(h);
}

// A move reaches the window's own handler as WM_MOVING, then WM_MOVE (the class list moves its
// overlays on WM_MOVING).
TEST_F(WindowBaseTest, MoveReachesHandleMessageAsMovingThenMove) {
  RecordingWindow w;
  HWND h = w.Create(0, u"", WS_VISIBLE);
  ASSERT_NE(h, 0u);
  std::vector<unsigned> moves;
  // Set after Create, so moves made during creation are not logged.
  w.onMessage = [&](Message& m) {
    if (m.id == WM_MOVING || m.id == WM_MOVE) moves.push_back(m.id);
  };
  // 400 by 300 is the size the skin already gives the window, so only the position changes.
  ASSERT_TRUE(MoveWindow(h, 120, 90, 400, 300));
  olvex::test::Pump();
  ASSERT_GE(moves.size(), 2u);
  // Checked from the end, because one MoveWindow may be reported as more than one pair.
  EXPECT_EQ(moves[moves.size() - 2], WM_MOVING);
  EXPECT_EQ(moves.back(), WM_MOVE);
  for (size_t i = 0; i < moves.size(); i += 2) EXPECT_EQ(moves[i], WM_MOVING) << "each WM_MOVE has its WM_MOVING first";
  DestroyWindow(h);
}

}  // namespace
