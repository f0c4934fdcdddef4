// The whole start-up in this process, ended by closing the window it showed. Each case runs in
// a process of its own (the windows are single objects of the process).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
#include "platform/toolkit/WindowHook.h"
#include "tests/startup/StartupTestUtil.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;
namespace os = platform::os;
using olvex::test::ReadFileBytes;
using olvex::test::WriteFileBytes;

namespace {

// Filled by Observer and the window hook while RunProgram is running, and read by the checks once
// it has returned. Nothing clears it between cases, so it relies on each case having a process of
// its own: a second case here would append its points and windows to those of the first.
struct Seen {
  bool tenantsVisible = false;
  bool loginVisible = false;
  platform::HWND login = 0;
  platform::HWND markWhileRunning = 0;
  platform::HWND markAfterLoop = 0;
  std::u16string domain;
  std::vector<std::string> points;
  std::string modulesAtLoopEnd;
  std::vector<std::string> shown;  // class of every window shown, in order
};

Seen g_seen;
// Borrowed from the fixture, so that the plain function Observer can reach the module log of the
// running case.
const startuptest::ProgramFolder* g_program = nullptr;

// Called from inside RunProgram at named points of the run. Each point is recorded, but only two
// of them trigger more work; "teardown-done" is just noted for the order check.
void Observer(const char* point) {
  g_seen.points.push_back(point);
  const std::string p = point;
  if (p == "windows-created") {
    // Both windows are looked up, as the hidden one matters too: the login window's handle is
    // compared with the running-copy mark even when the tenant window is the one on screen.
    const platform::HWND tenants = platform::FindWindow(u"TenantsWnd", nullptr);
    g_seen.login = platform::FindWindow(u"StartWnd", nullptr);
    g_seen.tenantsVisible = platform::IsWindowVisible(tenants);
    g_seen.loginVisible = platform::IsWindowVisible(g_seen.login);
    g_seen.markWhileRunning = os::ReadRunningCopyMark();
    // Without a global data object the domain stays empty, which looks the same as a start where
    // no tenant was loaded.
    if (CGlobalData* g = Singleton<CGlobalData>::Peek()) g_seen.domain = g->m_strDomain;
    // End the run the way a user does: close the window that is shown.
    platform::PostMessage(g_seen.tenantsVisible ? tenants : g_seen.login, platform::WM_CLOSE);
  } else if (p == "loop-ended") {
    g_seen.markAfterLoop = os::ReadRunningCopyMark();
    // A snapshot taken before teardown. The finished log also holds the unregister lines, so only
    // this copy can show that the modules stay registered until the loop has ended.
    g_seen.modulesAtLoopEnd = g_program->ModuleCalls();
  }
}

class Run : public ::testing::Test {
 protected:
  // The private environment is already in force here, because program_ is constructed with the
  // fixture. Everything set below has to be in place before a case calls RunProgram.
  void SetUp() override {
    SetModuleDirForTesting(Utf8ToWide(program_.dir()));
    ResetPathsForTesting();
    g_program = &program_;
    SetStartupObserverForTesting(Observer);
    hook_ = platform::InstallWindowHook([](const platform::HookMessage& m) {
      // WM_SHOWWINDOW is also sent when a window is hidden, with wParam 0; only the showing ones
      // count.
      if (m.message == platform::WM_SHOWWINDOW && m.wParam == 1) {
        g_seen.shown.push_back(WideToUtf8(platform::GetClassName(m.hwnd)));
      }
    });
    // Answers each message box with OK, so that the run does not wait for a user.
    platform::SetMessageBoxAnswerer([](const platform::MessageBoxCall&) { return platform::IDOK; });
    program_.Touch(program_.ImageDir() + "/old_cover.png");
    // Touch writes the file now, so its modification time is current and only the date in its name
    // is old.
    program_.Touch(program_.LogDir() + "/olvex-interact_2001-01-01.log");
  }
  void TearDown() override {
    SetStartupObserverForTesting(nullptr);
    platform::RemoveWindowHook(hook_);
    os::CloseInstanceChannel();
    SetModuleDirForTesting(u"");
    // Gives back the write permission that MakeProgramFolderReadOnly took away; without it an
    // ordinary user cannot delete the entries of this folder.
    chmod(program_.dir().c_str(), 0755);
  }
  // The program's own folder, as installed: nobody may write it (root's writes show in the
  // listing, which must not change).
  void MakeProgramFolderReadOnly() {
    // Call this after placing files in the program folder and before RunProgram. A failed ASSERT
    // leaves only this helper, with the listing still empty.
    ASSERT_EQ(chmod(program_.dir().c_str(), 0555), 0);
    programFolderBefore_ = Listing(program_.dir());
  }
  // One row per direct entry with name, size and modification time to the nanosecond, so even a
  // rewrite with the same content shows. Subfolders are not entered.
  static std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> rows;
    for (const auto& e : fs::directory_iterator(dir)) {
      struct stat st {};
      // lstat describes the "skin" link itself and not the folder it points to.
      lstat(e.path().c_str(), &st);
      rows.push_back(e.path().filename().string() + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
    }
    // Directory iteration has no fixed order, so two listings can only be compared once sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  void WriteSetting(const std::string& name, const std::string& text) const {
    fs::create_directories(program_.SettingsDir());
    WriteFileBytes(program_.SettingsDir() + "/" + name, text);
  }
  // Holds for every start-up whichever window shows; call it after RunProgram has returned.
  void ExpectCommonRun() {
    // Comparing the whole list proves that each point was reached exactly once and in this order.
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
    // ASSERT and not EXPECT, because the optional is dereferenced on the next line.
    ASSERT_TRUE(marks.has_value()) << "the mark is nulled, not removed";
    EXPECT_EQ(marks->runningCopy, 0u);
    EXPECT_EQ(os::AskRunningCopyToActivate(), os::RunningCopy::kNone) << "a start right after proceeds";
    EXPECT_FALSE(fs::exists(program_.ImageDir() + "/old_cover.png"));
    EXPECT_FALSE(fs::exists(program_.LogDir() + "/olvex-interact_2001-01-01.log"));
    EXPECT_EQ(MappedImagePlugins(), std::vector<std::string>{}) << "the first windows' pictures are PNG only";
    // An empty listing means the case did not make its folder read-only, so there is nothing to
    // compare with.
    if (!programFolderBefore_.empty()) {
      EXPECT_EQ(Listing(program_.dir()), programFolderBefore_) << "nothing written beside the executable";
    }
  }

  // Qt's image-format plugins this process has loaded.
  static std::vector<std::string> MappedImagePlugins() {
    std::vector<std::string> plugins;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      const size_t at = line.find("/imageformats/");
      if (at == std::string::npos) continue;
      // 14 is the length of "/imageformats/", so a path ending in "/imageformats/libqjpeg.so"
      // yields "libqjpeg.so".
      const std::string name = line.substr(at + 14);
      // A library is usually mapped in several segments, each with its own line in maps, so
      // repeats are dropped.
      if (std::find(plugins.begin(), plugins.end(), name) == plugins.end()) plugins.push_back(name);
    }
    return plugins;
  }
  // The window chosen is the only one ever shown: the other does not flash up first.
  static void ExpectOnlyShown(const char* cls) { EXPECT_EQ(g_seen.shown, std::vector<std::string>{cls}); }

  startuptest::ProgramFolder program_;
  std::vector<std::string> programFolderBefore_;
  int hook_ = 0;
};

}  // namespace

TEST_F(Run, WithoutInitIniOnlyTheTenantWindowShows) {
  MakeProgramFolderReadOnly();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(g_seen.tenantsVisible);
  EXPECT_FALSE(g_seen.loginVisible);
  EXPECT_EQ(g_seen.domain, u"") << "LoadTenant did not run";
  ExpectOnlyShown("TenantsWnd");
  ExpectCommonRun();
}

TEST_F(Run, InitIniWithoutDomainCountsAsNone) {
  // The file and its section exist but the domain key does not: the choice of window depends on
  // the domain, not on the file being there.
  WriteSetting("init.ini", "[companyinfo]\nname=Nobody\n");
  MakeProgramFolderReadOnly();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(g_seen.tenantsVisible);
  EXPECT_FALSE(g_seen.loginVisible);
  ExpectOnlyShown("TenantsWnd");
  ExpectCommonRun();
}

TEST_F(Run, WithInitIniTheLoginWindowShowsSetUpForTheTenant) {
  WriteSetting("init.ini", "[companyinfo]\ndomain=demo.olvex.example\nname=Demo\nlogo=\ncolor=\n");
  MakeProgramFolderReadOnly();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(g_seen.tenantsVisible);
  EXPECT_TRUE(g_seen.loginVisible);
  EXPECT_EQ(g_seen.domain, u"demo.olvex.example") << "LoadTenant ran";
  ExpectOnlyShown("StartWnd");
  ExpectCommonRun();
}

TEST_F(Run, InitIniOfAnOlderBuildBesideTheExecutableIsMovedToTheSettingsFolder) {
  const std::string text = "[companyinfo]\ndomain=demo.olvex.example\nname=Demo\nlogo=\ncolor=\n";
  // Written beside the executable, so the program folder must stay writable for the move. This
  // case therefore skips MakeProgramFolderReadOnly, and ExpectCommonRun leaves out the listing
  // check.
  WriteFileBytes(program_.dir() + "/init.ini", text);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(g_seen.loginVisible) << "the older build's tenant is still the chosen one";
  EXPECT_EQ(g_seen.domain, u"demo.olvex.example");
  EXPECT_EQ(ReadFileBytes(program_.SettingsDir() + "/init.ini"), text);
  EXPECT_FALSE(fs::exists(program_.dir() + "/init.ini"));
  ExpectCommonRun();
}
