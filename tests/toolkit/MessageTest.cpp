// Posted messages and records, timers, modal loops and message boxes.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <atomic>
#include <thread>

#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::RecordingWindow;

namespace {

class MessageTest : public olvex::test::ToolkitTest {
 protected:
  MessageTest() : ToolkitTest(olvex::test::kSampleSkins) {}
};

// Runs the event loop (and with it the posted messages) until `done` holds or `timeoutMs` passes.
void RunLoopUntil(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  loop.exec();
}

// Counts its destructions, so a record freed twice or never shows.
struct CountedRecord {
  explicit CountedRecord(int* d) : destroyed(d) {}
  ~CountedRecord() { ++*destroyed; }
  int* destroyed;
  int value = 0;
};

TEST_F(MessageTest, RecordOfAWindowGoneBeforeDeliveryIsDestroyedOnce) {
  int destroyed = 0;
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(PostRecord(h, WM_USER + 1, std::make_unique<CountedRecord>(&destroyed)));
  DestroyWindow(h);
  EXPECT_EQ(destroyed, 0);  // still queued
  olvex::test::Pump();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(w.custom.empty());
  // Posting to a window that is gone destroys the record at once.
  EXPECT_FALSE(PostRecord(h, WM_USER + 1, std::make_unique<CountedRecord>(&destroyed)));
  EXPECT_EQ(destroyed, 2);
}

TEST_F(MessageTest, TakenRecordBelongsToTheWindowAndOthersGoWithTheMessage) {
  int destroyed = 0;
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  std::unique_ptr<CountedRecord> kept;
  w.onMessage = [&](Message& m) {
    if (m.id == WM_USER + 1) kept = m.Take<CountedRecord>();
    if (m.id == WM_USER + 2) {
      EXPECT_EQ(m.Take<int>(), nullptr);  // wrong type: not taken
    }
  };
  PostRecord(h, WM_USER + 1, std::make_unique<CountedRecord>(&destroyed));
  PostRecord(h, WM_USER + 2, std::make_unique<CountedRecord>(&destroyed));
  olvex::test::Pump();
  EXPECT_EQ(destroyed, 1);  // the untaken one
  ASSERT_NE(kept, nullptr);
  kept.reset();
  EXPECT_EQ(destroyed, 2);
  DestroyWindow(h);
}

TEST_F(MessageTest, PostsFromTwoThreadsArriveInEachThreadsOrderThroughTheLoop) {
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  ASSERT_NE(h, 0u);
  constexpr int kEach = 500;
  std::vector<std::pair<int, int>> got;
  w.onMessage = [&](Message& m) {
    if (m.id == WM_USER + 1) got.push_back({static_cast<int>(m.wParam), static_cast<int>(m.lParam)});
  };
  std::atomic<bool> go{false};
  auto sender = [&](int thread) {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kEach; ++i) PostMessage(h, WM_USER + 1, static_cast<WPARAM>(thread), i);
  };
  std::thread a(sender, 0), b(sender, 1);
  go = true;
  a.join();
  b.join();
  // Delivered by the loop itself (the wake hook), not by calling the dispatcher.
  RunLoopUntil([&] { return got.size() == 2 * kEach; }, 5000);
  ASSERT_EQ(got.size(), 2u * kEach);
  int next[2] = {0, 0};
  for (auto [thread, i] : got) EXPECT_EQ(i, next[thread]++);
  DestroyWindow(h);
}

TEST_F(MessageTest, TimersTickByIdUntilKilledAndStopWithTheWindow) {
  RecordingWindow w;
  HWND h = w.Create(0, u"", 0);
  w.SetTimer(1, 10);
  EXPECT_TRUE(SetTimer(h, 4, 15));
  QEventLoop loop;
  w.onMessage = [&](Message& m) {
    if (m.id == WM_TIMER && m.wParam == 1 && std::count(w.timerTicks.begin(), w.timerTicks.end(), 1u) == 2)
      w.KillTimer(1);  // from inside its own tick
    if (m.id == WM_TIMER && m.wParam == 4 && std::count(w.timerTicks.begin(), w.timerTicks.end(), 4u) == 4)
      loop.quit();
  };
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(std::count(w.timerTicks.begin(), w.timerTicks.end(), 1u), 2);
  EXPECT_EQ(std::count(w.timerTicks.begin(), w.timerTicks.end(), 4u), 4);
  EXPECT_FALSE(KillTimer(h, 1));  // already gone
  DestroyWindow(h);
  size_t ticks = w.timerTicks.size();
  {
    QEventLoop idle;
    QTimer::singleShot(60, &idle, &QEventLoop::quit);
    idle.exec();
  }
  EXPECT_EQ(w.timerTicks.size(), ticks);
}

TEST_F(MessageTest, ModalLoopDeliversPostsAndReturnsTheCloseCode) {
  RecordingWindow owner(u"sample_wnd.xml", u"OwnerWnd");
  HWND ho = owner.Create(0, u"", WS_VISIBLE);
  RecordingWindow dialog(u"sample_wnd.xml", u"DialogWnd");
  HWND hd = dialog.Create(ho, u"", 0);
  ASSERT_NE(hd, 0u);
  // Posted before the loop; each message is seen inside the modal loop.
  PostMessage(ho, WM_USER + 7);
  PostMessage(hd, WM_USER + 8);
  dialog.onMessage = [&](Message& m) {
    if (m.id == WM_USER + 8) dialog.Close(IDCANCEL);
  };
  int code = dialog.ShowModal();
  EXPECT_EQ(code, IDCANCEL);
  EXPECT_EQ(owner.custom, std::vector<unsigned>{WM_USER + 7});
  EXPECT_FALSE(IsWindow(hd));
  DestroyWindow(ho);
}

// The update window's case: a handler of a posted message runs the modal loop; messages posted
// meanwhile (here by a worker thread) still reach their windows inside it.
TEST_F(MessageTest, ModalLoopStartedFromAPostedMessageKeepsDelivering) {
  RecordingWindow owner(u"sample_wnd.xml", u"StartWnd");
  HWND ho = owner.Create(0, u"", WS_VISIBLE);
  RecordingWindow dialog(u"sample_wnd.xml", u"UpdateWnd");
  int modalResult = -1;
  std::thread worker;
  owner.onMessage = [&](Message& m) {
    if (m.id != WM_USER + 13) return;
    HWND hd = dialog.Create(ho, u"", 0);
    ASSERT_NE(hd, 0u);
    worker = std::thread([ho, hd] {
      PostMessage(ho, WM_USER + 1);
      PostMessage(hd, WM_USER + 2);
    });
    modalResult = dialog.ShowModal();
  };
  dialog.onMessage = [&](Message& m) {
    if (m.id == WM_USER + 2) dialog.Close(IDOK);
  };
  PostMessage(ho, WM_USER + 13);
  RunLoopUntil([&] { return modalResult != -1; }, 3000);
  if (worker.joinable()) worker.join();
  EXPECT_EQ(modalResult, IDOK);
  // Handled inside the modal loop, before the handler that started it returned.
  EXPECT_EQ(owner.custom, (std::vector<unsigned>{WM_USER + 1, WM_USER + 13}));
  DestroyWindow(ho);
}

// Messages already queued behind the one whose handler runs the modal loop are delivered inside
// it, without waiting for a later post to wake the loop.
TEST_F(MessageTest, ModalLoopDeliversWhatWasQueuedBehindTheMessageThatStartedIt) {
  RecordingWindow owner(u"sample_wnd.xml", u"StartWnd");
  HWND ho = owner.Create(0, u"", WS_VISIBLE);
  RecordingWindow dialog(u"sample_wnd.xml", u"UpdateWnd");
  int modalResult = -1;
  owner.onMessage = [&](Message& m) {
    if (m.id == WM_USER + 13) {
      ASSERT_NE(dialog.Create(ho, u"", 0), 0u);
      // Only a guard against hanging: without the queued close the box ends as cancelled.
      QTimer::singleShot(2000, [&] { dialog.Close(IDCANCEL); });
      modalResult = dialog.ShowModal();
    }
    if (m.id == WM_USER + 14) dialog.Close(IDOK);
  };
  PostMessage(ho, WM_USER + 13);
  PostMessage(ho, WM_USER + 1);
  PostMessage(ho, WM_USER + 14);
  RunLoopUntil([&] { return modalResult != -1; }, 5000);
  EXPECT_EQ(modalResult, IDOK);
  EXPECT_EQ(owner.custom, (std::vector<unsigned>{WM_USER + 1, WM_USER + 14, WM_USER + 13}));
  DestroyWindow(ho);
}

TEST_F(MessageTest, MessageBoxesAreAnsweredThroughTheSeam) {
  ScopedMessageBoxAnswers answers(IDOK);
  answers.Queue(IDCANCEL);
  EXPECT_EQ(MessageBox(0, u"是否确认注销登录？", u"提示", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(0, u"退出登录超时", u"提示", MB_OK), IDOK);
  ASSERT_EQ(answers.Calls().size(), 2u);
  EXPECT_EQ(answers.Calls()[0].caption, u"提示");
  EXPECT_EQ(answers.Calls()[0].text, u"是否确认注销登录？");
  EXPECT_EQ(answers.Calls()[0].buttons, (std::vector<std::u16string>{u"确定", u"取消"}));
  EXPECT_EQ(answers.Calls()[1].buttons, std::vector<std::u16string>{u"确定"});
  // A box with only OK cannot be answered with Cancel.
  answers.Queue(IDCANCEL);
  EXPECT_EQ(MessageBox(0, u"x", u"提示", MB_OK), IDOK);
}

}  // namespace
