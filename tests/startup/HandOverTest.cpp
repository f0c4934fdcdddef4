// A second start of the program (the real executable, started as its own process) while this
// process plays the running copy with windows of the classes the hand-over looks for.
#include <gtest/gtest.h>
#include <signal.h>

#include <sys/wait.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program/Startup.h"
#include "platform/os/Process.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ForeignWindow.h"
#include "tests/startup/StartupTestUtil.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventPump.h"

namespace fs = std::filesystem;
namespace os = platform::os;
using olvex::test::PumpFor;
using startuptest::ProgramFolder;

namespace {

struct FakeWindow {
  explicit FakeWindow(const char16_t* cls) : widget(std::make_unique<QWidget>()) {
    widget->resize(300, 200);
    hwnd = platform::RegisterForeignWindow(widget.get(), cls, u"");
  }
  std::unique_ptr<QWidget> widget;
  platform::HWND hwnd = 0;
};

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

enum class Shown { kNo, kVisible, kMinimised };

struct Case {
  const char* name;
  Shown tenants, list, content;
  bool meetingMark;
  const char* expectActive;  // class of the window active afterwards ("" = none of ours changed)
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class HandOver : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    platform::Application::EnsureForTests();
    // The second copy's folders must show that it left them alone.
    program_.Touch(program_.ImageDir() + "/logo_1.png");
    program_.Touch(program_.LogDir() + "/olvex-interact_2001-01-01.log");
  }
  void TearDown() override {
    os::CloseInstanceChannel();
    os::SetRunningCopyMark(0);
    os::SetMeetingMark(0);
    os::SetActivationHandler(nullptr);
  }
  static void Show(FakeWindow& w, Shown how) {
    if (how == Shown::kVisible) w.widget->show();
    if (how == Shown::kMinimised) w.widget->showMinimized();
  }

  ProgramFolder program_;
};

}  // namespace

TEST_P(HandOver, SecondStartBringsTheRightWindowForwardAndEndsUntouched) {
  const Case& c = GetParam();
  FakeWindow login(u"StartWnd");  // hidden, as it is while the tenant window shows
  FakeWindow tenants(u"TenantsWnd");
  FakeWindow list(u"MeetingListWnd");
  FakeWindow content(u"ZPContentViewWndClass");
  Show(tenants, c.tenants);
  Show(list, c.list);
  Show(content, c.content);
  PumpFor(50);
  // Something other than the expected window holds the focus at first.
  FakeWindow other(u"OtherWnd");
  other.widget->show();
  other.widget->activateWindow();
  PumpFor(50);
  ASSERT_EQ(QApplication::activeWindow(), other.widget.get());

  if (c.meetingMark) os::SetMeetingMark(login.hwnd);
  os::SetActivationHandler(ActivateOwnWindows);
  ASSERT_TRUE(os::SetRunningCopyMark(login.hwnd));

  const pid_t second = program_.Start();
  ASSERT_GT(second, 0);
  EXPECT_EQ(olvex::test::ExitCode(olvex::test::WaitForChildServing(second, 20000)), 0);
  PumpFor(50);

  const std::pair<const char*, QWidget*> windows[] = {
      {"StartWnd", login.widget.get()}, {"MeetingListWnd", list.widget.get()},
      {"ZPContentViewWndClass", content.widget.get()}, {"", other.widget.get()}};
  for (const auto& [cls, widget] : windows) {
    if (std::string(cls) == c.expectActive) {
      EXPECT_EQ(QApplication::activeWindow(), widget) << "expected " << cls;
    }
  }
  if (std::string(c.expectActive) == "MeetingListWnd") {
    EXPECT_FALSE(list.widget->isMinimized()) << "restored before it came forward";
  } else if (c.list == Shown::kMinimised) {
    EXPECT_TRUE(list.widget->isMinimized());
  }
  EXPECT_FALSE(login.widget->isVisible()) << "a hidden login window stays hidden";

  // Nothing deleted and nothing added: the second copy neither cleans up nor logs.
  EXPECT_EQ(Names(program_.ImageDir()), std::vector<std::string>{"logo_1.png"});
  EXPECT_EQ(Names(program_.LogDir()), std::vector<std::string>{"olvex-interact_2001-01-01.log"});
  EXPECT_EQ(program_.ModuleCalls(), "") << "the second copy registers nothing";
}

INSTANTIATE_TEST_SUITE_P(
    RunningCopy, HandOver,
    ::testing::Values(
        Case{"ClassListMinimised", Shown::kNo, Shown::kMinimised, Shown::kNo, false, "MeetingListWnd"},
        Case{"ClassListVisible", Shown::kNo, Shown::kVisible, Shown::kNo, false, "MeetingListWnd"},
        // First run: only the tenant window; the hidden login window is the target.
        Case{"OnlyTenantWindow", Shown::kVisible, Shown::kNo, Shown::kNo, false, ""},
        Case{"MeetingContentVisible", Shown::kNo, Shown::kVisible, Shown::kVisible, true, "ZPContentViewWndClass"},
        Case{"MeetingContentHidden", Shown::kNo, Shown::kMinimised, Shown::kNo, true, ""},
        // The content window wins even without the meeting mark; without both, the class list.
        Case{"ContentWithoutMark", Shown::kNo, Shown::kVisible, Shown::kVisible, false, "ZPContentViewWndClass"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(HandOverStale, MarkLeftByACrashedCopyLetsTheNextStartRunNormally) {
  platform::Application::EnsureForTests();
  ProgramFolder program;
  program.Touch(program.ImageDir() + "/logo_1.png");
  program.Touch(program.LogDir() + "/olvex-interact_2001-01-01.log");

  // A first copy that dies without closing its channel leaves its socket behind.
  const pid_t crashed = program.Start();
  ASSERT_GT(crashed, 0);
  std::optional<os::RunningCopyMarks> marks;
  for (int i = 0; i < 300 && !(marks && marks->runningCopy != 0); ++i) {
    PumpFor(50);
    marks = os::QueryRunningCopyMarks(1000);
  }
  ASSERT_TRUE(marks && marks->runningCopy != 0) << "the first copy never marked itself";
  EXPECT_FALSE(fs::exists(program.ImageDir() + "/logo_1.png")) << "a normal start empties the picture folder";
  EXPECT_FALSE(fs::exists(program.LogDir() + "/olvex-interact_2001-01-01.log"));
  EXPECT_EQ(program.ModuleCalls(), "register GifSmiley\nregister ImageOleCtrl\n");
  kill(crashed, SIGKILL);
  ASSERT_TRUE(os::WaitForChild(crashed, 10000).has_value());
  ASSERT_TRUE(fs::exists(os::InstanceSocketPath())) << "the socket outlives the crash";

  // The next start proceeds, becomes the running copy and answers later starts.
  program.Touch(program.ImageDir() + "/logo_2.png");
  const pid_t next = program.Start();
  ASSERT_GT(next, 0);
  marks.reset();
  for (int i = 0; i < 300 && !(marks && marks->runningCopy != 0); ++i) {
    PumpFor(50);
    marks = os::QueryRunningCopyMarks(1000);
  }
  ASSERT_TRUE(marks && marks->runningCopy != 0);
  EXPECT_FALSE(fs::exists(program.ImageDir() + "/logo_2.png"));
  EXPECT_EQ(os::AskRunningCopyToActivate(), os::RunningCopy::kActivated);
  kill(next, SIGKILL);
  os::WaitForChild(next, 10000);
}

namespace {

// Keeps adding files to the picture and log folders of some program folders, numbered in the
// order they are made, so that afterwards the files that were deleted tell how many clean-ups
// ran: one clean-up deletes only files older than every file it left.
class Seeder {
 public:
  explicit Seeder(std::vector<const ProgramFolder*> folders) : folders_(std::move(folders)) {
    for (const ProgramFolder* f : folders_) {
      fs::create_directories(f->ImageDir());
      fs::create_directories(f->LogDir());
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        for (const ProgramFolder* f : folders_) {
          f->Touch(f->ImageDir() + "/seed_" + std::to_string(count_) + ".png");
          f->Touch(f->LogDir() + "/seed_" + std::to_string(count_) + ".log");
        }
        ++count_;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~Seeder() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // "" when the files of `dir` that are gone are all older than every file that is left.
  std::string CheckOneCleanUp(const std::string& dir, const char* ext) const {
    int newestGone = -1;
    int oldestLeft = count_;
    for (int i = 0; i < count_; ++i) {
      const bool left = fs::exists(dir + "/seed_" + std::to_string(i) + ext);
      if (left && oldestLeft == count_) oldestLeft = i;
      if (!left) newestGone = i;
    }
    if (newestGone < oldestLeft) return "";
    return dir + ": file " + std::to_string(newestGone) + " was deleted after file " + std::to_string(oldestLeft) +
           " had been spared";
  }

 private:
  std::vector<const ProgramFolder*> folders_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
};

}  // namespace

// Two starts close together (the second 0 to 50 ms after the first), several pairs at once:
// of each pair exactly one copy keeps running, the other ends with 0, and the ending copy
// neither registers modules nor deletes a picture or log file made after the survivor's own
// clean-up.
TEST(PairedStarts, OfEachPairOneSurvivesAndTheOtherTouchesNothing) {
  constexpr int kPairs = 6;
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<const ProgramFolder*> seeded;
  for (int i = 0; i < kPairs; ++i) {
    folders.push_back(std::make_unique<ProgramFolder>());
    seeded.push_back(folders.back().get());
  }
  Seeder seeder(seeded);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  std::vector<std::array<pid_t, 2>> pids(kPairs);
  for (int i = 0; i < kPairs; ++i) pids[i][0] = folders[i]->Start();
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < kPairs; ++i) {
    std::this_thread::sleep_until(started + std::chrono::milliseconds(i * 10));
    pids[i][1] = folders[i]->Start();
  }

  // Each pair settles once one copy has ended; the other must then still be running.
  std::vector<std::array<std::optional<int>, 2>> status(kPairs);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  auto settled = [&] {
    for (const auto& s : status) {
      if (!s[0] && !s[1]) return false;
    }
    return true;
  };
  while (!settled() && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < kPairs; ++i) {
      for (int k = 0; k < 2; ++k) {
        if (!status[i][k]) status[i][k] = os::WaitForChild(pids[i][k], 1);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a late second ending would show now
  seeder.Stop();

  for (int i = 0; i < kPairs; ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    for (int k = 0; k < 2; ++k) {
      if (!status[i][k]) status[i][k] = os::WaitForChild(pids[i][k], 1);
    }
    const int ended = (status[i][0] ? 1 : 0) + (status[i][1] ? 1 : 0);
    EXPECT_EQ(ended, 1) << "exactly one copy of the pair ends";
    for (const auto& s : status[i]) {
      if (s) {
        EXPECT_TRUE(WIFEXITED(*s) && WEXITSTATUS(*s) == 0) << "the copy that ends exits with 0";
      }
    }
    EXPECT_EQ(folders[i]->ModuleCalls(), "register GifSmiley\nregister ImageOleCtrl\n") << "one start-up ran";
    EXPECT_EQ(seeder.CheckOneCleanUp(folders[i]->ImageDir(), ".png"), "");
    EXPECT_EQ(seeder.CheckOneCleanUp(folders[i]->LogDir(), ".log"), "");
  }
  for (int i = 0; i < kPairs; ++i) {
    for (int k = 0; k < 2; ++k) {
      if (!status[i][k]) {
        kill(pids[i][k], SIGKILL);
        os::WaitForChild(pids[i][k], 10000);
      }
    }
  }
  while (!folders.empty()) folders.pop_back();  // each restores the environment it found
}
