// The meeting SDK stand-in: what each call answers, which events follow (always later, on the
// UI thread), and what the call log holds.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "app/TextUtil.h"
#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowTypes.h"
#include "sdk/meeting/MeetingSession.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "sdk/meeting/ZhumuSDK.h"
#include "tests/support/EventPump.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using olvex::test::Pump;
using olvex::test::PumpUntil;

// What the events brought, in order.
struct EventLog : ZhumuSDK::IAuthServiceEvent, ZhumuSDK::IMeetingServiceEvent,
                  ZhumuSDK::IMeetingRecordingCtrlEvent {
  // Each event becomes one short text, such as "status 6 8" for status 6 with result 8, so that a
  // test can compare order and values in one step. The second login argument is left out.
  std::vector<std::string> events;
  void onAuthResult(int r) override { events.push_back("auth " + std::to_string(r)); }
  void onLoginResult(int s, int) override { events.push_back("login " + std::to_string(s)); }
  void onLogout() override { events.push_back("logout"); }
  void onMeetingStatusChanged(int s, int r) override {
    events.push_back("status " + std::to_string(s) + " " + std::to_string(r));
  }
  void onRecordingFlagChanged(int v) override { events.push_back("recording " + std::to_string(v)); }
};

class MeetingSdkTest : public olvex::test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    zhumu_standin::Reset();
    key_ = Utf8ToWide(BuildSettings::Get().sdkKey);
    secret_ = Utf8ToWide(BuildSettings::Get().sdkSecret);
  }
  void TearDown() override {
    // Services go before the SDK they came from. The last reset removes injected answers, so they
    // can't reach the next test.
    if (meeting_) Zhumu_DestroyMeetingService(meeting_);
    if (auth_) Zhumu_DestroyAuthService(auth_);
    Zhumu_CleanUPSDK();
    zhumu_standin::Reset();
    ToolkitTest::TearDown();
  }

  // Hands back the code instead of asserting, because some tests expect the initialisation to
  // fail.
  int Init() {
    MeetingSdkInitRecord init;
    init.brandingName = u"Olvex";
    return Zhumu_InitSDK(&init);
  }
  // Initialised, authenticated with the build's key and secret.
  void Authenticate() {
    ASSERT_EQ(Init(), 0);
    ASSERT_EQ(Zhumu_CreateAuthService(&auth_), 0);
    ASSERT_EQ(auth_->SetEvent(&log_), 0);
    MeetingSdkAuthRecord rec{key_.c_str(), secret_.c_str()};
    // The 0 says only that the request was taken. The verdict arrives as an event once the loop is
    // pumped.
    ASSERT_EQ(auth_->SDKAuth(&rec), 0);
    ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
    // This "auth 0" stays in log_, so tests that look at later events clear the log first.
    ASSERT_EQ(log_.events.back(), "auth 0");
  }

  // Members rather than locals, since the records passed to the SDK carry bare pointers into these
  // strings.
  std::u16string key_, secret_;
  ZhumuSDK::IAuthService* auth_ = nullptr;
  ZhumuSDK::IMeetingService* meeting_ = nullptr;
  EventLog log_;
};

TEST_F(MeetingSdkTest, ServicesNeedTheInitialisation) {
  // An invalid non-null start value, never dereferenced, shows that a failed call writes null into
  // the pointer.
  ZhumuSDK::IAuthService* auth = reinterpret_cast<ZhumuSDK::IAuthService*>(1);
  EXPECT_NE(Zhumu_CreateAuthService(&auth), 0);
  EXPECT_EQ(auth, nullptr);
  zhumu_standin::InjectInitCode(17);
  EXPECT_EQ(Init(), 17);
  // The failed initialisation with 17 counts as none, so no service can be created yet.
  EXPECT_NE(Zhumu_CreateAuthService(&auth), 0);
  zhumu_standin::InjectInitCode(std::nullopt);
  EXPECT_EQ(Init(), 0);
  ASSERT_EQ(Zhumu_CreateAuthService(&auth_), 0);
  EXPECT_NE(auth_, nullptr);
}

TEST_F(MeetingSdkTest, AuthenticationAcceptsOnlyTheBuildsKeyAndSecretAndAnswersLater) {
  ASSERT_EQ(Init(), 0);
  ASSERT_EQ(Zhumu_CreateAuthService(&auth_), 0);
  auth_->SetEvent(&log_);
  // The right secret with one letter added, so a comparison that stopped at the shorter length
  // would be caught. It serves as the wrong key too.
  std::u16string wrong = secret_ + u"x";
  struct Case { const char16_t* key; const char16_t* secret; const char* event; } cases[] = {
      {key_.c_str(), secret_.c_str(), "auth 0"},
      {key_.c_str(), wrong.c_str(), "auth 1"},
      {wrong.c_str(), secret_.c_str(), "auth 1"},
      {key_.c_str(), nullptr, "auth 1"},
  };
  for (const Case& c : cases) {
    log_.events.clear();
    MeetingSdkAuthRecord rec{c.key, c.secret};
    // Even a wrong pair or a null secret is accepted with 0; the refusal comes later as "auth 1".
    ASSERT_EQ(auth_->SDKAuth(&rec), 0);
    EXPECT_TRUE(log_.events.empty()) << "never inside the call";
    ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
    EXPECT_EQ(log_.events, std::vector<std::string>{c.event});
  }
  // The injected result replaces the verdict even for the right pair: 5 arrives as "auth 5".
  zhumu_standin::InjectAuthResult(5);
  log_.events.clear();
  MeetingSdkAuthRecord rec{key_.c_str(), secret_.c_str()};
  auth_->SDKAuth(&rec);
  ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
  EXPECT_EQ(log_.events.back(), "auth 5");
}

TEST_F(MeetingSdkTest, AccountLoginAgainstTheDirectoryAndLogout) {
  Authenticate();
  log_.events.clear();
  // An unknown account and a wrong password both give "login 3", so the event doesn't tell which
  // of the two was wrong.
  struct Case { const char16_t* user; const char16_t* password; const char* event; } cases[] = {
      {u"class3001@meeting.olvex.example", u"Mtg#3001", "login 2"},
      {u"class3001@meeting.olvex.example", u"Mtg#3002", "login 3"},
      {u"nobody@meeting.olvex.example", u"Mtg#3001", "login 3"},
  };
  for (const Case& c : cases) {
    // Without this, the wait below would end at once on the event of the previous case.
    log_.events.clear();
    MeetingSdkLoginRecord rec{1, c.user, c.password, false};
    ASSERT_EQ(auth_->Login(&rec), 0);
    EXPECT_TRUE(log_.events.empty());
    ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
    EXPECT_EQ(log_.events, std::vector<std::string>{c.event}) << WideToUtf8(c.password);
  }
  log_.events.clear();
  ASSERT_EQ(auth_->Logout(), 0);
  EXPECT_TRUE(log_.events.empty());
  ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
  EXPECT_EQ(log_.events, std::vector<std::string>{"logout"});
}

TEST_F(MeetingSdkTest, CallsAreRecordedInOrderWithoutTheSecrets) {
  Authenticate();
  MeetingSdkLoginRecord rec{1, u"class3001@meeting.olvex.example", u"Mtg#3001", false};
  auth_->Login(&rec);
  ZhumuSDK::ISettingService* settings = nullptr;
  ASSERT_EQ(Zhumu_CreateSettingService(&settings), 0);
  // The eight flags and the separate true at the end are logged as one list: 1,1,1,1,1,0,1,0 and
  // then 1.
  MeetingSdkFlagRecord flags{{true, true, true, true, true, false, true, false}};
  settings->GetSettings8()->Flags2(flags, true);
  zhumu_standin::SetDualScreenMode(true);
  EXPECT_TRUE(settings->GetSettings2()->IsDualScreenModeOn());
  Zhumu_DestroySettingService(settings);
  // The log begins with the initialisation because SetUp reset it. Calls through an interface
  // appear as its name and a number: SetEvent is "auth.0", SDKAuth "auth.1" and Login "auth.4".
  // Passwords and secrets are replaced by a note that they were given.
  std::vector<std::string> expected = {
      "Zhumu_InitSDK((null),Olvex,(null),(null),0,0,0,0,0)",
      "Zhumu_CreateAuthService",
      "auth.0",
      "auth.1(" + BuildSettings::Get().sdkKey + ",secret given)",
      "auth.4(1,class3001@meeting.olvex.example,password given,0)",
      "Zhumu_CreateSettingService",
      "setting.8",
      "settings8.2(1,1,1,1,1,0,1,0,1)",
      "setting.2",
      "settings2.1",
      "Zhumu_DestroySettingService",
  };
  EXPECT_EQ(zhumu_standin::RecordedCallTexts(), expected);
  for (const auto& text : zhumu_standin::RecordedCallTexts()) {
    EXPECT_EQ(text.find("Mtg#3001"), std::string::npos) << text;
    // An empty secret would be found in every text, and one equal to the key would be found where
    // the key is rightly logged. Either would fail the check without a leak.
    if (!BuildSettings::Get().sdkSecret.empty() && BuildSettings::Get().sdkSecret != BuildSettings::Get().sdkKey) {
      EXPECT_EQ(text.find(BuildSettings::Get().sdkSecret), std::string::npos) << text;
    }
  }
}

TEST_F(MeetingSdkTest, JoinOfAnUnknownNumberGivesStatus6WithResult8) {
  Authenticate();
  ASSERT_EQ(Zhumu_CreateMeetingService(&meeting_), 0);
  meeting_->SetEvent(&log_);
  log_.events.clear();
  MeetingSdkJoinRecord join;
  join.userType = kMeetingSdkUserGuest;
  join.meetingNumber = 1;
  join.displayName = u"Guest";
  // Join takes the request even though the number is unknown; the failure is told only by the
  // event.
  ASSERT_EQ(meeting_->Join(&join), 0);
  EXPECT_TRUE(log_.events.empty());
  ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
  EXPECT_EQ(log_.events, std::vector<std::string>{"status 6 8"});
}

TEST_F(MeetingSdkTest, InjectedJoinCodeAndStatusEvent) {
  Authenticate();
  ASSERT_EQ(Zhumu_CreateMeetingService(&meeting_), 0);
  meeting_->SetEvent(&log_);
  log_.events.clear();
  // Unlike a refusal by number, an injected code is returned by Join itself and no event follows
  // from it. The single event below is the one posted by hand.
  zhumu_standin::InjectJoinCode(9);
  MeetingSdkJoinRecord join;
  join.userType = kMeetingSdkUserGuest;
  join.meetingNumber = 8123456701;
  join.displayName = u"Guest";
  EXPECT_EQ(meeting_->Join(&join), 9);
  zhumu_standin::PostStatusEvent(5, 0);
  EXPECT_TRUE(log_.events.empty());
  ASSERT_TRUE(PumpUntil([&] { return !log_.events.empty(); }));
  EXPECT_EQ(log_.events, std::vector<std::string>{"status 5 0"});
}

TEST_F(MeetingSdkTest, EventsPostedBeforeTheCleanUpAreDropped) {
  Authenticate();
  log_.events.clear();
  // Queues a logout event that is still undelivered when the service and the SDK go away.
  auth_->Logout();
  Zhumu_DestroyAuthService(auth_);
  // Keeps TearDown from destroying the service a second time.
  auth_ = nullptr;
  Zhumu_CleanUPSDK();
  // That nothing arrives can only be shown by giving the loop time; 50 ms would let a queued event
  // through.
  olvex::test::PumpFor(50);
  EXPECT_TRUE(log_.events.empty());
}

// A guest in meeting 8123456701 of the sample directory, its windows open.
class MeetingWindowsTest : public MeetingSdkTest {
 protected:
  void SetUp() override {
    MeetingSdkTest::SetUp();
    Authenticate();
    ASSERT_EQ(Zhumu_CreateMeetingService(&meeting_), 0);
    // Meeting events go to watch_ here; log_ keeps only those of the authentication.
    meeting_->SetEvent(this->Sink());
  }
  ZhumuSDK::IMeetingServiceEvent* Sink() { return &watch_; }
  // Waits for the first status of any kind. Before joining again, a test must clear
  // watch_.statuses, or the wait ends at once on an old entry.
  void Join(uint64_t number = 8123456701) {
    MeetingSdkJoinRecord join;
    join.userType = kMeetingSdkUserGuest;
    join.meetingNumber = number;
    join.displayName = u"李同学";
    ASSERT_EQ(meeting_->Join(&join), 0);
    ASSERT_TRUE(PumpUntil([&] { return !watch_.statuses.empty(); }));
  }

  // What the driver sees when status 3 arrives: the windows are there already.
  struct Watch : ZhumuSDK::IMeetingServiceEvent {
    std::vector<std::string> statuses;
    // Stays 0 when no main window exists at the moment status 3 is delivered, which is how a
    // report sent too early would show.
    platform::HWND mainAtStatus3 = 0;
    void onMeetingStatusChanged(int s, int r) override {
      statuses.push_back(std::to_string(s) + " " + std::to_string(r));
      if (s == 3) {
        platform::EnumWindows([&](platform::HWND h) {
          std::u16string t = platform::GetWindowText(h);
          // The main window's title contains "Olvex" among other text. A title of exactly "Olvex"
          // belongs to the second-screen window and is passed over.
          if (t != u"Olvex" && t.find(u"Olvex") != std::u16string::npos) mainAtStatus3 = h;
          // Returning false ends the enumeration, so the search stops at the first match.
          return mainAtStatus3 == 0;
        });
      }
    }
  } watch_;
};

TEST_F(MeetingWindowsTest, AKnownMeetingShowsItsWindowsBeforeStatus3) {
  Join();
  EXPECT_EQ(watch_.statuses, std::vector<std::string>{"3 0"});
  platform::HWND main = watch_.mainAtStatus3;
  ASSERT_NE(main, 0u);
  EXPECT_TRUE(platform::IsWindowVisible(main));
  EXPECT_EQ(platform::GetClassName(main), u"ZPContentViewWndClass");
  EXPECT_EQ(platform::FindWindow(u"ZPContentViewWndClass", nullptr), main);
  platform::HWND left = platform::GetFirstChild(main);
  ASSERT_NE(left, 0u);
  // The toolbar is not a direct child of the main window but sits inside its first child.
  platform::HWND toolbar = platform::FindWindowEx(left, 0, u"ZPControlPanelClass", u"会议工具栏");
  ASSERT_NE(toolbar, 0u);
  platform::RECT r;
  ASSERT_TRUE(platform::GetClientRect(toolbar, r));
  // The caller's window starts at x 175 and is 90 wide, so it ends at 265; the toolbar must reach
  // at least that far and be 53 high.
  EXPECT_GE(r.Width(), 265);
  EXPECT_GE(r.Height(), 53);
  // Nothing of the toolbar's own lies where the caller puts its 90 x 53 window.
  QRect goLive(175, 0, 90, 53);
  for (QPushButton* b : platform::WidgetOfWindow(toolbar)->findChildren<QPushButton*>())
    EXPECT_FALSE(b->geometry().intersects(goLive)) << b->text().toStdString();
  // Both float windows exist from the join on but stay hidden. Each must have a child within a
  // child, the place where the button of the video float is looked up.
  for (const char16_t* title : {u"zFloatVideoWndCls", u"zFloatASWndCls"}) {
    platform::HWND f = platform::FindWindow(u"ZPFloatVideoWndClass", title);
    ASSERT_NE(f, 0u);
    EXPECT_NE(platform::GetWindowStyle(f) & platform::WS_POPUP, 0u);
    EXPECT_FALSE(platform::IsWindowVisible(f));
    EXPECT_NE(platform::GetFirstChild(platform::GetFirstChild(f)), 0u);
  }
  // One monitor: no second-screen window, dual screen or not.
  EXPECT_EQ(platform::FindWindow(nullptr, u"Olvex"), 0u);
}

TEST_F(MeetingWindowsTest, LeavingOrClosingDestroysTheWindowsThenReportsStatus7) {
  // Three ways out: the toolbar button, closing the widget, and a posted WM_CLOSE. Each round
  // joins afresh and must end with the two statuses "3 0" and "7 0".
  for (int way = 0; way < 3; ++way) {
    watch_.statuses.clear();
    Join();
    // The handles are taken while the meeting is open, so they can still be tested after its
    // windows are gone.
    zhumu_standin::MeetingWindowsInfo w = zhumu_standin::CurrentMeeting()->Windows();
    if (way == 0) {
      // Leave is found by position, as the last button in the toolbar, so a button added behind it
      // would be clicked instead.
      platform::WidgetOfWindow(w.toolbar)->findChildren<QPushButton*>().back()->click();  // leave
    } else if (way == 1) {
      platform::WidgetOfWindow(w.main)->close();
    } else {
      platform::PostMessage(w.main, platform::WM_CLOSE);
    }
    EXPECT_TRUE(platform::IsWindow(w.main)) << "never inside the click";
    ASSERT_TRUE(PumpUntil([&] { return watch_.statuses.size() == 2; })) << way;
    EXPECT_EQ(watch_.statuses.back(), "7 0");
    // Checked as soon as status 7 has come, when all four windows must already be destroyed.
    for (auto h : {w.main, w.toolbar, w.floatVideo, w.floatShare}) EXPECT_FALSE(platform::IsWindow(h)) << way;
  }
}

TEST_F(MeetingWindowsTest, DoubleClickLeavesFullScreenAndTheFloatButtonBringsTheMeetingBack) {
  Join();
  zhumu_standin::MeetingWindowsInfo w = zhumu_standin::CurrentMeeting()->Windows();
  QWidget* main = platform::WidgetOfWindow(w.main);
  main->showFullScreen();
  // SendMessage returns after the window has handled the message, so the result can be checked
  // without pumping.
  platform::SendMessage(w.main, platform::WM_LBUTTONDBLCLK, platform::MK_LBUTTON, platform::MAKELPARAM(200, 200));
  EXPECT_FALSE(main->isFullScreen());

  platform::SendMessage(w.main, platform::WM_SYSCOMMAND, platform::SC_MINIMIZE);
  // The float window may appear only after the minimising has passed through the event loop, hence
  // the wait.
  ASSERT_TRUE(PumpUntil([&] { return platform::IsWindowVisible(w.floatVideo); }));
  platform::HWND button = platform::GetFirstChild(platform::GetFirstChild(w.floatVideo));
  // A click is a press and a release at the same point.
  platform::SendMessage(button, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MAKELPARAM(195, 101));
  platform::SendMessage(button, platform::WM_LBUTTONUP, platform::MK_LBUTTON, platform::MAKELPARAM(195, 101));
  EXPECT_FALSE(platform::IsWindowVisible(w.floatVideo));
  EXPECT_FALSE(platform::IsIconic(w.main));
  // Only the "3 0" of the join is there; leaving and rejoining would have added more.
  EXPECT_TRUE(watch_.statuses.size() == 1) << "the meeting goes on";
}

TEST_F(MeetingWindowsTest, TheCameraSettingDecidesTheOwnTile) {
  ZhumuSDK::ISettingService* settings = nullptr;
  ASSERT_EQ(Zhumu_CreateSettingService(&settings), 0);
  for (bool videoOff : {true, false}) {
    // Set before the join, because the new meeting takes its camera state from it: videoOff true
    // must give CameraOn false.
    settings->GetSettings4()->Flag10(videoOff);
    watch_.statuses.clear();
    Join();
    EXPECT_EQ(zhumu_standin::CurrentMeeting()->CameraOn(), !videoOff);
    // Ends this meeting so that the next round opens a new one with the other setting.
    zhumu_standin::LeaveMeeting(false);
  }
  Zhumu_DestroySettingService(settings);
}

TEST_F(MeetingWindowsTest, TheCleanUpClosesAnOpenMeetingWithoutAReport) {
  Join();
  // Read now, since the meeting can't be asked for its window after the clean-up.
  platform::HWND main = zhumu_standin::CurrentMeeting()->Windows().main;
  Zhumu_DestroyMeetingService(meeting_);
  meeting_ = nullptr;
  Zhumu_CleanUPSDK();
  EXPECT_FALSE(platform::IsWindow(main));
  olvex::test::PumpFor(50);
  // The one status is the "3 0" from the join; a reported leave would make it two.
  EXPECT_EQ(watch_.statuses.size(), 1u);
}

}  // namespace
