// The update window end to end on the offscreen platform against the local back end: the
// installer downloaded on the window's thread with its progress, its signature checked, the
// verified file handed to the desktop's opener (a recording script here) and the program ended
// (the exit seam records the code); cancel, forced updates, failures and refused installers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/Singleton.h"
#include "app/TextUtil.h"
#include "lobby/UpdateCheck.h"
#include "lobby/UpdateWnd.h"
#include "net/HttpUtil.h"
#include "platform/os/OpenUrl.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::PumpUntil;
using olvex::test::ScriptedReply;

namespace {

// Drives a real CUpdateWnd by clicking its buttons while the local back end plays the download
// server. The fixture replaces what would leave the test: the program's exit records its code, the
// opener is a script that logs its argument, message boxes are answered and recorded, and the
// cache lies in a temporary directory. A test usually scripts a reply, calls Open, clicks, pumps
// events until an exit code, a box or a closed window appears, and then looks at the files left
// behind. The last test does without the exit seam and lets a child process really end.
constexpr std::uint32_t kStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr const char* kInstaller = "olvex-setup-1.0.6.0.run";
// The first text is expected when the transfer fails, the second when the download arrived but its
// check or its opening failed.
constexpr const char16_t* kDownloadFailed = u"下载失败，请重试";
constexpr const char16_t* kInstallFailed = u"新版安装包安装失败，请联系管理员";

std::string InstallerUrl(const std::string& name) { return "https://downloads.olvex.example/updates/" + name; }
// The path part of InstallerUrl. Replies are scripted and requests are looked up under it, so the
// two must stay in step.
std::string InstallerPath(const std::string& name) { return "/updates/" + name; }

class UpdateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    olvex::test::LocalBackend& backend = Backend();
    olvex::test::SetUpToolkit();
    CHttpUtil::GlobalInit();
    backend.Reset();
    backend.ClearRequests();
    // The callback holds this fixture's address, so TearDown has to take it out before the fixture
    // goes away.
    CUpdateWnd::SetProgramExitForTesting([this](int code) { exits_.push_back(code); });
    // SetOpenerExit writes to opener_, so the path has to be set first.
    opener_ = dir_ / "opener.sh";
    SetOpenerExit(0);
    os::SetUrlOpenerForTesting(opener_);
    ResetPathsForTesting();
  }

  void TearDown() override {
    // The handle is 0 or the window is gone in tests that closed it themselves. Pumping before the
    // reset lets the messages of the destruction run while the object still exists.
    if (window_ && window_->GetHWND() != 0) DestroyWindow(window_->GetHWND());
    olvex::test::Pump();
    window_.reset();
    CUpdateWnd::SetProgramExitForTesting(nullptr);
    os::SetUrlOpenerForTesting("");
  }

  static olvex::test::LocalBackend& Backend() { return olvex::test::SharedBackend(); }

  void SetOpenerExit(int code) {
    // The script appends its first argument as a line to "opened" and then exits with the given
    // code. Because it appends, a second opening would show as a second line, and a call that ends
    // in failure is logged as well.
    olvex::test::WriteFileBytes(opener_, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (dir_ / "opened") +
                                             "'\nexit " + std::to_string(code) + "\n");
    ::chmod(opener_.c_str(), 0700);
  }
  std::string Opened() const { return olvex::test::ReadFileBytes(dir_ / "opened"); }

  CUpdateWnd* Open(const std::string& installer, bool forced) {
    // Open writes the whole update record, so a test that wants another URL has to set it after
    // this call.
    Singleton<CGlobalData>::GetInstance()->m_updateInfo = UpdateInfo(0, "success", forced, InstallerUrl(installer), "1.0.7.0");
    window_ = std::make_unique<CUpdateWnd>();
    EXPECT_NE(window_->Create(0, u"", kStyle), 0u) << WideToUtf8(window_->GetSkinError());
    window_->ShowWindow(true, true);
    olvex::test::Pump();
    return window_.get();
  }
  CControlUI* Ctl(const char16_t* name) const { return window_->FindControl(name); }
  bool Shown(const char16_t* name) const { return Ctl(name) != nullptr && Ctl(name)->IsVisible(); }
  std::u16string Status() const { return Ctl(u"status.text")->GetText(); }
  // Downloading and Offered look at the same three rows and expect the opposite of each other.
  // With a mixture, such as the buttons still showing beside the progress bar, both are false, so
  // a half-made switch fails either check.
  bool Downloading() const { return !Shown(u"horz.button") && Shown(u"horz.progress") && Shown(u"horz.text"); }
  bool Offered() const { return Shown(u"horz.button") && !Shown(u"horz.progress") && !Shown(u"horz.text"); }

  std::string UpdatesDir() const { return dir_ / "cache/olvex_interact/obs-studio/updates"; }
  std::vector<std::string> UpdatesFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload a missing directory gives an empty list instead of an
    // exception, so tests can ask for no files whether or not the directory was ever made.
    for (const auto& e : std::filesystem::directory_iterator(UpdatesDir(), ec)) names.push_back(e.path().filename());
    return names;
  }
  std::string Genuine(const std::string& name) const {
    return olvex::test::ReadFileBytes(Backend().stateDir() + "/updates/" + name);
  }
  bool InstallerRequested(const std::string& name) const {
    for (const auto& r : Backend().Requests())
      if (r.path == InstallerPath(name)) return true;
    return false;
  }
  bool AwaitBox() {
    return PumpUntil([&] { return !boxes_.Calls().empty(); });
  }

  // The order matters: cache_ is built from dir_, and destruction runs backwards, so the window
  // goes first, then the environment is restored, and the directory is deleted last.
  olvex::test::TempDir dir_{"update"};
  olvex::test::ScopedEnv cache_{"XDG_CACHE_HOME", dir_ / "cache"};
  std::string opener_;
  std::vector<int> exits_;
  ScopedMessageBoxAnswers boxes_;
  std::unique_ptr<CUpdateWnd> window_;
};

TEST_F(UpdateWindow, AnOptionalUpdateIsDownloadedVerifiedOpenedAndTheProgramEnds) {
  // A download that the program's end cut short left its part behind.
  std::filesystem::create_directories(UpdatesDir());
  // The leftover must be cleared away by the new download: the list of files further down expects
  // the installer alone.
  ASSERT_TRUE(olvex::test::WriteFileBytes(UpdatesDir() + "/" + kInstaller + ".part-99-0", "cut short"));
  CUpdateWnd* w = Open(kInstaller, false);
  EXPECT_TRUE(Shown(u"cancel.btn"));
  EXPECT_TRUE(Offered());
  EXPECT_EQ(Status(), u"更新至:1.0.7.0版本");
  std::vector<std::u16string> atFinish;
  // The labels and the bar are copied inside the callback, so the check is of their state when the
  // download finished, not of whatever they show once PumpUntil returns.
  w->onDownloadFinished = [&] {
    atFinish = {Ctl(u"download.text")->GetText(), Ctl(u"total.text")->GetText(),
                Utf8ToWide(std::to_string(w->m_pProgress->GetValue()))};
  };
  ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
  EXPECT_TRUE(Downloading());
  EXPECT_EQ(Status(), u"正在下载更新1.0.7.0版本");
  ASSERT_TRUE(PumpUntil([&] { return !exits_.empty(); }));

  EXPECT_EQ(exits_, std::vector<int>{0});
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_EQ(atFinish, (std::vector<std::u16string>{u"2.6MB", u"/2.6MB", u"100"}));
  const std::string path = UpdatesDir() + "/" + kInstaller;
  EXPECT_EQ(WideToUtf8(Singleton<CGlobalData>::GetInstance()->m_strInstallerPath), path);
  EXPECT_EQ(Opened(), "file://" + path + "\n");  // the opener got the verified file, as one argument
  EXPECT_EQ(olvex::test::ReadFileBytes(path), Genuine(kInstaller));
  EXPECT_EQ(UpdatesFiles(), std::vector<std::string>{kInstaller});  // the signature is not kept
  struct stat st {};
  ASSERT_EQ(::stat(UpdatesDir().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. 0700 leaves the directory to its
  // owner.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);  // nobody writes the verified file any more
  bool sawInstaller = false, sawSignature = false;
  for (const auto& r : Backend().Requests()) {
    // A missing header counts as an empty one and so as not found. If the installer was requested
    // more than once, the last request decides.
    if (r.path == InstallerPath(kInstaller)) sawInstaller = r.Header("User-Agent").value_or("").find("olvex_meeting") != std::string::npos;
    if (r.path == InstallerPath(kInstaller) + ".sig") sawSignature = true;
  }
  EXPECT_TRUE(sawInstaller);
  EXPECT_TRUE(sawSignature);
}

TEST_F(UpdateWindow, CancelDuringAStalledDownloadReturnsWithinASecondAndLeavesNoFile) {
  ScriptedReply stalled;
  stalled.body = Genuine(kInstaller);
  stalled.headers = {{"Content-Type", "application/octet-stream"}};
  // The stall is far longer than the second allowed below, so a cancel that waited for the
  // transfer would be caught by the time measured.
  stalled.stallMs = 15000;
  Backend().Script("GET", InstallerPath(kInstaller), stalled);
  Open(kInstaller, false);
  ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
  ASSERT_TRUE(PumpUntil([&] { return InstallerRequested(kInstaller); }));
  olvex::test::PumpFor(300);  // the head has arrived, the body does not come
  // The handle is kept apart from window_ because the test asks about it after the window has
  // closed.
  const HWND hwnd = window_->GetHWND();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(olvex::test::Click(Ctl(u"close.btn")));  // the buttons' row is hidden while downloading
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(took.count(), 1000);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  EXPECT_TRUE(exits_.empty());
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_EQ(Opened(), "");
  EXPECT_TRUE(UpdatesFiles().empty());
}

TEST_F(UpdateWindow, AForcedUpdateOffersOnlyUpdatingOrQuitting) {
  for (const bool downloading : {false, true}) {
    SCOPED_TRACE(downloading ? "during the download" : "before the download");
    // One fixture serves both rounds, so the exit code recorded in the first must not satisfy the
    // second.
    exits_.clear();
    ScriptedReply stalled;
    stalled.body = Genuine(kInstaller);
    stalled.stallMs = 15000;
    Backend().Script("GET", InstallerPath(kInstaller), stalled);
    Backend().ClearRequests();
    Open(kInstaller, true);
    EXPECT_FALSE(Shown(u"cancel.btn"));
    EXPECT_TRUE(Shown(u"update.btn"));
    if (downloading) {
      ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
      ASSERT_TRUE(PumpUntil([&] { return InstallerRequested(kInstaller); }));
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(olvex::test::Click(Ctl(u"close.btn")));
    // Nothing is pumped between the click and this check, so the exit has to be asked for while
    // the click is being handled.
    EXPECT_EQ(exits_, std::vector<int>{0});
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(), 1000);
    EXPECT_EQ(Opened(), "");
    // The seam records the code and returns, where the real program would have ended. The window
    // is therefore taken down by hand before the next round.
    DestroyWindow(window_->GetHWND());
    olvex::test::Pump();
    window_.reset();  // stops the thread within a second
    Backend().Reset();
  }
}

TEST_F(UpdateWindow, ACutOffBodyTellsTheUserAndTheUpdateButtonTriesAgain) {
  ScriptedReply cut;
  cut.body = Genuine(kInstaller);
  // The connection ends after 1500000 bytes, short of the full body, so the part received must be
  // dropped and not checked as an installer.
  cut.cutOffAfter = 1500000;
  Backend().Script("GET", InstallerPath(kInstaller), cut);
  Open(kInstaller, true);
  ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
  ASSERT_TRUE(AwaitBox());
  EXPECT_EQ(boxes_.Calls()[0].text, kDownloadFailed);
  EXPECT_EQ(boxes_.Calls()[0].caption, u"提示");
  EXPECT_TRUE(Offered());
  EXPECT_FALSE(Shown(u"cancel.btn"));  // still forced: update or quit
  EXPECT_TRUE(UpdatesFiles().empty());
  EXPECT_TRUE(exits_.empty());

  // The scripted reply was used up by the first request. This one gets the genuine file, and the
  // count of boxes below stays at 1.
  ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
  ASSERT_TRUE(PumpUntil([&] { return !exits_.empty(); }));
  EXPECT_EQ(exits_, std::vector<int>{0});
  EXPECT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(Opened(), "file://" + UpdatesDir() + "/" + kInstaller + "\n");
}

TEST_F(UpdateWindow, FailedDownloadsTellTheUserAndKeepTheUpdateButton) {
  struct Case {
    const char* what;
    std::string url;
    std::function<void()> script;
  };
  const std::string path = InstallerPath(kInstaller);
  const std::vector<Case> cases = {
      {"404", InstallerUrl("missing.run"), [] {}},
      {"no Content-Length (chunked)", InstallerUrl(kInstaller), [&] {
         ScriptedReply chunked;
         // 200000 bytes in chunks of 65536 make three full chunks and one of 3392. The body
         // arrives whole; it is the missing length that makes the download fail.
         chunked.body = std::string(200000, 'x');
         chunked.chunked = true;
         chunked.chunkSize = 65536;
         Backend().Script("GET", path, chunked);
       }},
      {"401: no credentials dialog", InstallerUrl(kInstaller), [&] {
         ScriptedReply auth;
         auth.status = 401;
         auth.body = "denied";
         auth.headers = {{"WWW-Authenticate", "Basic realm=\"x\""}};
         Backend().Script("GET", path, auth);
       }},
      {"407", InstallerUrl(kInstaller), [&] { Backend().Script("GET", path, ScriptedReply::Json(407, "{}")); }},
      {"500", InstallerUrl(kInstaller), [&] { Backend().Script("GET", path, ScriptedReply::Json(500, "{}")); }},
      {"connection reset", InstallerUrl(kInstaller), [&] {
         ScriptedReply reset;
         reset.reset = true;
         Backend().Script("GET", path, reset);
       }},
      {"not a web address", "ftp://downloads.olvex.example/updates/x.run", [] {}},
      {"no object name", "https://downloads.olvex.example", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Backend().Reset();
    c.script();
    boxes_.Clear();
    std::string url = c.url;
    Singleton<CGlobalData>::GetInstance()->m_updateInfo.url = url;
    // One window goes through all the cases, which also shows that a failure leaves it fit for
    // another try.
    if (!window_) Open(kInstaller, false);
    // On the first pass Open has just replaced the URL with the genuine one, so the case's own is
    // put back. The window takes the URL at the click, which is why later cases need no new
    // window.
    Singleton<CGlobalData>::GetInstance()->m_updateInfo.url = url;
    ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
    ASSERT_TRUE(AwaitBox());
    EXPECT_EQ(boxes_.Calls()[0].text, kDownloadFailed);
    EXPECT_TRUE(Offered());
    EXPECT_TRUE(Shown(u"cancel.btn"));
    EXPECT_TRUE(UpdatesFiles().empty());
    EXPECT_TRUE(exits_.empty());
    EXPECT_EQ(Opened(), "");
  }
}

TEST_F(UpdateWindow, AnInstallerThatFailsItsCheckIsRefusedAndDeleted) {
  struct Case {
    const char* installer;
    int openerExit;
    bool fileKept;
  };
  const Case cases[] = {
      {"olvex-setup-tampered.run", 0, false},  // one byte changed, the genuine signature
      {"olvex-setup-foreign.run", 0, false},   // a valid signature by another key
      {"olvex-setup-unsigned.run", 0, false},  // no signature at all
      {kInstaller, 3, true},                   // verified, but nothing could open it
  };
  // The three refused installers download without trouble and fail at the signature, so their file
  // must go. In the last row the file is verified and the opener exits with 3: the user sees the
  // same text, but the file stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installer);
    boxes_.Clear();
    SetOpenerExit(c.openerExit);
    std::filesystem::remove(dir_ / "opened");
    Open(c.installer, false);
    const HWND hwnd = window_->GetHWND();
    ASSERT_TRUE(olvex::test::Click(Ctl(u"update.btn")));
    ASSERT_TRUE(AwaitBox());
    EXPECT_EQ(boxes_.Calls()[0].text, kInstallFailed);
    EXPECT_EQ(boxes_.Calls()[0].caption, u"提示");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));  // closed: the login window goes on
    EXPECT_TRUE(exits_.empty());
    EXPECT_EQ(UpdatesFiles(), c.fileKept ? std::vector<std::string>{c.installer} : std::vector<std::string>{});
    // The failing opener logs its argument before it exits, so an empty log is expected just for
    // the rows where it must not run.
    if (c.openerExit == 0) {
      EXPECT_EQ(Opened(), "");
    }
    window_.reset();
    // Clears the kept installer too, so that the next case's list of files holds nothing from this
    // one.
    std::filesystem::remove_all(UpdatesDir());
  }
}

TEST_F(UpdateWindow, TheLoginWindowRunsItModallyAndGoesOnWhenItCloses) {
  Singleton<CGlobalData>::GetInstance()->m_updateInfo = UpdateInfo(0, "success", false, InstallerUrl(kInstaller), "1.0.7.0");
  // The owner borrows the update window's skin but has a class name of its own, so the search for
  // UpdateWnd cannot find it by mistake.
  olvex::test::RecordingWindow owner(u"update_wnd.xml", u"OwnerWnd");
  ASSERT_NE(owner.Create(0, u"", kStyle), 0u);
  HWND seenOwner = 0;
  int ticksShown = 0;
  QTimer poll;
  // OfferUpdate does not return until the window closes, so the test has to act from a timer that
  // fires inside the modal loop. The first tick that sees the window visible just counts; the
  // second notes the owner and posts the close. Without that post the call below would not come
  // back.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const HWND update = FindWindowByClass(u"UpdateWnd");
    if (update == 0 || !IsWindowVisible(update) || ++ticksShown < 2) return;  // the modal loop runs
    seenOwner = GetOwnerWindow(update);
    PostMessage(update, WM_CLOSE);
  });
  poll.start(20);
  lobby::OfferUpdate(owner.GetHWND());
  poll.stop();
  EXPECT_EQ(seenOwner, owner.GetHWND());
  EXPECT_EQ(FindWindowByClass(u"UpdateWnd"), 0u);
  EXPECT_TRUE(exits_.empty());
  DestroyWindow(owner.GetHWND());
}

}  // namespace

namespace {

// The real end of the program, in a child process of its own (gtest re-runs this test there):
// no seam, std::_Exit(0) once the verified installer is opened, and at once when a forced
// update is closed during its download. The child's files go to the test's private home.
void RunUpdateToItsEnd(bool forced) {
  olvex::test::LocalBackend& backend = olvex::test::SharedBackend();
  olvex::test::SetUpToolkit();
  CHttpUtil::GlobalInit();
  const std::string home = std::getenv("HOME");
  // Set before the window exists, so that the download lands under the child's home and not in a
  // cache directory inherited from the parent.
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  const std::string opener = home + "/opener-true.sh";
  olvex::test::WriteFileBytes(opener, "#!/bin/sh\nexit 0\n");
  ::chmod(opener.c_str(), 0700);
  os::SetUrlOpenerForTesting(opener);
  if (forced) {
    ScriptedReply stalled;
    stalled.body = "held back";
    // The download cannot finish before the close button is clicked, so an exit with 0 in this run
    // comes from the close and not from an opened installer.
    stalled.stallMs = 15000;
    backend.Script("GET", InstallerPath(kInstaller), stalled);
  }
  Singleton<CGlobalData>::GetInstance()->m_updateInfo = UpdateInfo(0, "success", forced, InstallerUrl(kInstaller), "1.0.7.0");
  ScopedMessageBoxAnswers boxes;
  CUpdateWnd window;
  window.Create(0, u"", kStyle);
  window.ShowWindow(true, true);
  olvex::test::Pump();
  olvex::test::Click(window.FindControl(u"update.btn"));
  if (forced) {
    // The hidden button row shows that the download state has been entered. Closing earlier would
    // test a forced close before the download instead.
    PumpUntil([&] { return !window.FindControl(u"horz.button")->IsVisible(); });
    olvex::test::PumpFor(300);
    olvex::test::Click(window.FindControl(u"close.btn"));
  }
  // The condition is never true, so this runs the event loop for up to 20 seconds. When all goes
  // well the process ends inside it.
  PumpUntil([] { return false; }, 20000);
  // Any code but 0 would do here, since the parent accepts nothing else.
  std::exit(3);  // the update did not end the program
}

TEST(UpdateProgramEnd, TheVerifiedInstallerOpenedOrAForcedCloseEndsTheProgramWithZero) {
  // The threadsafe style starts the test binary afresh for the child. A plain fork would carry
  // over just the calling thread, while Qt and the back end may have others running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunUpdateToItsEnd(false), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RunUpdateToItsEnd(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
