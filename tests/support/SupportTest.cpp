// The test-support library's own promises: the pump's time-out and what one turn runs, the
// input drivers' real events (and nothing for a hidden control), the file-size limit and its
// lifting, a scratch folder that goes even when a test locked it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowMessage.h"
#include "tests/support/EventPump.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace olvex::test;
using Note = RecordingWindow::Note;

namespace {

// Gives each test a visible, laid-out window whose notes start out empty. The window object is a
// member, so it outlives the TearDown that destroys its handle.
class SupportTest : public ToolkitTest {
 protected:
  SupportTest() : ToolkitTest(kSampleSkins) {}
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_NE(w.Create(0, u"", platform::WS_VISIBLE), 0u);
    // Layout gives the controls their places before a test sends input to them.
    w.GetPaintManager().UpdateLayout();
    // Drops what creation and layout reported, so Count sees only the test's own notifications.
    w.notes.clear();
  }
  void TearDown() override {
    // The window goes while the toolkit set up by the base fixture is still there.
    platform::DestroyWindow(w.GetHWND());
    ToolkitTest::TearDown();
  }
  size_t Count(const char16_t* type) const {
    return static_cast<size_t>(std::count_if(w.notes.begin(), w.notes.end(), [&](const Note& n) { return n.type == type; }));
  }
  RecordingWindow w;
};

TEST_F(SupportTest, PumpUntilDeliversMessagesPostedByAWorkerAndReportsATimeOut) {
  const auto start = std::chrono::steady_clock::now();
  // A condition that never holds must use up the full 100 ms and then give false.
  EXPECT_FALSE(PumpUntil([] { return false; }, 100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

  // The pause makes it likely that the pump is already waiting when the message arrives from the
  // other thread.
  std::thread worker([h = w.GetHWND()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    platform::PostMessage(h, platform::WM_USER + 7);
  });
  EXPECT_TRUE(PumpUntil([&] { return !w.custom.empty(); }, 5000));
  worker.join();
  EXPECT_EQ(w.custom, std::vector<unsigned>{platform::WM_USER + 7});
  // One turn delivers what was posted before it.
  platform::PostMessage(w.GetHWND(), platform::WM_USER + 8);
  platform::PostMessage(w.GetHWND(), platform::WM_USER + 9);
  // A single turn must deliver both messages, in the order they were posted.
  PumpTurn();
  EXPECT_EQ(w.custom, (std::vector<unsigned>{platform::WM_USER + 7, platform::WM_USER + 8, platform::WM_USER + 9}));
}

TEST_F(SupportTest, ClickSendsARealClickOnlyToAShownControl) {
  auto* login = w.FindControlAs<platform::CButtonUI>(u"login.btn");
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(Click(login));
  EXPECT_EQ(w.clicks, std::vector<std::u16string>{u"login.btn"});

  // Each refusal is tried alone: enabled again before it is hidden. The final count of 1 shows
  // that no refused click reached the handler either.
  login->SetEnabled(false);
  EXPECT_FALSE(Click(login));
  login->SetEnabled(true);
  login->SetVisible(false);
  EXPECT_FALSE(Click(login));
  EXPECT_FALSE(Click(nullptr));
  EXPECT_EQ(w.clicks.size(), 1u);
}

TEST_F(SupportTest, TypeReplacesTheTextKeyByKeyAndKeepsTheEditorsRules) {
  auto* phone = w.FindControlAs<platform::CRichEditUI>(u"phone.richedit");
  ASSERT_NE(phone, nullptr);
  // Old text that must vanish, as Type replaces and does not append.
  phone->SetText(u"999", false);
  ASSERT_TRUE(Type(phone, u"13课"));
  EXPECT_EQ(phone->GetText(), u"13课");
  // Three characters give at least three changes. Clearing the old text may add more, hence no
  // exact count.
  EXPECT_GE(Count(u"textchanged"), 3u);  // one change per key, not one set
  phone->SetLimitText(4);
  // Six keys against a limit of 4 leave "1380". Type still returns true, since the keys were sent.
  ASSERT_TRUE(Type(phone, u"138001"));
  EXPECT_EQ(phone->GetText(), u"1380");  // the editor's limit applies to typing
  // Typing nothing still clears the field.
  ASSERT_TRUE(Type(phone, u""));
  EXPECT_EQ(phone->GetText(), u"");
  ASSERT_TRUE(PressKey(phone, Qt::Key_Return));
  EXPECT_EQ(Count(u"return"), 1u);
  phone->SetEnabled(false);
  EXPECT_FALSE(Type(phone, u"1"));
  EXPECT_EQ(phone->GetText(), u"");
}

TEST(SupportFiles, FileSizeLimitFailsWritesUntilLifted) {
  TempDir dir("support");
  const std::string file = dir / "f";
  {
    // The text is 21 bytes, well over the limit of 8.
    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(WriteFileBytes(file, "more than eight bytes"));
    // Lifted before the object ends, so the second write shows that Lift alone is enough.
    limit.Lift();
    EXPECT_FALSE(limit.active());
    EXPECT_TRUE(WriteFileBytes(file, "more than eight bytes"));
  }
  EXPECT_EQ(ReadFileBytes(file), "more than eight bytes");
}

TEST(SupportFiles, TempDirGoesEvenWhenATestLockedItAndScopedEnvPutsBackTheOldValue) {
  std::string path;
  {
    TempDir dir("support");
    path = dir.path();
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("olvex_support_", 0), 0u);
    std::filesystem::create_directories(dir / "locked/inner");
    ASSERT_TRUE(WriteFileBytes(dir / "locked/inner/f", "x"));
    // Mode 0500 allows reading and entering but no changes, so entries inside cannot be deleted
    // until write permission returns. List still works for the same reason.
    chmod((dir / "locked/inner").c_str(), 0500);
    chmod((dir / "locked").c_str(), 0500);
    chmod(path.c_str(), 0500);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"locked"});
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  setenv("OLVEX_SUPPORT_TEST", "old", 1);
  {
    ScopedEnv unset("OLVEX_SUPPORT_TEST", nullptr);
    EXPECT_EQ(std::getenv("OLVEX_SUPPORT_TEST"), nullptr);
    // Nested on purpose: this object ends first and unsets the variable, then the outer one puts
    // "old" back.
    ScopedEnv set("OLVEX_SUPPORT_TEST", std::string("new"));
    EXPECT_STREQ(std::getenv("OLVEX_SUPPORT_TEST"), "new");
  }
  EXPECT_STREQ(std::getenv("OLVEX_SUPPORT_TEST"), "old");
  unsetenv("OLVEX_SUPPORT_TEST");
}

}  // namespace
