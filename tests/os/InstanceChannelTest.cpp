/*
 * Checks how a program claims its place as the running copy, answers later starts over a local
 * socket and gives the place up, and how the named lock files behave. The marked window decides
 * the answer: while it lives, a request goes to this thread's message loop, which runs the
 * activation handler; without a mark, or once the window is gone, the answer is that no copy runs.
 * Activation therefore needs a thread that dispatches messages, which the tests either provide or
 * hold back on purpose. Channel, marks and handler belong to the whole process, so the fixture
 * clears them after each test.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/LockFile.h"
#include "platform/os/Process.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/os/OsTestUtil.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace os = platform::os;
using olvex::test::ExitCode;
using olvex::test::TempDir;
using olvex::test::WaitForFile;
using ostest::ChildProgram;

namespace {

// Supplies a registered window handle to use as a mark, and ignores what is sent to it.
class DummyWindow final : public platform::IMessageTarget {
 public:
  explicit DummyWindow(const char16_t* cls) : hwnd(platform::RegisterWindow(this, cls)) {}
  ~DummyWindow() { Destroy(); }
  // May be called more than once: the handle is set to 0 after the first time, so the destructor
  // does not unregister a window that a test has already destroyed.
  void Destroy() {
    if (hwnd != 0) platform::UnregisterWindow(hwnd);
    hwnd = 0;
  }
  void DeliverMessage(platform::Message&) override {}
  platform::HWND hwnd;
};

// This process plays the running copy; the helper program is the second start.
class InstanceChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetActivationHandler([this] { ++activations_; });
  }
  // The channel closes first, so that no new request arrives while marks and handler are being
  // cleared. The handler holds a pointer to this fixture and must not outlive it.
  void TearDown() override {
    os::CloseInstanceChannel();
    os::SetRunningCopyMark(0);
    os::SetMeetingMark(0);
    os::SetActivationHandler(nullptr);
  }
  // Starts a second process that asks for the running copy, serving the UI side meanwhile.
  os::RunningCopy SecondStart(int timeoutMs = 5000) {
    const pid_t pid = os::SpawnProcess(ChildProgram(), {"ask", std::to_string(timeoutMs)});
    EXPECT_GT(pid, 0);
    // The helper exits with 10 plus the answer, which keeps answers apart from its exit code 2 for
    // wrong arguments. Its own timeout of 5000 by default is shorter than the 10000 allowed here,
    // so it normally ends by itself.
    return static_cast<os::RunningCopy>(ExitCode(olvex::test::WaitForChildServing(pid, 10000)) - 10);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the folder outlasts the
  // channel whose socket lies in it.
  ostest::ScopedRuntimeDir runtime_;
  int activations_ = 0;
};

// A socket file whose listener is gone, as a crashed copy leaves it.
void LeaveStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  // The structure starts zeroed and the copy stops one byte short, so the path always ends in a
  // NUL.
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  // Closing does not remove the file that bind made; from now on a connection to it is refused.
  close(fd);
}

}  // namespace

TEST_F(InstanceChannel, SecondProcessReachesTheRunningCopyWhichRunsItsHandler) {
  EXPECT_EQ(SecondStart(), os::RunningCopy::kNone) << "no copy listens yet";

  DummyWindow login(u"StartWnd");
  // Setting the mark is enough to open the channel; ClaimInstance was not called before.
  ASSERT_TRUE(os::SetRunningCopyMark(login.hwnd));
  struct stat st {};
  ASSERT_EQ(stat(os::InstanceSocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());

  EXPECT_EQ(SecondStart(), os::RunningCopy::kActivated);
  EXPECT_EQ(SecondStart(), os::RunningCopy::kActivated);
  EXPECT_EQ(activations_, 2);

  os::SetMeetingMark(login.hwnd);
  const auto marks = os::QueryRunningCopyMarks();
  ASSERT_TRUE(marks.has_value());
  EXPECT_EQ(marks->runningCopy, login.hwnd);
  EXPECT_EQ(marks->meeting, login.hwnd);
}

TEST_F(InstanceChannel, NullMarkOrDeadWindowCountsAsNoCopy) {
  DummyWindow login(u"StartWnd");
  ASSERT_TRUE(os::SetRunningCopyMark(login.hwnd));

  os::SetRunningCopyMark(0);  // after the loop: the channel stays but says no copy
  EXPECT_EQ(SecondStart(), os::RunningCopy::kNone);
  const auto marks = os::QueryRunningCopyMarks();
  // The two results differ: a value with mark 0 means that a copy answers but has no window, while
  // no value, as with the stale socket below, means that nobody answers.
  ASSERT_TRUE(marks.has_value());
  EXPECT_EQ(marks->runningCopy, 0u);

  os::SetRunningCopyMark(login.hwnd);
  // The mark keeps the old handle, so the answer has to check that the window still exists.
  login.Destroy();  // the mark names a window that no longer exists
  EXPECT_EQ(SecondStart(), os::RunningCopy::kNone);
  EXPECT_EQ(activations_, 0);
}

TEST_F(InstanceChannel, StaleSocketCountsAsNoCopyAndIsReplaced) {
  LeaveStaleSocket(os::InstanceSocketPath());
  EXPECT_EQ(SecondStart(), os::RunningCopy::kNone);
  EXPECT_FALSE(os::QueryRunningCopyMarks().has_value());

  DummyWindow login(u"StartWnd");
  // bind fails on a path that already exists, so the leftover file must be removed before the new
  // socket can take its place.
  ASSERT_TRUE(os::SetRunningCopyMark(login.hwnd));
  EXPECT_EQ(SecondStart(), os::RunningCopy::kActivated);

  // Closing removes our socket, so the next start finds nothing at all.
  os::CloseInstanceChannel();
  EXPECT_NE(access(os::InstanceSocketPath().c_str(), F_OK), 0);
  EXPECT_EQ(SecondStart(), os::RunningCopy::kNone);
}

TEST_F(InstanceChannel, CopyThatDoesNotServeItsMessagesIsUnresponsiveNotAbsent) {
  DummyWindow login(u"StartWnd");
  ASSERT_TRUE(os::SetRunningCopyMark(login.hwnd));
  // Asked from another thread while this (UI) thread does not dispatch.
  os::RunningCopy answer = os::RunningCopy::kNone;
  std::thread asker([&] { answer = os::AskRunningCopyToActivate(300); });
  // Joining at once keeps this thread from dispatching for the whole 300 ms that the asker waits.
  asker.join();
  EXPECT_EQ(answer, os::RunningCopy::kUnresponsive);
  os::CloseInstanceChannel();  // must not wait for the request the UI never served
  // Clears whatever the unserved request left in the queue, so that it does not run during a later
  // test.
  platform::DispatchPostedMessages();
}

TEST_F(InstanceChannel, ClaimLosesToTheLockHolderAndMakesNoSocket) {
  TempDir dir;
  const std::string ready = dir / "ready";
  const pid_t holder = os::SpawnProcess(ChildProgram(), {"lock", "instance", ready});
  ASSERT_GT(holder, 0);
  // The file appears only after the helper has tried the lock, and "held" says it got it. Without
  // this wait the claim below could come first and win.
  ASSERT_EQ(WaitForFile(ready, 10000), "held");

  EXPECT_EQ(os::ClaimInstance(), os::InstanceClaim::kHeldByAnother);
  EXPECT_NE(access(os::InstanceSocketPath().c_str(), F_OK), 0) << "the loser makes nothing";

  kill(holder, SIGKILL);
  // Waiting for the child makes sure it is really gone, and its lock with it, before the next
  // claim.
  ASSERT_TRUE(os::WaitForChild(holder, 10000).has_value());
  EXPECT_EQ(os::ClaimInstance(), os::InstanceClaim::kTaken);
  EXPECT_EQ(os::ClaimInstance(), os::InstanceClaim::kTaken) << "claiming again keeps it";
  EXPECT_TRUE(os::IsLockHeld("instance"));
  EXPECT_EQ(access(os::InstanceSocketPath().c_str(), F_OK), 0) << "the holder listens at once";
  os::CloseInstanceChannel();
  EXPECT_FALSE(os::IsLockHeld("instance")) << "closing gives the lock up";
}

TEST_F(InstanceChannel, SocketThatAnswersIsNeverReplaced) {
  // A copy that listens without the lock (an older build).
  const int live = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, os::InstanceSocketPath().c_str(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(bind(live, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  // The kernel completes connections up to the backlog without an accept, so this socket looks
  // alive although nothing here reads from it.
  ASSERT_EQ(listen(live, 4), 0);
  struct stat before {};
  ASSERT_EQ(stat(addr.sun_path, &before), 0);

  EXPECT_EQ(os::ClaimInstance(), os::InstanceClaim::kHeldByAnother);
  DummyWindow login(u"StartWnd");
  EXPECT_FALSE(os::SetRunningCopyMark(login.hwnd)) << "nor by setting the mark";
  struct stat after {};
  ASSERT_EQ(stat(addr.sun_path, &after), 0);
  // The same inode number shows that the socket file was left in place and not removed and made
  // anew.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(os::IsLockHeld("instance")) << "the lock is not kept against a live copy";
  close(live);
}

TEST_F(InstanceChannel, RequestDuringStartUpIsServedOnceTheLoopRuns) {
  // Claiming already opens the socket, so a request can arrive before there is a mark or a loop.
  ASSERT_EQ(os::ClaimInstance(), os::InstanceClaim::kTaken);
  os::RunningCopy answer = os::RunningCopy::kNone;
  std::thread asker([&] { answer = os::AskRunningCopyToActivate(3000); });
  // Still starting: no mark, no loop; the request must not be told "no copy".
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  DummyWindow login(u"StartWnd");
  ASSERT_TRUE(os::SetRunningCopyMark(login.hwnd));
  // Serves messages for about 2 s at most (400 rounds of 5 ms). With the 300 ms above this
  // normally stays within the 3000 ms the asker waits.
  for (int i = 0; i < 400 && activations_ == 0; ++i) {
    platform::DispatchPostedMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  asker.join();
  EXPECT_EQ(answer, os::RunningCopy::kActivated);
  EXPECT_EQ(activations_, 1);
}

TEST(LockFileTest, HeldByAChildUntilItDies) {
  ostest::ScopedRuntimeDir runtime;
  TempDir dir;
  const std::string ready = dir / "ready";
  const pid_t pid = os::SpawnProcess(ChildProgram(), {"lock", "TestConsole", ready});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(WaitForFile(ready, 10000), "held");

  EXPECT_TRUE(os::IsLockHeld("TestConsole"));
  EXPECT_FALSE(os::IsLockHeld("OtherName"));
  os::LockFile mine;
  // A refused attempt returns false and leaves the object usable: the same one gets the lock
  // below, once the child is dead.
  EXPECT_FALSE(mine.Acquire("TestConsole"));

  kill(pid, SIGKILL);  // no chance to release: the kernel drops the lock with the process
  ASSERT_TRUE(os::WaitForChild(pid, 10000).has_value());
  EXPECT_FALSE(os::IsLockHeld("TestConsole"));
  EXPECT_TRUE(mine.Acquire("TestConsole"));
  // The query also reports a lock that this process holds itself.
  EXPECT_TRUE(os::IsLockHeld("TestConsole"));
  mine.Release();
  EXPECT_FALSE(os::IsLockHeld("TestConsole"));
}

TEST(LockFileTest, RefusesNamesThatAreNotPlainFileNames) {
  ostest::ScopedRuntimeDir runtime;
  // Refused are the empty name, a leading dot, a slash, a blank and a semicolon. For such a name
  // the path is empty as well, so no file outside the runtime folder can be addressed.
  for (const char* name : {"", ".hidden", "../escape", "a/b", "with blank", "semi;colon"}) {
    os::LockFile lock;
    EXPECT_FALSE(lock.Acquire(name)) << name;
    EXPECT_EQ(os::LockFilePath(name), "") << name;
  }
  EXPECT_EQ(os::LockFilePath("OlvexLiveConsole"), runtime.path() + "/olvex_interact/OlvexLiveConsole.lock");
}
