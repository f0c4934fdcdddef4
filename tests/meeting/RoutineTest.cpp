// The meeting driver against the meeting SDK stand-in, on the offscreen platform: the host's and
// the guest's road into a class and out again, the waiting login and join, the failures with
// their boxes, the first-run settings, and the calls made on the SDK in order. The windows
// around a class are stood for by a recording lobby with a window of its own for the login
// window and the class list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/TextUtil.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "chat/TIM.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "meeting/OverlayLayout.h"
#include "meeting/Routine.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowHook.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using namespace platform;
using olvex::test::Pump;
using olvex::test::PumpFor;
using olvex::test::PumpUntil;
using olvex::test::RecordingWindow;

// A class of the stand-in's default directory (the local back end's sample classes).
constexpr uint64_t kClassNumber = 8123456703u;
constexpr const char16_t* kClassAccount = u"class3003@meeting.olvex.example";
constexpr const char16_t* kClassPassword = u"Mtg#3003";

// The lobby as the driver sees it, recording what it is asked.
class RecordingLobby : public IMeetingLobby {
 public:
  RecordingLobby(HWND login, HWND list) : login_(login), list_(list) {}
  HWND LoginWindow() override { return login_; }
  HWND ClassListWindow() override { return list_; }
  void HideLoadingOverlays() override { calls.push_back("HideLoadingOverlays"); }
  void ShowBackLoading() override { calls.push_back("ShowBackLoading"); }
  void ReloadAndShowClassList() override { calls.push_back("ReloadAndShowClassList"); }
  void ShowClassList() override { calls.push_back("ShowClassList"); }
  void HideClassList() override { calls.push_back("HideClassList"); }
  bool GuestWindowExists() override { return guestWindow; }
  void EnableGuestJoin(bool enable) override { calls.push_back(enable ? "EnableGuestJoin" : "DisableGuestJoin"); }
  void HideGuestWindow() override { calls.push_back("HideGuestWindow"); }
  bool GuestChoseCamera() override { return camera; }

  bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

  std::vector<std::string> calls;
  bool guestWindow = false;
  bool camera = false;

 private:
  HWND login_, list_;
};

int g_endedWith = -1;

class RoutineTest : public olvex::test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Each test is a first run: no first-run mark in the user's settings.
    std::remove(WideToUtf8(CIniFile(u"appconfig.ini").Path()).c_str());
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
    g_endedWith = -1;
    CRoutine::s_endProcess = [](int code) { g_endedWith = code; };
    ASSERT_NE(login_.Create(0, u"", WS_POPUP), 0u);
    ASSERT_NE(list_.Create(0, u"", WS_POPUP), 0u);
    // The class list logs the meeting account out when the driver asks it to.
    list_.onMessage = [](Message& m) {
      if (m.id == WM_SDK_LOGOUT) Singleton<CRoutine>::GetInstance()->m_pAuthService->Logout();
    };
    auto lobby = std::make_unique<RecordingLobby>(login_.GetHWND(), list_.GetHWND());
    lobby_ = lobby.get();
    Singleton<CRoutine>::GetInstance()->SetLobby(std::move(lobby));
  }

  void TearDown() override {
    Singleton<CRoutine>::DestroyInstance();
    zhumu_standin::Reset();
    Pump();
    meeting_test::DestroyOverlays();
    Singleton<CTim>::DestroyInstance();
    Singleton<CGlobalData>::DestroyInstance();
    ResetMeetingWindowsForTesting();
    os::SetMeetingMark(0);
    if (IsWindow(login_.GetHWND())) DestroyWindow(login_.GetHWND());
    if (IsWindow(list_.GetHWND())) DestroyWindow(list_.GetHWND());
    Pump();
    ToolkitTest::TearDown();
  }

  template <class T>
  static HWND Window() {
    return meeting_test::WindowOf<T>();
  }
  static CRoutine* Routine() { return Singleton<CRoutine>::GetInstance(); }
  static bool InMeeting() { return IsWindow(g_hZhuMuWnd) && Window<CLiveMsgControlWnd>() != 0; }
  static std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const auto& c : zhumu_standin::RecordedCalls()) names.push_back(c.name);
    return names;
  }
  static size_t CountOf(const std::string& name) {
    const auto names = CallNames();
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
  }
  // The meeting's main window goes as its leave button would make it go.
  static void Leave() { PostMessage(g_hZhuMuWnd, WM_CLOSE); }

  // The host's road up to the meeting: the class list's login, before the SDK authenticated.
  void EnterAsHost() {
    Singleton<CTim>::GetInstance()->Init();  // as the login window's InitMeetingAndIm leaves it
    Singleton<CGlobalData>::GetInstance()->m_strNickName = u"李老师";
    Singleton<CGlobalData>::GetInstance()->m_strImGroupId = "200000000000003003";
    Routine()->m_nJoinMeetingNumber = kClassNumber;
    EXPECT_FALSE(Routine()->Login(kClassAccount, kClassPassword));
    ASSERT_TRUE(PumpUntil(InMeeting));
  }

  RecordingWindow login_{u"join_loading_wnd.xml", u"StartWnd"};
  RecordingWindow list_{u"back_loading_wnd.xml", u"MeetingListWnd"};
  RecordingLobby* lobby_ = nullptr;
  ScopedMessageBoxAnswers boxes_;
};

TEST_F(RoutineTest, HostEntersFollowsAndLeavesTheClass) {
  EnterAsHost();
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  EXPECT_TRUE(g->m_bSdkLogin);
  EXPECT_TRUE(boxes_.Calls().empty());
  // The overlays over the meeting window, the go-live window in its toolbar, the chat started.
  EXPECT_EQ(GetOwnerWindow(Window<CLiveMsgWnd>()), g_hZhuMuWnd);
  EXPECT_EQ(GetOwnerWindow(Window<CLiveMsgControlWnd>()), g_hZhuMuWnd);
  EXPECT_EQ(GetOwnerWindow(Window<CLiveStatusWnd>()), g_hZhuMuWnd);
  EXPECT_TRUE(IsWindowVisible(Window<CLiveMsgWnd>()));
  EXPECT_TRUE(IsWindowVisible(Window<CLiveMsgControlWnd>()));
  EXPECT_FALSE(IsWindowVisible(Window<CLiveStatusWnd>()));
  ASSERT_NE(g_hMeetingToolbarWnd, 0u);
  EXPECT_EQ(GetOwnerWindow(Window<CLivePlatform>()), g_hMeetingToolbarWnd);
  EXPECT_NE(g->m_strIpcAddr.find("/olvex_obs_"), std::string::npos);
  EXPECT_TRUE(PumpUntil([] { return Singleton<CLiveMsgWnd>::Peek()->HistoryRequestsForTesting() == 1; }));
  EXPECT_TRUE(lobby_->Saw("HideClassList"));
  EXPECT_EQ(os::ReadMeetingMark(), login_.GetHWND());
  EXPECT_EQ(Singleton<CTim>::Peek()->GroupId(), "200000000000003003");
  EXPECT_TRUE(Singleton<CTim>::Peek()->InClass());  // logged in for the class

  // The overlays follow the meeting window; the login window's timer keeps them there.
  MoveWindow(g_hZhuMuWnd, 150, 90, 900, 640, true);
  auto laid = [] {
    RECT m, bar;
    GetWindowRect(g_hZhuMuWnd, m);
    GetWindowRect(Window<CLiveMsgControlWnd>(), bar);
    return bar.left == m.left + 8;
  };
  ASSERT_TRUE(PumpUntil(laid));
  ASSERT_TRUE(PumpUntil([&] { return std::count(login_.timerTicks.begin(), login_.timerTicks.end(), 4u) > 0; }, 3000));
  ShowWindow(g_hZhuMuWnd, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([] { return !IsWindowVisible(Window<CLiveMsgControlWnd>()); }));
  ShowWindow(g_hZhuMuWnd, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Window<CLiveMsgControlWnd>()); }));

  // Leaving: the class list back with its back overlay, the account logged out, the chat ended.
  lobby_->calls.clear();
  Leave();
  ASSERT_TRUE(PumpUntil([&] { return !g->m_bSdkLogin; }));
  EXPECT_EQ(g_hZhuMuWnd, 0u);
  EXPECT_TRUE(lobby_->Saw("ReloadAndShowClassList"));
  EXPECT_TRUE(lobby_->Saw("ShowBackLoading"));
  EXPECT_EQ(std::count(list_.custom.begin(), list_.custom.end(), WM_SDK_LOGOUT), 1);
  EXPECT_EQ(Singleton<CLiveMsgWnd>::Peek(), nullptr);  // the host's pane is deleted
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
  EXPECT_EQ(CountOf("auth.5"), 1u);
  EXPECT_FALSE(Singleton<CTim>::Peek()->InClass());  // receiving stopped with the class
  // The layout timer stops with the meeting.
  login_.timerTicks.clear();
  PumpFor(1300);
  EXPECT_EQ(std::count(login_.timerTicks.begin(), login_.timerTicks.end(), 4u), 0);
}

TEST_F(RoutineTest, GuestEntersWithoutGoLiveAndLeavesWithoutLogout) {
  lobby_->guestWindow = true;
  EXPECT_FALSE(Routine()->JoinMeeting(kClassNumber, u"王同学"));
  // Waiting for the authentication, the guest's join button is off.
  EXPECT_EQ(lobby_->calls.front(), "DisableGuestJoin");
  ASSERT_TRUE(PumpUntil(InMeeting));
  EXPECT_FALSE(Singleton<CGlobalData>::GetInstance()->m_bSdkLogin);
  EXPECT_EQ(Singleton<CLivePlatform>::Peek(), nullptr);
  EXPECT_TRUE(lobby_->Saw("EnableGuestJoin"));
  EXPECT_TRUE(lobby_->Saw("HideGuestWindow"));
  EXPECT_EQ(os::ReadMeetingMark(), login_.GetHWND());
  // Video off: the guest did not choose the camera.
  const auto calls = zhumu_standin::RecordedCallTexts();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "settings4.10(1)"), calls.end()) << ::testing::PrintToString(calls);

  lobby_->calls.clear();
  Leave();
  ASSERT_TRUE(PumpUntil([] { return g_hZhuMuWnd == 0; }));
  EXPECT_TRUE(lobby_->Saw("ReloadAndShowClassList"));
  EXPECT_TRUE(lobby_->Saw("EnableGuestJoin"));
  EXPECT_FALSE(lobby_->Saw("ShowBackLoading"));
  Pump();
  EXPECT_TRUE(list_.custom.empty());        // no logout message
  EXPECT_NE(Singleton<CLiveMsgWnd>::Peek(), nullptr);  // the guest's pane object stays
  EXPECT_EQ(CountOf("auth.5"), 0u);
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
}

TEST_F(RoutineTest, StatusThreeTwiceLaysTheOverlaysOnceAndAsksForTheHistoryAgain) {
  EnterAsHost();
  const HWND pane = Window<CLiveMsgWnd>(), bar = Window<CLiveMsgControlWnd>(), live = Window<CLivePlatform>();
  const std::string ipc = Singleton<CGlobalData>::GetInstance()->m_strIpcAddr;
  os::SetMeetingMark(0);
  zhumu_standin::PostStatusEvent(3, 0);
  ASSERT_TRUE(PumpUntil([] { return Singleton<CLiveMsgWnd>::Peek()->HistoryRequestsForTesting() == 2; }));
  EXPECT_EQ(Window<CLiveMsgWnd>(), pane);
  EXPECT_EQ(Window<CLiveMsgControlWnd>(), bar);
  EXPECT_EQ(Window<CLivePlatform>(), live);
  EXPECT_EQ(Singleton<CGlobalData>::GetInstance()->m_strIpcAddr, ipc);
  EXPECT_EQ(os::ReadMeetingMark(), login_.GetHWND());
}

// Each show of an overlay, named with where it came up: over the meeting window or not.
class OverlayShowWatch {
 public:
  OverlayShowWatch() : hook_(InstallWindowHook([this](const HookMessage& m) { OnReport(m); })) {}
  ~OverlayShowWatch() { RemoveWindowHook(hook_); }
  std::vector<std::string> shows;

 private:
  void OnReport(const HookMessage& m) {
    if (m.message != WM_SHOWWINDOW || m.wParam == 0) return;
    const std::u16string cls = GetClassName(m.hwnd);
    // The meeting window opens away from the place the overlays are made at, as on a real
    // screen (the middle of the small offscreen one covers that place).
    if (cls == u"ZPContentViewWndClass") {
      MoveWindow(m.hwnd, 200, 150, 960, 640, true);
      return;
    }
    if (cls != u"LiveMsgWnd" && cls != u"LiveMsgControlWnd" && cls != u"LiveStatusWnd") return;
    RECT o{}, meeting{};
    GetWindowRect(m.hwnd, o);
    const bool over = IsWindow(g_hZhuMuWnd) && GetWindowRect(g_hZhuMuWnd, meeting) && meeting.left <= o.left &&
                      o.right <= meeting.right && meeting.top <= o.top && o.bottom <= meeting.bottom;
    auto text = [](const RECT& r) {
      return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
             std::to_string(r.bottom);
    };
    shows.push_back(WideToUtf8(cls) + (over ? " over the meeting window"
                                            : " at " + text(o) + ", the meeting window at " + text(meeting)));
  }
  int hook_;
};

TEST_F(RoutineTest, OverlaysComeUpOverTheMeetingWindowBeforeTheLayoutTimer) {
  OverlayShowWatch watch;
  EnterAsHost();
  // Live at once: the badge's first show, too, is where the layout puts it.
  PostRecord(Window<CLivePlatform>(), WM_OBS_EVENT, std::make_unique<std::string>("live_start"));
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(Window<CLiveStatusWnd>()); }));
  EXPECT_EQ(watch.shows, (std::vector<std::string>{"LiveMsgWnd over the meeting window",
                                                   "LiveMsgControlWnd over the meeting window",
                                                   "LiveStatusWnd over the meeting window"}));
}

TEST_F(RoutineTest, FailedEntryOfTheHostLogsOutWithoutTheMark) {
  EnterAsHost();
  Leave();
  ASSERT_TRUE(PumpUntil([] { return !Singleton<CGlobalData>::GetInstance()->m_bSdkLogin; }));
  // A second class whose entry the SDK reports as failed (status 3, result 1).
  boxes_.Clear();
  Singleton<CGlobalData>::GetInstance()->m_bSdkLogin = true;
  zhumu_standin::PostStatusEvent(3, 1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.Calls().empty(); }));
  EXPECT_EQ(boxes_.Calls()[0].text, u"进入Tovana失败");
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
  ASSERT_TRUE(PumpUntil([] { return !Singleton<CGlobalData>::GetInstance()->m_bSdkLogin; }));
}

TEST_F(RoutineTest, LoginBeforeAuthenticationIsSentOnceAfterIt) {
  EXPECT_FALSE(Routine()->Login(kClassAccount, kClassPassword));
  EXPECT_TRUE(Routine()->m_bPendingLogin);
  EXPECT_EQ(CountOf("auth.4"), 0u);
  ASSERT_TRUE(PumpUntil([] { return CountOf("auth.4") == 1; }));
  EXPECT_FALSE(Routine()->m_bPendingLogin);
  PumpFor(200);
  EXPECT_EQ(CountOf("auth.4"), 1u);
  EXPECT_EQ(CountOf("auth.1"), 1u);
}

TEST_F(RoutineTest, RefusedAuthenticationShowsItsBoxAndEndsTheProgramWithZero) {
  zhumu_standin::InjectAuthResult(1);
  EXPECT_TRUE(Routine()->InitSDK());
  ASSERT_TRUE(PumpUntil([] { return g_endedWith != -1; }));
  EXPECT_EQ(g_endedWith, 0);
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].text, u"身份验证失败");
  EXPECT_EQ(boxes_.Calls()[0].caption, u"提示");
  EXPECT_EQ(boxes_.Calls()[0].owner, login_.GetHWND());
}

TEST_F(RoutineTest, InitFailureShowsItsTextWithTheCode) {
  for (int code : {16, 17, 18, 3}) {
    zhumu_standin::InjectInitCode(code);
    EXPECT_FALSE(Routine()->InitSDK());
  }
  ASSERT_EQ(boxes_.Calls().size(), 4u);
  EXPECT_EQ(boxes_.Calls()[0].text, u"未发现音频设备，请您检查重试 (16)");
  EXPECT_EQ(boxes_.Calls()[1].text, u"未发现视频设备，请您检查重试 (17)");
  EXPECT_EQ(boxes_.Calls()[2].text, u"操作频繁，请稍后重试 (18)");
  EXPECT_EQ(boxes_.Calls()[3].text, u"请检查网络环境或本机设置信息 (3)");
  EXPECT_EQ(Routine()->m_pAuthService, nullptr);
}

TEST_F(RoutineTest, UnknownNumberShowsTheEndedOrMissingBox) {
  lobby_->guestWindow = true;
  Routine()->JoinMeeting(1234567890u, u"王同学");
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.Calls().empty(); }));
  EXPECT_EQ(boxes_.Calls()[0].text, u"本场会议已结束或会议号不存在，请检查后重试");
  EXPECT_EQ(boxes_.Calls()[0].caption, u"加入失败");
  EXPECT_EQ(boxes_.Calls()[0].owner, list_.GetHWND());
  EXPECT_EQ(lobby_->calls.back(), "HideLoadingOverlays");
  EXPECT_TRUE(lobby_->Saw("EnableGuestJoin"));
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
}

TEST_F(RoutineTest, RefusedHostJoinLogsTheAccountOutAndSetsNoMark) {
  zhumu_standin::InjectJoinCode(5);
  Routine()->m_nJoinMeetingNumber = kClassNumber;
  Routine()->Login(kClassAccount, kClassPassword);
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.Calls().empty(); }));
  EXPECT_EQ(boxes_.Calls()[0].text, u"进入Tovana失败");
  EXPECT_TRUE(lobby_->Saw("HideLoadingOverlays"));
  ASSERT_TRUE(PumpUntil([] { return CountOf("auth.5") == 1; }));
  ASSERT_TRUE(PumpUntil([] { return !Singleton<CGlobalData>::GetInstance()->m_bSdkLogin; }));
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
}

TEST_F(RoutineTest, LoginRefusedShowsTheEnterFailure) {
  zhumu_standin::InjectLoginStatus(3);
  Routine()->Login(kClassAccount, u"wrong");
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.Calls().empty(); }));
  EXPECT_EQ(boxes_.Calls()[0].text, u"进入Tovana失败");
  EXPECT_TRUE(lobby_->Saw("HideLoadingOverlays"));
  EXPECT_FALSE(Singleton<CGlobalData>::GetInstance()->m_bSdkLogin);
}

// The settings the driver makes, by the first-run mark in the user's "appconfig.ini".
TEST_F(RoutineTest, FirstRunDefaultsFollowTheMark) {
  struct Case {
    const char16_t* stored;  // nullptr: no key
    bool applied;
  } const cases[] = {{nullptr, true}, {u"", true}, {u"false", true}, {u"False", false}, {u"true", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored != nullptr ? WideToUtf8(c.stored) : "missing");
    CIniFile ini(u"appconfig.ini");
    ini.SetSection(u"setting");
    std::remove(WideToUtf8(ini.Path()).c_str());
    if (c.stored != nullptr) {
      ASSERT_TRUE(ini.WriteString(u"app.conf.defaultsetting", c.stored));
    }
    Singleton<CRoutine>::DestroyInstance();
    zhumu_standin::Reset();
    Routine();
    ASSERT_TRUE(Routine()->InitSDK());
    ASSERT_TRUE(PumpUntil([] { return CountOf("settings2.10") >= 1; }));
    const auto calls = zhumu_standin::RecordedCallTexts();
    auto has = [&](const std::string& t) { return std::find(calls.begin(), calls.end(), t) != calls.end(); };
    EXPECT_TRUE(has("settings8.0(1)")) << ::testing::PrintToString(calls);
    EXPECT_EQ(has("settings7.0(1)"), c.applied) << ::testing::PrintToString(calls);
    EXPECT_EQ(CountOf("settings5.0"), c.applied ? 1u : 0u);
    EXPECT_EQ(ini.ReadString(u"app.conf.defaultsetting"), c.applied ? u"true" : std::u16string(c.stored));
  }
}

}  // namespace

namespace {

// Every call of the host's road up to the join, in the order the driver makes them: the SDK's
// set-up and authentication, the settings of every authentication with the first-run defaults,
// the settings of each authentication, the waiting login, and the account's join.
TEST_F(RoutineTest, HostRoadMakesItsCallsInOrder) {
  Routine()->m_nJoinMeetingNumber = kClassNumber;
  Singleton<CGlobalData>::GetInstance()->m_strNickName = u"李老师";
  Routine()->Login(kClassAccount, kClassPassword);
  ASSERT_TRUE(PumpUntil([] { return CountOf("meeting.2") == 1; }));
  const std::vector<std::string> expected = {
      "Zhumu_InitSDK", "Zhumu_CreateAuthService", "auth.0", "auth.1",
      // onAuthResult: the settings of every authentication, then the first run's
      "Zhumu_CreateSettingService", "setting.8", "settings8.0", "settings8.2",
      "setting.2", "settings2.0", "settings2.6", "settings2.8", "settings2.4", "settings2.17", "settings2.10",
      "setting.4", "settings4.6", "settings4.16", "settings4.8", "settings4.20", "settings4.10",
      "setting.3", "settings3.4", "settings3.12", "setting.7", "settings7.0", "setting.5", "settings5.0",
      "setting.2", "settings2.0", "settings2.10",
      // the waiting login, then on status 2 the account's join
      "auth.4", "Zhumu_CreateMeetingService", "meeting.0", "meeting.20", "recording.0", "meeting.13", "controller.9",
      "meeting.2"};
  EXPECT_EQ(CallNames(), expected) << ::testing::PrintToString(zhumu_standin::RecordedCallTexts());
  const auto texts = zhumu_standin::RecordedCallTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "meeting.2(100,8123456703,李老师)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "settings8.2(1,1,1,1,1,0,1,0,1)"), texts.end())
      << ::testing::PrintToString(texts);
}

}  // namespace
