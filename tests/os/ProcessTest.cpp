/*
 * Runs real helper processes to check how child programs are started, waited for, found by name
 * and killed. The spawn tests start the helper, wait for it with a 10 second limit and judge its
 * exit code or the file it wrote. The KillByName tests copy the helper under a chosen name,
 * because the search goes by the executable, and wait until each probe runs that copy before they
 * search. Probes made with fork are ended in TearDown, while those started through SpawnProcess
 * must be ended inside the test itself.
 */
#include "platform/os/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/LiveConsole.h"
#include "tests/os/OsTestUtil.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace os = platform::os;
using olvex::test::ExitCode;
using olvex::test::ReadFileBytes;
using olvex::test::TempDir;
using ostest::ChildProgram;

namespace {

// Returns only pieces closed by a NUL: "a\0\0" gives {"a", ""}, and text after the last NUL is
// dropped. Empty arguments therefore survive, and an argument without its terminator shows up as
// missing.
std::vector<std::string> SplitNul(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Signal 0 delivers nothing and only checks the pid. EPERM means the process exists but belongs to
// someone else. A zombie counts as existing too, so a false result also proves that the child was
// reaped.
bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

TEST(SpawnProcess, ArgumentsReachTheChildUnchangedInItsWorkingFolder) {
  TempDir dir;
  const std::string work = dir / "work dir";
  std::filesystem::create_directory(work);
  const std::string out = dir / "args.txt";
  // Nearly all of these would be split, expanded or unquoted if a shell saw them, and the empty
  // one would vanish.
  const std::vector<std::string> args = {
      "two words", "\"quoted\"", "semi;colon", "$(touch pwned)", "'", "", "*", "back\\slash", "a|b&&c", "--flag=1"};
  std::vector<std::string> all = {"args", out};
  all.insert(all.end(), args.begin(), args.end());

  const pid_t pid = os::SpawnProcess(ChildProgram(), all, work);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(ExitCode(os::WaitForChild(pid, 10000)), 0);

  const std::string text = ReadFileBytes(out);
  // The helper's output is its working folder, a newline, then the arguments, each ended by NUL.
  const size_t nl = text.find('\n');
  ASSERT_NE(nl, std::string::npos);
  EXPECT_EQ(text.substr(0, nl), work);
  EXPECT_EQ(SplitNul(text.substr(nl + 1)), args);
  // A shell would have run the touch command and left this file in one of the two folders.
  EXPECT_FALSE(std::filesystem::exists(work + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(SpawnProcess, FailsForMissingProgramOrFolder) {
  TempDir dir;
  // Cleared first, so that ENOENT below can't be left over from an earlier call.
  errno = 0;
  EXPECT_EQ(os::SpawnProcess(dir / "no-such-program", {}), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(os::SpawnProcess(ChildProgram(), {"sleep"}, dir / "no-such-folder"), -1);
  EXPECT_EQ(os::SpawnProcess("", {}), -1);
}

TEST(SpawnProcess, ExitedChildIsReapedWithoutAnyWaitByTheCaller) {
  const pid_t pid = os::SpawnProcess(ChildProgram(), {"bogus-mode"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ExitCode(os::WaitForChild(pid, 10000)), 2);
  EXPECT_FALSE(os::IsChildRunning(pid));
  // Reaped, not a zombie: the pid no longer names any process.
  EXPECT_FALSE(ProcessExists(pid));
  EXPECT_FALSE(os::WaitForChild(getpid(), 0).has_value()) << "not our child";
}

// Two probes under one unique executable name: one started by us, one by a plain fork/exec
// (so it has the lower pid), and, when the tests run as root, one that belongs to another user.
class KillByName : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid keeps parallel runs apart. The file gets "_bin" added, so the searches below must
    // match on a part of the executable's name.
    name_ = "okprobe" + std::to_string(getpid());
    // The probe of the other user must be able to enter the folder and run the file.
    chmod(dir_.path().c_str(), 0755);
    probe_ = dir_ / (name_ + "_bin");
    std::filesystem::copy_file(ChildProgram(), probe_);
    chmod(probe_.c_str(), 0755);
  }
  void TearDown() override {
    for (const pid_t pid : forked_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t ForkProbe(uid_t asUser) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (asUser != getuid() && setuid(asUser) != 0) _exit(3);
      // On success this doesn't return. _exit is used on failure so that the forked copy doesn't
      // run the test program's own exit handlers.
      execl(probe_.c_str(), probe_.c_str(), "sleep", static_cast<char*>(nullptr));
      _exit(4);
    }
    forked_.push_back(pid);
    return pid;
  }
  // Waits until the probe runs the copied program (its exe link has the probe's name).
  static void WaitUntilExecuted(pid_t pid, const std::string& name) {
    // Up to 500 tries 10 ms apart, about 5 seconds. Between fork and exec the link still names the
    // test program, so a search made too early would miss the probe.
    for (int i = 0; i < 500; ++i) {
      std::error_code ec;
      const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
      if (!ec && target.filename().string().find(name) != std::string::npos) return;
      usleep(10000);
    }
    FAIL() << "probe " << pid << " did not start";
  }

  TempDir dir_;
  std::string name_;
  std::string probe_;
  std::vector<pid_t> forked_;
};

TEST_F(KillByName, PrefersOurChildThenOthersOfThisUserOnly) {
  // Only root can switch to another user; otherwise 0 stands for "no such probe".
  const pid_t stranger = getuid() == 0 ? ForkProbe(65534) : 0;
  const pid_t sibling = ForkProbe(getuid());
  const pid_t ours = os::SpawnProcess(probe_, {"sleep"});
  ASSERT_GT(ours, 0);
  WaitUntilExecuted(sibling, name_);
  WaitUntilExecuted(ours, name_);
  if (stranger != 0) WaitUntilExecuted(stranger, name_);

  // Ours comes first although the sibling started earlier, and the stranger is not listed.
  EXPECT_EQ(os::FindProcessesByName(name_), (std::vector<pid_t>{ours, sibling}));
  EXPECT_TRUE(os::FindProcessesByName(name_ + "-other").empty());
  EXPECT_TRUE(os::FindProcessesByName("OKPROBE" + std::to_string(getpid())).empty()) << "case-sensitive";

  // One call ends one process: ours first.
  ASSERT_TRUE(os::KillProcessByName(name_));
  // A child ended by a signal has no exit code, which ExitCode reports as -1.
  EXPECT_EQ(ExitCode(os::WaitForChild(ours, 10000)), -1);
  EXPECT_FALSE(os::IsChildRunning(ours));
  EXPECT_TRUE(ProcessExists(sibling));

  ASSERT_TRUE(os::KillProcessByName(name_));
  int status = 0;
  ASSERT_EQ(waitpid(sibling, &status, 0), sibling);
  // Already reaped, so TearDown must not signal this pid: the system may have given it to another
  // process.
  std::erase(forked_, sibling);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_FALSE(os::KillProcessByName(name_)) << "only another user's probe is left";
  if (stranger != 0) {
    EXPECT_TRUE(ProcessExists(stranger));
  }
}

// Two live consoles (the helper program copied under the console's name): one call ends only
// the first one found, the one we started first.
TEST_F(KillByName, KillLiveConsoleEndsOnlyTheFirstConsole) {
  const std::string console = dir_ / "OlvexLiveConsole";
  std::filesystem::copy_file(ChildProgram(), console);
  chmod(console.c_str(), 0755);
  const pid_t first = os::SpawnProcess(console, {"sleep"});
  ASSERT_GT(first, 0);
  WaitUntilExecuted(first, "OlvexLiveConsole");
  const pid_t second = os::SpawnProcess(console, {"sleep"});
  ASSERT_GT(second, 0);
  WaitUntilExecuted(second, "OlvexLiveConsole");

  ASSERT_TRUE(os::KillLiveConsole());
  EXPECT_EQ(ExitCode(os::WaitForChild(first, 10000)), -1);
  EXPECT_TRUE(os::IsChildRunning(second));
  // TearDown knows only forked probes, so this one is ended and reaped here.
  kill(second, SIGKILL);
  os::WaitForChild(second, 10000);
}
