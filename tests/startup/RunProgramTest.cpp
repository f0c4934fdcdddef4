// The whole start-up in this process, ended by closing the window it showed. Each case runs in
// a process of its own (the windows are single objects of the process).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/Singleton.h"
#include "program/Startup.h"
#include "app/TextUtil.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/startup/StartupTestUtil.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;
namespace os = platform::os;
using olvex::test::WriteFileBytes;

namespace {

struct Seen {
  bool tenantsVisible = false;
  bool loginVisible = false;
  platform::HWND login = 0;
  platform::HWND markWhileRunning = 0;
  platform::HWND markAfterLoop = 0;
  std::u16string domain;
  std::vector<std::string> points;
  std::string modulesAtLoopEnd;
};

Seen g_seen;
const startuptest::ProgramFolder* g_program = nullptr;

void Observer(const char* point) {
  g_seen.points.push_back(point);
  const std::string p = point;
  if (p == "windows-created") {
    const platform::HWND tenants = platform::FindWindow(u"TenantsWnd", nullptr);
    g_seen.login = platform::FindWindow(u"StartWnd", nullptr);
    g_seen.tenantsVisible = platform::IsWindowVisible(tenants);
    g_seen.loginVisible = platform::IsWindowVisible(g_seen.login);
    g_seen.markWhileRunning = os::ReadRunningCopyMark();
    if (CGlobalData* g = Singleton<CGlobalData>::Peek()) g_seen.domain = g->m_strDomain;
    // End the run the way a user does: close the window that is shown.
    platform::PostMessage(g_seen.tenantsVisible ? tenants : g_seen.login, platform::WM_CLOSE);
  } else if (p == "loop-ended") {
    g_seen.markAfterLoop = os::ReadRunningCopyMark();
    g_seen.modulesAtLoopEnd = g_program->ModuleCalls();
  }
}

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModuleDirForTesting(Utf8ToWide(program_.dir()));
    ResetPathsForTesting();
    g_program = &program_;
    SetStartupObserverForTesting(Observer);
    platform::SetMessageBoxAnswerer([](const platform::MessageBoxCall&) { return platform::IDOK; });
    program_.Touch(program_.dir() + "/image/old_cover.png");
    program_.Touch(program_.LogDir() + "/olvex-interact_2001-01-01.log");
  }
  void TearDown() override {
    SetStartupObserverForTesting(nullptr);
    os::CloseInstanceChannel();
    SetModuleDirForTesting(u"");
  }
  void ExpectCommonRun() {
    EXPECT_EQ(g_seen.points, (std::vector<std::string>{"windows-created", "loop-ended", "teardown-done"}));
    EXPECT_NE(g_seen.login, 0u);
    EXPECT_EQ(g_seen.markWhileRunning, g_seen.login) << "the mark is the login window, whichever shows";
    EXPECT_EQ(g_seen.markAfterLoop, g_seen.login) << "the mark is cleared only after the loop";
    EXPECT_EQ(g_seen.modulesAtLoopEnd, "register GifSmiley\nregister ImageOleCtrl\n");
    EXPECT_EQ(program_.ModuleCalls(),
              "register GifSmiley\nregister ImageOleCtrl\nunregister ImageOleCtrl\nunregister GifSmiley\n")
        << "unregistered in reverse order";
    EXPECT_EQ(os::ReadRunningCopyMark(), 0u);
    const auto marks = os::QueryRunningCopyMarks();
    ASSERT_TRUE(marks.has_value()) << "the mark is nulled, not removed";
    EXPECT_EQ(marks->runningCopy, 0u);
    EXPECT_EQ(os::AskRunningCopyToActivate(), os::RunningCopy::kNone) << "a start right after proceeds";
    EXPECT_FALSE(fs::exists(program_.dir() + "/image/old_cover.png"));
    EXPECT_FALSE(fs::exists(program_.LogDir() + "/olvex-interact_2001-01-01.log"));
  }

  startuptest::ProgramFolder program_;
};

}  // namespace

TEST_F(Run, WithoutInitIniOnlyTheTenantWindowShows) {
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(g_seen.tenantsVisible);
  EXPECT_FALSE(g_seen.loginVisible);
  EXPECT_EQ(g_seen.domain, u"") << "LoadTenant did not run";
  ExpectCommonRun();
}

TEST_F(Run, InitIniWithoutDomainCountsAsNone) {
  WriteFileBytes(program_.dir() + "/init.ini", "[companyinfo]\nname=Nobody\n");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(g_seen.tenantsVisible);
  EXPECT_FALSE(g_seen.loginVisible);
  ExpectCommonRun();
}

TEST_F(Run, WithInitIniTheLoginWindowShowsSetUpForTheTenant) {
  WriteFileBytes(program_.dir() + "/init.ini",
                 "[companyinfo]\ndomain=demo.olvex.example\nname=Demo\nlogo=\ncolor=\n");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(g_seen.tenantsVisible);
  EXPECT_TRUE(g_seen.loginVisible);
  EXPECT_EQ(g_seen.domain, u"demo.olvex.example") << "LoadTenant ran";
  ExpectCommonRun();
}
