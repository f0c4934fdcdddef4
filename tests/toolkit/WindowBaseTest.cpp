// The window base: creation from a skin, message delivery, closing and the final message.
#include <gtest/gtest.h>

#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/toolkit/ToolkitTestSupport.h"

using namespace platform;
using toolkit_test::RecordingWindow;

namespace {

class WindowBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit_test::SetUpToolkit(); }
  void TearDown() override { toolkit_test::Pump(); }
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
  EXPECT_EQ(w.events, (std::vector<std::string>{"init", "destroy", "final"}));
}

TEST_F(WindowBaseTest, PostedMessagesReachHandleCustomMessageInOrder) {
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  ASSERT_NE(h, 0u);
  for (unsigned i = 1; i <= 5; ++i) EXPECT_TRUE(PostMessage(h, WM_USER + i));
  toolkit_test::Pump();
  EXPECT_EQ(w.custom, (std::vector<unsigned>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER + 5}));
  DestroyWindow(h);
  EXPECT_FALSE(PostMessage(h, WM_USER + 6));
}

TEST_F(WindowBaseTest, CloseDestroysThroughPostedCloseAndFinalMessageMayDelete) {
  std::vector<std::u16string> finals;
  auto* w = new RecordingWindow();
  w->finalLog = &finals;
  w->deleteOnFinal = true;
  HWND h = w->Create(0, u"", WS_VISIBLE);
  ASSERT_NE(h, 0u);
  w->Close();
  EXPECT_TRUE(IsWindow(h));  // the close is posted
  toolkit_test::Pump();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(finals, std::vector<std::u16string>{u"RecordingWnd"});
}

TEST_F(WindowBaseTest, MissingOrBrokenSkinFailsCreateWithError) {
  RecordingWindow missing(u"no_such_skin.xml");
  EXPECT_EQ(missing.Create(0, u"", WS_VISIBLE), 0u);
  EXPECT_NE(missing.GetSkinError().find(u"cannot read"), std::u16string::npos);
  EXPECT_TRUE(missing.events.empty());  // no InitWindow on a failed creation
}

}  // namespace
