// The guest join window end to end on the offscreen platform, against the local back end, for a
// logged-in session: the user's typing, Enter and clicks go through the controls (real key and
// mouse events), boxes are answered by the toolkit's seam, the join ends at the meeting driver.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/IniFile.h"
#include "app/TextUtil.h"
#include "lobby/GuestJoinWnd.h"
#include "meeting/Routine.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"
#include "platform/os/Network.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/lobby/LobbySession.h"
#include "tests/support/EventPump.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::LocalBackend;
using olvex::test::PumpUntil;
using olvex::test::SampleData;
using olvex::test::ScriptedReply;

namespace {

constexpr std::uint32_t kGuestStyle = 0x10CF0000;  // as the class list creates it
constexpr const char* kMeetingNumber = "8123456703";  // class b3003 of the demo tenant
const std::string kNumberPath = std::string("/kpr/ov-business-api/video/get/mettingnumb/") + kMeetingNumber;
const std::string kCanJoinPath = "/kpr/ov-business-api/video/canJoin/b3003/9";
const std::string kGroupPath = "/ov-vms/im/get/index";

LocalBackend& Backend() { return olvex::test::SharedBackend(); }

class GuestJoin : public lobby_test::LoggedInTest {
 protected:
  void TearDown() override {
    if (GuestJoinWnd* w = Singleton<GuestJoinWnd>::Peek(); w != nullptr && w->GetHWND() != 0) DestroyWindow(w->GetHWND());
    olvex::test::Pump();
    Singleton<GuestJoinWnd>::DestroyInstance();
    LoggedInTest::TearDown();
  }

  static GuestJoinWnd* Open() {
    GuestJoinWnd* w = Singleton<GuestJoinWnd>::GetInstance();
    if (w->GetHWND() == 0) {
      EXPECT_NE(w->Create(0, u"", kGuestStyle), 0u) << WideToUtf8(w->GetSkinError());
    }
    w->ShowWindow(true, true);
    return w;
  }
  static CControlUI* Ctl(const char16_t* name) { return Singleton<GuestJoinWnd>::GetInstance()->FindControl(name); }
  static void TypeInput(const std::u16string& number, const std::u16string& name) {
    ASSERT_TRUE(olvex::test::Type(Ctl(u"meeting.id.richedit"), number));
    ASSERT_TRUE(olvex::test::Type(Ctl(u"meeting.username.richedit"), name));
  }
  static void ExpectJoinButton(bool enabled) {
    CControlUI* b = Ctl(u"join.meeting.btn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->IsEnabled(), enabled);
    EXPECT_EQ(b->GetBkColor(), enabled ? 0xff32c27cu : 0xff656565u);
  }
  static size_t CountRequests(const std::string& path) {
    size_t n = 0;
    for (const auto& r : Backend().Requests()) n += r.path == path;
    return n;
  }
  // The guest joins that reached the meeting SDK: "101,<number>,<display name>".
  static std::vector<std::string> Joins() {
    std::vector<std::string> out;
    for (const auto& c : zhumu_standin::RecordedCalls())
      if (c.name == "meeting.2") out.push_back(c.args);
    return out;
  }
  bool AwaitBox() {
    return PumpUntil([&] { return !m_boxes.Calls().empty(); });
  }

  olvex::test::TempDir m_dir{"guest"};
  olvex::test::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};  // "appconfig.ini" goes here
  ScopedMessageBoxAnswers m_boxes;
};

TEST_F(GuestJoin, TypingKeepsDigitsAndTheFirstWordAndDrivesTheButton) {
  Open();
  ExpectJoinButton(false);
  // Pasted whole, the text is cut once; typed key by key, each key is checked as it comes.
  Ctl(u"meeting.id.richedit")->SetText(u"12a34");
  Ctl(u"meeting.username.richedit")->SetText(u"王 同学");
  EXPECT_EQ(Ctl(u"meeting.id.richedit")->GetText(), u"12");
  EXPECT_EQ(Ctl(u"meeting.username.richedit")->GetText(), u"王");
  TypeInput(u"12a34", u"王 同学");
  EXPECT_EQ(Ctl(u"meeting.id.richedit")->GetText(), u"1234");
  EXPECT_EQ(Ctl(u"meeting.username.richedit")->GetText(), u"王同学");
  ExpectJoinButton(false);
  TypeInput(u"12345678", u"王");
  ExpectJoinButton(false);
  TypeInput(u"123456789", u"王");
  ExpectJoinButton(true);
  TypeInput(u"123456789", u"");
  ExpectJoinButton(false);
}

TEST_F(GuestJoin, FocusGoesToTheNameOnceTheNumberIsThere) {
  GuestJoinWnd* w = Open();
  ASSERT_TRUE(PumpUntil([&] { return w->GetPaintManager().GetFocus() == Ctl(u"meeting.id.richedit"); }));
  TypeInput(u"123456789", u"");
  w->SetTimer(1, 100);  // as the class list does when it shows the window again
  ASSERT_TRUE(PumpUntil([&] { return w->GetPaintManager().GetFocus() == Ctl(u"meeting.username.richedit"); }));
}

// The whole road: number -> can-join -> class group -> the meeting driver, and the class in the
// program-wide record. Enter and clicks while the join is on its way start nothing more.
TEST_F(GuestJoin, JoinsUpToTheMeetingDriverOnce) {
  Open();
  TypeInput(Utf8ToWide(kMeetingNumber), u"王同学");
  ASSERT_TRUE(olvex::test::Click(Ctl(u"join.meeting.btn")));
  ExpectJoinButton(false);
  for (int i = 0; i < 3; ++i) {
    olvex::test::PressKey(Ctl(u"meeting.username.richedit"), Qt::Key_Return);
    olvex::test::Click(Ctl(u"join.meeting.btn"));
    olvex::test::Pump();
  }
  ASSERT_TRUE(PumpUntil([] { return !Joins().empty(); }));
  olvex::test::PressKey(Ctl(u"meeting.username.richedit"), Qt::Key_Return);
  olvex::test::PumpFor(300);

  ASSERT_EQ(Joins().size(), 1u);
  EXPECT_EQ(Joins()[0], "101,8123456703,王同学");
  EXPECT_TRUE(m_boxes.Calls().empty());
  const CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  EXPECT_EQ(g.m_strImGroupId, "200000000000003003");
  EXPECT_EQ(g.m_strBusId, "b3003");
  EXPECT_EQ(g.m_nBusinessId, 9);
  EXPECT_EQ(CountRequests(kNumberPath), 1u);
  EXPECT_EQ(CountRequests(kGroupPath), 1u);
  ASSERT_EQ(CountRequests(kCanJoinPath), 1u);
  for (const auto& r : Backend().Requests()) {
    if (r.path != kCanJoinPath) continue;
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.Header("Authorization"), g.m_strToken);
    EXPECT_EQ(r.Header("Remote-Host"), SampleData::kTenant);
    EXPECT_EQ(r.Header("User-Agent"), "OlvexPCClient");
  }
  for (const auto& r : Backend().Requests()) {
    if (r.path == kGroupPath) {
      EXPECT_EQ(r.body, R"({"busId":"b3003","businessId":9})");
    }
  }
}

TEST_F(GuestJoin, InputThatCannotBeSentIsRefusedBeforeAnyRequest) {
  const struct {
    std::u16string number, name, text;
  } cases[] = {
      {u"", u"王", u"请输入会议ID"},
      {u"123456789", u"", u"请输入会议中显示的名字"},
      {u"12345678901234567890", u"王", u"请输入会议ID"},  // 20 digits: beyond a 64-bit number
      {u"9223372036854775808", u"王", u"请输入会议ID"},
  };
  Open();
  for (const auto& c : cases) {
    m_boxes.Clear();
    TypeInput(c.number, c.name);
    olvex::test::PressKey(Ctl(u"meeting.username.richedit"), Qt::Key_Return);
    ASSERT_EQ(m_boxes.Calls().size(), 1u) << WideToUtf8(c.number);
    EXPECT_EQ(m_boxes.Calls()[0].text, c.text);
    EXPECT_EQ(m_boxes.Calls()[0].caption, u"提示");
  }
  os::SetOnlineForTesting(false);
  m_boxes.Clear();
  TypeInput(Utf8ToWide(kMeetingNumber), u"王");
  ASSERT_TRUE(olvex::test::Click(Ctl(u"join.meeting.btn")));
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, u"当前网络连接不稳定，请检查后重试");
  EXPECT_EQ(m_boxes.Calls()[0].caption, u"加入失败");
  olvex::test::PumpFor(200);
  EXPECT_TRUE(Backend().Requests().empty());
}

// Enter in the name edit joins whatever the button's state: a 5-digit number is still asked for.
TEST_F(GuestJoin, EnterJoinsEvenWithAShortNumber) {
  Open();
  TypeInput(u"12345", u"王");
  ExpectJoinButton(false);
  olvex::test::PressKey(Ctl(u"meeting.username.richedit"), Qt::Key_Return);
  ASSERT_TRUE(AwaitBox());
  EXPECT_EQ(m_boxes.Calls()[0].text, u"进入Tovana失败");  // the back end knows no such number
  EXPECT_EQ(CountRequests("/kpr/ov-business-api/video/get/mettingnumb/12345"), 1u);
}

struct FailureCase {
  const char* name;
  std::string path;
  ScriptedReply reply;
  std::u16string text;
};

class GuestJoinFails : public GuestJoin, public ::testing::WithParamInterface<FailureCase> {};

// Each failure shows its box, makes the button usable (green) again, and a second join can
// start at once; nothing reaches the meeting driver.
TEST_P(GuestJoinFails, ShowsTheBoxAndAllowsANewJoin) {
  const FailureCase& c = GetParam();
  Backend().Script("*", c.path, c.reply);
  Open();
  TypeInput(Utf8ToWide(kMeetingNumber), u"王");
  ASSERT_TRUE(olvex::test::Click(Ctl(u"join.meeting.btn")));
  ASSERT_TRUE(AwaitBox());
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(m_boxes.Calls()[0].text, c.text);
  EXPECT_EQ(m_boxes.Calls()[0].caption, u"提示");
  EXPECT_EQ(m_boxes.Calls()[0].owner, Singleton<GuestJoinWnd>::GetInstance()->GetHWND());
  ExpectJoinButton(true);
  EXPECT_TRUE(Joins().empty());

  ASSERT_TRUE(olvex::test::Click(Ctl(u"join.meeting.btn")));  // the script is used up: this one joins
  ASSERT_TRUE(PumpUntil([] { return !Joins().empty(); }));
  EXPECT_EQ(m_boxes.Calls().size(), 1u);
}

const std::u16string kExpired = u"登录状态失效（可能在其他地方同时登录或登录时间超出24小时），请您尝试重新登录";
ScriptedReply Reply(const std::string& body) { return ScriptedReply::Json(200, body); }
// A transfer that fails also on a kept-alive connection: the head of a reply, then the
// connection closes. (A bare reset there counts as a connection the server had dropped, and
// the request is sent again on a new one.)
ScriptedReply Reset() {
  ScriptedReply r = ScriptedReply::Json(200, R"({"code":0})");
  r.cutOffAfter = 0;
  return r;
}
// A gateway's page in place of the back end's answer.
ScriptedReply NotJson(int status) {
  ScriptedReply r = ScriptedReply::Json(status, "<html>bad gateway</html>");
  r.headers = {{"Content-Type", "text/html"}};
  return r;
}
// Headers, then nothing for longer than the transport waits: the synchronous check gives up
// at the transport's time-out, and the window goes on.
ScriptedReply Stall() {
  ScriptedReply r = ScriptedReply::Json(200, R"({"code":0,"data":true})");
  r.stallMs = 15000;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GuestJoinFails,
    ::testing::Values(
        FailureCase{"NumberUnknown", kNumberPath, Reply(R"({"code":3003,"message":"会议号不存在"})"), u"进入Tovana失败"},
        FailureCase{"NumberWithoutBusId", kNumberPath, Reply(R"({"code":0,"data":{"busId":"","businessId":9}})"),
                    u"进入Tovana失败"},
        FailureCase{"NumberExpired", kNumberPath, Reply(R"({"code":211,"message":"x"})"), kExpired},
        // A failed exchange is never the guest's mistake, and never leaves the button off.
        FailureCase{"NumberTransferFailed", kNumberPath, Reset(), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"NumberServerError", kNumberPath, NotJson(500), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"NumberNotJson", kNumberPath, NotJson(200), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"CanJoinNotJson", kCanJoinPath, NotJson(200), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"GroupServerError", kGroupPath, NotJson(500), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"CanJoinExpired", kCanJoinPath, Reply(R"({"code":211,"message":"x"})"), kExpired},
        FailureCase{"CanJoinRefused", kCanJoinPath, Reply(R"({"code":3001,"message":"课程已结束，无法进入"})"),
                    u"课程已结束，无法进入"},
        FailureCase{"CanJoinRefusedSilently", kCanJoinPath, Reply(R"({"code":3001})"), u"进入Tovana失败"},
        FailureCase{"CanJoinTransferFailed", kCanJoinPath, Reset(), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"CanJoinStalls", kCanJoinPath, Stall(), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"GroupTransferFailed", kGroupPath, Reset(), u"进入Tovana失败，请检查网络设置"},
        FailureCase{"GroupExpired", kGroupPath, Reply(R"({"code":211,"message":"x"})"), kExpired},
        FailureCase{"GroupRefused", kGroupPath, Reply(R"({"code":3002,"message":"课程不存在"})"), u"课程不存在: 3002"}),
    [](const auto& info) { return std::string(info.param.name); });

// The code alone decides: "data" false still joins.
TEST_F(GuestJoin, CanJoinCodeAloneDecides) {
  Backend().Script("GET", kCanJoinPath, Reply(R"({"code":0,"data":false})"));
  Open();
  TypeInput(Utf8ToWide(kMeetingNumber), u"王");
  ASSERT_TRUE(olvex::test::Click(Ctl(u"join.meeting.btn")));
  ASSERT_TRUE(PumpUntil([] { return !Joins().empty(); }));
  EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(GuestJoin, CameraChoiceIsKeptInTheSettings) {
  const auto cameraOpen = [] {
    CIniFile ini(u"appconfig.ini");
    ini.SetSection(u"setting");
    return ini.ReadString(u"camera.open");
  };
  Open();
  auto* camera = dynamic_cast<COptionUI*>(Ctl(u"camera.option"));
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->IsSelected()) << "no settings file: unticked";
  ASSERT_TRUE(olvex::test::Click(camera));
  EXPECT_EQ(cameraOpen(), u"1");
  // A new window (the next start) shows it ticked.
  DestroyWindow(Singleton<GuestJoinWnd>::GetInstance()->GetHWND());
  olvex::test::Pump();
  Open();
  camera = dynamic_cast<COptionUI*>(Ctl(u"camera.option"));
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->IsSelected());
  ASSERT_TRUE(olvex::test::Click(camera));
  EXPECT_EQ(cameraOpen(), u"0");
}

TEST_F(GuestJoin, CloseHidesTheWindowAndKeepsItsTexts) {
  GuestJoinWnd* w = Open();
  TypeInput(u"123456789", u"王");
  ASSERT_TRUE(olvex::test::Click(Ctl(u"close.btn")));
  EXPECT_FALSE(IsWindowVisible(w->GetHWND()));
  EXPECT_NE(w->GetHWND(), 0u);
  EXPECT_EQ(Ctl(u"meeting.id.richedit")->GetText(), u"123456789");
}

}  // namespace
