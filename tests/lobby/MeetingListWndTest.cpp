// The class list end to end on the offscreen platform, against the local back end, for a
// logged-in session: made and shown as the login window hands over, the user's clicks are real
// mouse events to the controls, boxes are answered by the toolkit's seam, the online test and
// the page opener by theirs; the road into a class ends at the meeting driver (its stand-in
// records the call).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "lobby/GuestJoinWnd.h"
#include "lobby/MeetingListWnd.h"
#include "meeting/Routine.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"
#include "platform/os/LiveConsole.h"
#include "platform/os/Network.h"
#include "platform/os/OpenUrl.h"
#include "platform/os/Process.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/lobby/LobbySession.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::LocalBackend;
using olvex::test::PumpFor;
using olvex::test::PumpUntil;
using olvex::test::SampleData;
using olvex::test::ScriptedReply;

namespace {

LocalBackend& Backend() { return olvex::test::SharedBackend(); }

const std::string kListPath = "/kpr/ov-business-api/video/launch/list";
const std::string kGroupPath = "/ov-vms/im/get/index";
const std::string kUploadPath = "/ov-vms/vms/asset/file";
const std::string kLogSavePath = "/ov-cms/clientlogs/save";
const std::string kLogoutPath = "/ov-user/user/";  // + "logout"
constexpr const char16_t* kNetworkText = u"进入Tovana失败，请检查网络设置";
constexpr const char16_t* kExpiredText =
    u"登录状态失效（可能在其他地方同时登录或登录时间超出24小时），请您尝试重新登录";

// The sample classes of the demo tenant in start order (two start together: A before B, as
// delivered); generated classes (2023) come before all of them.
const std::vector<uint64_t> kSampleOrder = {8123456707, 8123456701, 8123456702, 8123456704,
                                            8123456703, 98765432105, 8123456706, 8123456708};

class MeetingList : public lobby_test::LoggedInTest {
 protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    CDownloadQueue::GetInstance();
    SetModuleDirForTesting(Utf8ToWide(m_dir.path()));  // the covers go to its picture folder
  }

  void TearDown() override {
    for (HWND h : {Hwnd<GuestJoinWnd>(), Hwnd<CMeetingListWnd>()})
      if (h != 0) DestroyWindow(h);
    olvex::test::Pump();
    Singleton<GuestJoinWnd>::DestroyInstance();
    Singleton<CMeetingListWnd>::DestroyInstance();
    LoggedInTest::TearDown();
    os::SetUrlOpenerForTesting("");
    SetModuleDirForTesting({});
    int code = 0;
    Application::IsQuitPending(&code);
  }

  template <class W>
  static HWND Hwnd() {
    W* w = Singleton<W>::Peek();
    return w != nullptr ? w->GetHWND() : 0;
  }

  // As the login window hands over: made, the list asked for, shown; then until `cards` cards.
  static CMeetingListWnd* Open(size_t cards) {
    CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
    list->OpenForSession();
    EXPECT_NE(list->GetHWND(), 0u) << WideToUtf8(list->GetSkinError());
    EXPECT_TRUE(PumpUntil([&] { return Keys().size() == cards; })) << Keys().size() << " cards";
    return list;
  }
  static CMeetingListWnd* List() { return Singleton<CMeetingListWnd>::Peek(); }

  // The cards' keys, row by row, from their enter buttons.
  static std::vector<uint64_t> Keys() {
    std::vector<uint64_t> keys;
    CMeetingListWnd* list = List();
    if (list == nullptr || list->m_pMeetingListLayout == nullptr) return keys;
    for (int r = 0; r < list->m_pMeetingListLayout->GetCount(); ++r) {
      auto* row = static_cast<CContainerUI*>(list->m_pMeetingListLayout->GetItemAt(r));
      for (int c = 0; c < row->GetCount(); ++c) {
        auto* card = static_cast<CContainerUI*>(row->GetItemAt(c));
        auto* bottom = static_cast<CContainerUI*>(card->GetItemAt(3));
        keys.push_back(*lobby::MeetingNumberOfStartButton(bottom->GetItemAt(1)->GetName()));
      }
    }
    return keys;
  }
  static std::vector<int> RowSizes() {
    std::vector<int> sizes;
    for (int r = 0; r < List()->m_pMeetingListLayout->GetCount(); ++r)
      sizes.push_back(static_cast<CContainerUI*>(List()->m_pMeetingListLayout->GetItemAt(r))->GetCount());
    return sizes;
  }
  static CControlUI* Find(const std::u16string& name) { return List()->m_pMeetingListLayout->FindControl(name); }
  static CControlUI* Ctl(const char16_t* name) { return List()->FindControl(name); }
  static std::u16string Key(uint64_t n) { return Utf8ToWide(std::to_string(n)); }

  static size_t Count(const std::string& path, const std::string& method = "") {
    size_t n = 0;
    for (const auto& r : Backend().Requests()) n += (r.path == path || (path.back() == '*' && r.path.starts_with(path.substr(0, path.size() - 1)))) && (method.empty() || r.method == method);
    return n;
  }
  // The meeting-account logins that reached the meeting SDK: "1,<account>,password given,0".
  static std::vector<std::string> Logins() {
    std::vector<std::string> out;
    for (const auto& c : zhumu_standin::RecordedCalls())
      if (c.name == "auth.4") out.push_back(c.args);
    return out;
  }
  // Scripts and logins back to the start, and a fresh session.
  static void ResetBackend() {
    Backend().Reset();
    lobby_test::StartSession(Backend(), Backend().LoginToken());
  }
  // A connection reset for every request to the path until the back end is reset (libcurl sends
  // a request again, once, when a kept-alive connection turns out dead).
  static ScriptedReply ConnectionReset() {
    ScriptedReply r;
    r.reset = true;
    r.times = -1;
    return r;
  }
  // A gateway's page in place of the back end's answer.
  static ScriptedReply GatewayPage(int status) {
    ScriptedReply r = ScriptedReply::Json(status, "<html><body>gateway</body></html>");
    r.headers = {{"Content-Type", "text/html"}};
    return r;
  }
  bool AwaitBox(size_t n = 1) {
    return PumpUntil([&] { return m_boxes.Calls().size() >= n; });
  }
  std::u16string BoxText(size_t i = 0) const { return i < m_boxes.Calls().size() ? m_boxes.Calls()[i].text : u"<none>"; }

  olvex::test::TempDir m_dir{"classlist"};
  ScopedMessageBoxAnswers m_boxes;
};

std::vector<uint64_t> GeneratedThenSample(int generated) {
  std::vector<uint64_t> keys;
  for (int n = 0; n < generated; ++n) keys.push_back(9000000000ull + static_cast<uint64_t>(n));
  keys.insert(keys.end(), kSampleOrder.begin(), kSampleOrder.end());
  return keys;
}

// 120 classes: pages 1 to 3, the cards only once page 3 is in, in start order, each with its
// cover (one over http://, one without a cover keeps the default).
TEST_F(MeetingList, ShowsEveryClassAsACardInStartOrderWithItsCover) {
  Backend().SetGenerated(112, 0);
  Open(120);
  EXPECT_EQ(Keys(), GeneratedThenSample(112));
  EXPECT_EQ(Count(kListPath), 3u);
  EXPECT_EQ(List()->m_pTabLayout->GetCurSel(), 0);
  EXPECT_EQ(RowSizes().size(), 30u);  // 4 columns at the skin's 1100 pixels
  EXPECT_EQ(Ctl(u"client.name")->GetText(), Utf8ToWide(SampleData::kTenantName));
  EXPECT_EQ(Ctl(u"name.text")->GetText(), Utf8ToWide(SampleData::kNickname));
  EXPECT_EQ(Ctl(u"version.text")->GetText(), u"版本号: 1.0.5.0");

  auto covered = [] {
    size_t n = 0;
    for (uint64_t k : Keys()) n += Find(Key(k) + u".cover")->GetBkImage().ends_with(u".jpg");
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return covered() == 119; })) << covered();
  EXPECT_EQ(Find(Key(8123456706) + u".cover")->GetBkImage(), u"file='image\\meeting_logo.png'") << "no cover URL";
  EXPECT_EQ(Count("/covers/*"), 119u);
  // The card's texts.
  CControlUI* cover = Find(Key(8123456703) + u".cover");
  auto* card = static_cast<CContainerUI*>(cover->GetParent());
  EXPECT_EQ(card->GetItemAt(1)->GetText(), u"高一数学：函数的单调性");
  EXPECT_EQ(static_cast<CContainerUI*>(card->GetItemAt(3))->GetItemAt(0)->GetText(), u"会议号:8123456703");
}

TEST_F(MeetingList, ResizingRebuildsOnlyForANewColumnCountAndFetchesNoCoverAgain) {
  Open(8);
  ASSERT_TRUE(PumpUntil([] { return Count("/covers/*") == 7; }));
  PumpFor(200);
  RECT rc{};
  GetWindowRect(List()->GetHWND(), rc);
  MoveWindow(List()->GetHWND(), rc.left, rc.top, 1090, 700, true);  // 3 columns
  PumpFor(100);
  EXPECT_EQ(RowSizes(), (std::vector<int>{3, 3, 2}));
  CControlUI* rebuilt = Find(Key(kSampleOrder[0]) + u".cover");
  EXPECT_TRUE(rebuilt->GetBkImage().ends_with(u".jpg")) << "a fetched cover is shown at once";
  MoveWindow(List()->GetHWND(), rc.left, rc.top, 1000, 650, true);  // still 3 columns
  PumpFor(100);
  EXPECT_EQ(Find(Key(kSampleOrder[0]) + u".cover"), rebuilt) << "the same cards";
  MoveWindow(List()->GetHWND(), rc.left, rc.top, 300, 650, true);  // held at the skin's 600 pixels
  PumpFor(100);
  EXPECT_EQ(RowSizes(), (std::vector<int>{2, 2, 2, 2}));
  PumpFor(300);
  EXPECT_EQ(Count("/covers/*"), 7u) << "no cover fetched twice";
}

// A reload while the pages of the earlier load still arrive: the earlier load's late page is
// dropped (and asks for no further page); the cards are the new load's, once each.
// A page of `count` made-up classes named `name` (total 120).
std::string MadeUpPage(const char* name, uint64_t firstNumber, int count) {
  std::string page = R"({"code":0,"message":"success","data":{"total":120,"list":[)";
  for (int i = 0; i < count; ++i) {
    page += (i ? "," : "") + std::string(R"({"busId":"s","businessId":9,"name":")") + name +
            R"(","startTime":1,"zoomMettingNumber":)" + std::to_string(firstNumber + static_cast<uint64_t>(i)) + "}";
  }
  return page + "]}}";
}

TEST_F(MeetingList, AReloadBetweenPagesNeverMixesTwoLoads) {
  Backend().SetGenerated(112, 0);
  // The old load: its page 1, then its page 2, slow; the reload's pages are the back end's own.
  Backend().Script("POST", kListPath, ScriptedReply::Json(200, MadeUpPage("old", 6000000000, 50)));
  ScriptedReply slow = ScriptedReply::Json(200, MadeUpPage("stale", 7000000000, 50));
  slow.delayMs = 800;
  Backend().Script("POST", kListPath, slow);
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  ASSERT_NE(list->Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW), 0u);
  list->ShowWindow(true, true);
  RequestMeetingList();
  ASSERT_TRUE(PumpUntil([] { return Count(kListPath) == 2; }));  // page 2 on its way
  ASSERT_TRUE(olvex::test::Click(Ctl(u"freshen.btn")));
  ASSERT_TRUE(PumpUntil([] { return Keys().size() == 120; }));
  PumpFor(300);
  EXPECT_EQ(Keys(), GeneratedThenSample(112));
  EXPECT_EQ(Count(kListPath), 5u) << "old pages 1 and 2, new pages 1 to 3";
}

TEST_F(MeetingList, EmptyAndErrorAnswersShowTheirPagesAndTheReloadButtonsWork) {
  Open(8);
  const std::vector<uint64_t> before = Keys();
  Backend().Script("POST", kListPath, ScriptedReply::Json(200, R"({"code":0,"data":{"total":0,"list":[]}})"));
  ASSERT_TRUE(olvex::test::Click(Ctl(u"freshen.btn")));
  ASSERT_TRUE(PumpUntil([] { return List()->m_pTabLayout->GetCurSel() == 2; }));
  EXPECT_EQ(Keys(), before) << "the old cards stay behind the empty page";

  ScriptedReply error = ScriptedReply::Json(200, R"({"code":500,"message":"busy"})");
  error.times = 3;  // every attempt
  Backend().Script("POST", kListPath, error);
  // The empty page's own reload button (the page shows; the title band's is covered by nothing).
  CControlUI* emptyReload = static_cast<CContainerUI*>(static_cast<CContainerUI*>(List()->m_pTabLayout->GetItemAt(2))->GetItemAt(4))->GetItemAt(1);
  ASSERT_EQ(emptyReload->GetName(), u"freshen.btn");
  ASSERT_TRUE(olvex::test::Click(emptyReload));
  ASSERT_TRUE(PumpUntil([] { return List()->m_pTabLayout->GetCurSel() == 1; }));

  ASSERT_TRUE(olvex::test::Click(Ctl(u"no.network.btn")));
  ASSERT_TRUE(PumpUntil([] { return List()->m_pTabLayout->GetCurSel() == 0; }));
  EXPECT_EQ(Keys(), GeneratedThenSample(0));
}

// A first page that cannot be had shows the error page, without a box; its button loads again.
TEST_F(MeetingList, AFailedFirstPageShowsTheErrorPage) {
  ScriptedReply cut = ScriptedReply::Json(200, R"({"code":0,"data":{"total":0,"list":[]}})");
  cut.cutOffAfter = 10;
  ScriptedReply headOnly = cut;  // the head, then the connection closes
  headOnly.cutOffAfter = 0;
  const struct {
    const char* what;
    ScriptedReply reply;
  } cases[] = {{"closed", headOnly}, {"cut off", cut}, {"500", GatewayPage(500)}, {"not json", GatewayPage(200)}};
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  ASSERT_NE(list->Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetBackend();
    List()->m_pTabLayout->SelectItem(0);
    Backend().Script("POST", kListPath, c.reply);
    RequestMeetingList();
    ASSERT_TRUE(PumpUntil([] { return List()->m_pTabLayout->GetCurSel() == 1; }));
    EXPECT_TRUE(m_boxes.Calls().empty());
    ASSERT_TRUE(olvex::test::Click(Ctl(u"no.network.btn")));
    ASSERT_TRUE(PumpUntil([] { return List()->m_pTabLayout->GetCurSel() == 0; }));
    EXPECT_FALSE(Keys().empty());
  }
}

// A failed later page (its transfer cut) shows the error page instead of a partial list.
TEST_F(MeetingList, AFailedLaterPageShowsTheErrorPage) {
  Backend().Script("POST", kListPath, ScriptedReply::Json(200, MadeUpPage("first", 6000000000, 50)));
  Backend().Script("POST", kListPath, ConnectionReset());
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  ASSERT_NE(list->Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW), 0u);
  RequestMeetingList();
  ASSERT_TRUE(PumpUntil([] { return List()->m_pTabLayout->GetCurSel() == 1; }));
  PumpFor(200);
  EXPECT_GE(Count(kListPath), 2u);
  EXPECT_LE(Count(kListPath), 3u) << "page 2 only, sent again at most once";
  EXPECT_TRUE(Keys().empty()) << "no partial list";
}

// A card's button: the overlay, the can-join check, the class group, the meeting driver's login.
TEST_F(MeetingList, EnteringAClassGoesUpToTheMeetingLoginWithTheOverlayShown) {
  Open(8);
  ASSERT_TRUE(olvex::test::Click(Find(Key(8123456703) + u"start.meetings.btn")));
  EXPECT_TRUE(IsWindowVisible(List()->m_joinLoadingWnd.GetHWND()));
  EXPECT_FALSE(IsWindowVisible(List()->m_backLoadingWnd.GetHWND()));
  RECT list{}, overlay{};
  GetWindowRect(List()->GetHWND(), list);
  GetWindowRect(List()->m_joinLoadingWnd.GetHWND(), overlay);
  EXPECT_EQ(overlay.left, list.left);
  EXPECT_EQ(overlay.top, list.top + 60);
  EXPECT_EQ(overlay.Width(), list.Width());
  EXPECT_EQ(overlay.Height(), list.Height() - 60);

  ASSERT_TRUE(PumpUntil([] { return !Logins().empty(); }));
  ASSERT_EQ(Logins().size(), 1u);
  EXPECT_EQ(Logins()[0], "1,class3003@meeting.olvex.example,password given,0");
  EXPECT_EQ(Singleton<CRoutine>::GetInstance()->m_strLoginPassword, u"Mtg#3003");
  EXPECT_EQ(Singleton<CRoutine>::GetInstance()->m_nJoinMeetingNumber, 8123456703u);
  const CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  EXPECT_EQ(g.m_strImGroupId, "200000000000003003");
  EXPECT_EQ(g.m_strBusId, "b3003");
  EXPECT_EQ(g.m_nBusinessId, 9);
  EXPECT_EQ(g.m_nMeetingNumber, 8123456703);
  EXPECT_EQ(Count("/kpr/ov-business-api/video/canJoin/b3003/9", "GET"), 1u);
  EXPECT_EQ(Count(kGroupPath, "POST"), 1u);
  EXPECT_TRUE(IsWindowVisible(List()->m_joinLoadingWnd.GetHWND())) << "the driver hides it";
  EXPECT_TRUE(m_boxes.Calls().empty());
}

TEST_F(MeetingList, AFailedCanJoinOrGroupAnswerTellsTheUserAndHidesTheOverlays) {
  const ScriptedReply reset = ConnectionReset();
  const std::string canJoin = "/kpr/ov-business-api/video/canJoin/b3003/9";
  const struct {
    const char* what;
    uint64_t card;
    std::string method, path;
    ScriptedReply reply;
    std::u16string text;
  } cases[] = {
      {"can-join 211", 8123456703, "GET", canJoin, ScriptedReply::Json(200, R"({"code":211,"message":"x"})"), kExpiredText},
      {"can-join refused", 8123456707, "", "", {}, u"课程已结束，无法进入"},  // the ended class, as the back end says
      {"can-join transfer", 8123456703, "GET", canJoin, reset, kNetworkText},
      {"group 211", 8123456703, "POST", kGroupPath, ScriptedReply::Json(200, R"({"code":211,"message":"x"})"), kExpiredText},
      {"group refused", 8123456703, "POST", kGroupPath, ScriptedReply::Json(200, R"({"code":3002,"message":"课程不存在"})"),
       u"进入Tovana失败: 3002"},
      {"group transfer", 8123456703, "POST", kGroupPath, reset, kNetworkText},
      // A gateway's page is no answer of the back end: a failed exchange too.
      {"can-join 500", 8123456703, "GET", canJoin, GatewayPage(500), kNetworkText},
      {"can-join not json", 8123456703, "GET", canJoin, GatewayPage(200), kNetworkText},
      {"group 500", 8123456703, "POST", kGroupPath, GatewayPage(500), kNetworkText},
      {"group not json", 8123456703, "POST", kGroupPath, GatewayPage(200), kNetworkText},
  };
  Open(8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_boxes.Clear();
    ResetBackend();
    if (!c.path.empty()) Backend().Script(c.method, c.path, c.reply);
    ASSERT_TRUE(olvex::test::Click(Find(Key(c.card) + u"start.meetings.btn")));
    ASSERT_TRUE(AwaitBox());
    EXPECT_EQ(BoxText(), c.text);
    EXPECT_EQ(m_boxes.Calls()[0].caption, u"提示");
    EXPECT_EQ(m_boxes.Calls()[0].owner, List()->GetHWND());
    EXPECT_FALSE(IsWindowVisible(List()->m_joinLoadingWnd.GetHWND()));
    EXPECT_FALSE(IsWindowVisible(List()->m_backLoadingWnd.GetHWND()));
    EXPECT_TRUE(Logins().empty());
  }
}

TEST_F(MeetingList, OfflineAClassIsNotEvenAskedFor) {
  Open(8);
  os::SetOnlineForTesting(false);
  ASSERT_TRUE(olvex::test::Click(Find(Key(8123456703) + u"start.meetings.btn")));
  ASSERT_EQ(m_boxes.Calls().size(), 1u);
  EXPECT_EQ(BoxText(), kNetworkText);
  EXPECT_FALSE(IsWindowVisible(List()->m_joinLoadingWnd.GetHWND()));
  PumpFor(200);
  EXPECT_EQ(Count("/kpr/ov-business-api/video/canJoin/b3003/9"), 0u);
}

// Closing asks first; Cancel keeps the window (a guest window open then is closed all the same);
// OK sends the logout and the window goes once it is sent, keeping painting meanwhile.
TEST_F(MeetingList, ClosingAsksAndLogsOutBeforeTheProgramEnds) {
  Open(8);
  ASSERT_TRUE(olvex::test::Click(Ctl(u"guest.join.btn")));
  ASSERT_NE(Hwnd<GuestJoinWnd>(), 0u);
  m_boxes.Queue(IDCANCEL);
  ASSERT_TRUE(olvex::test::Click(Ctl(u"close.btn")));
  ASSERT_TRUE(AwaitBox());
  EXPECT_EQ(BoxText(), u"是否确认注销登录？");
  EXPECT_EQ(m_boxes.Calls()[0].buttons.size(), 2u);
  PumpFor(200);
  EXPECT_NE(Hwnd<CMeetingListWnd>(), 0u);
  EXPECT_EQ(Hwnd<GuestJoinWnd>(), 0u) << "closed before the question";
  EXPECT_EQ(Count(kLogoutPath + "logout"), 0u);

  ScriptedReply slow = ScriptedReply::Json(200, R"({"code":0})");
  slow.delayMs = 400;
  Backend().Script("GET", kLogoutPath + "logout", slow);
  m_boxes.Queue(IDOK);
  PostMessage(List()->GetHWND(), WM_CLOSE);
  ASSERT_TRUE(AwaitBox(2));
  PumpFor(150);
  EXPECT_NE(Hwnd<CMeetingListWnd>(), 0u) << "still waiting for the logout";
  ASSERT_TRUE(PumpUntil([] { return Singleton<CMeetingListWnd>::Peek() == nullptr; }, 3000));
  EXPECT_EQ(Count(kLogoutPath + "logout", "GET"), 1u);
  EXPECT_TRUE(Application::IsQuitPending());
}

TEST_F(MeetingList, ALogoutThatDoesNotAnswerEndsTheProgramAfterASecond) {
  Open(8);
  ScriptedReply stuck = ScriptedReply::Json(200, R"({"code":0})");
  stuck.delayMs = 4000;
  Backend().Script("GET", kLogoutPath + "logout", stuck);
  PostMessage(List()->GetHWND(), WM_CLOSE);
  ASSERT_TRUE(AwaitBox());
  PumpFor(700);
  EXPECT_NE(Singleton<CMeetingListWnd>::Peek(), nullptr);
  ASSERT_TRUE(PumpUntil([] { return Singleton<CMeetingListWnd>::Peek() == nullptr; }, 1500));
}

// A console of this user (a copy under a name of this test's own, in a runtime folder of its own)
// started outside the class: ended when a class starts and at the logout.
class LiveConsoleOfTheUser {
 public:
  LiveConsoleOfTheUser() {
    std::filesystem::copy_file(OLVEX_LIVE_CONSOLE, dir_ / name_);
    os::SetLiveConsoleExecutableForTesting(name_);
  }
  ~LiveConsoleOfTheUser() {
    while (os::KillLiveConsole()) os::WaitForLiveConsoleToEnd(2000);
    os::SetLiveConsoleExecutableForTesting("");
  }
  // Starts one and waits for it to run; its pid.
  pid_t Start() {
    const pid_t pid = os::SpawnProcess(dir_ / name_, {"--ipcName", "ipc://" + dir_ / "console.ipc"});
    if (pid > 0) PumpUntil([] { return os::IsLiveConsoleRunning(); }, 10000);
    return pid;
  }
  // True when it ended by a signal within a few seconds.
  static bool Killed(pid_t pid) {
    const auto status = os::WaitForChild(pid, 5000);
    return status && WIFSIGNALED(*status);
  }

 private:
  olvex::test::TempDir dir_{"class_list_console"};
  olvex::test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path()};
  olvex::test::ScopedEnv asan_{"ASAN_OPTIONS", "detect_leaks=0"};
  olvex::test::ScopedEnv tsan_{"TSAN_OPTIONS", "report_bugs=0"};
  // The pid inside: names are matched by what they contain.
  std::string name_ = "class-list-console-" + std::to_string(getpid()) + "-under-test";
};

TEST_F(MeetingList, ALiveConsoleOfTheUserEndsWhenAClassStartsAndAtTheLogout) {
  LiveConsoleOfTheUser console;
  Open(8);
  const pid_t beforeClass = console.Start();
  ASSERT_GT(beforeClass, 0);
  ASSERT_TRUE(os::IsLiveConsoleRunning());
  ASSERT_TRUE(olvex::test::Click(Find(Key(8123456703) + u"start.meetings.btn")));
  EXPECT_TRUE(LiveConsoleOfTheUser::Killed(beforeClass));
  ASSERT_TRUE(PumpUntil([] { return !Logins().empty(); }));

  const pid_t beforeLogout = console.Start();
  ASSERT_GT(beforeLogout, 0);
  m_boxes.Queue(IDOK);
  PostMessage(List()->GetHWND(), WM_CLOSE);
  ASSERT_TRUE(AwaitBox());
  EXPECT_TRUE(LiveConsoleOfTheUser::Killed(beforeLogout));
  ASSERT_TRUE(PumpUntil([] { return Singleton<CMeetingListWnd>::Peek() == nullptr; }, 3000));
}

TEST_F(MeetingList, CloseButtonDoesNothingWhileTheBackOverlayShows) {
  Open(8);
  List()->m_backLoadingWnd.ShowWindow(true, false);
  ASSERT_TRUE(olvex::test::Click(Ctl(u"close.btn")));
  PumpFor(200);
  EXPECT_TRUE(m_boxes.Calls().empty());
  m_boxes.Queue(IDCANCEL);
  PostMessage(List()->GetHWND(), WM_CLOSE);  // the system's close still asks
  ASSERT_TRUE(AwaitBox());
  EXPECT_EQ(BoxText(), u"是否确认注销登录？");
}

TEST_F(MeetingList, UploadingTheLogsRegistersTheArchiveAndTellsTheOutcome) {
  Open(8);
  const ScriptedReply reset = ConnectionReset();
  const struct {
    const char* what;
    std::string path;
    ScriptedReply reply;
    std::u16string text;
  } cases[] = {
      {"success", "", {}, u"上传日志成功"},
      {"upload refused", kUploadPath, ScriptedReply::Json(200, R"({"code":500})"), u"上传日志失败(500)"},
      {"upload transfer failed", kUploadPath, reset, u"上传日志失败(-1)"},
      {"upload 211", kUploadPath, ScriptedReply::Json(200, R"({"code":211})"), kExpiredText},
      {"registration refused", kLogSavePath, ScriptedReply::Json(200, R"({"code":7})"), u"上传日志失败(7)"},
      {"registration 211", kLogSavePath, ScriptedReply::Json(200, R"({"code":211})"), kExpiredText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_boxes.Clear();
    ResetBackend();
    Backend().ClearRequests();
    if (!c.path.empty()) Backend().Script("POST", c.path, c.reply);
    ASSERT_TRUE(olvex::test::Click(Ctl(u"upload.log.btn")));
    ASSERT_TRUE(AwaitBox());
    EXPECT_EQ(BoxText(), c.text);
    EXPECT_GE(Count(kUploadPath, "POST"), 1u);
    if (std::string(c.what) == "success") {
      ASSERT_EQ(Count(kLogSavePath, "POST"), 1u);
      for (const auto& r : Backend().Requests()) {
        if (r.path == kLogSavePath) {
          EXPECT_NE(r.body.find(R"("url":"https://files.olvex.example/uploads/)"), std::string::npos);
        }
      }
    }
  }
}

TEST_F(MeetingList, HelpCreateMinimiseAndTheGuestWindow) {
  Open(8);
  const std::string opener = m_dir / "opener.sh", record = m_dir / "opened.txt";
  olvex::test::WriteFileBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + record + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  os::SetUrlOpenerForTesting(opener);

  // The help file built beside the test program, placed beside the program this test pretends to be.
  const std::filesystem::path built = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Help.pdf";
  ASSERT_TRUE(olvex::test::ReadFileBytes(built.string()).starts_with("%PDF-")) << "the help file is built";
  std::filesystem::copy_file(built, m_dir / "Help.pdf");
  ASSERT_TRUE(olvex::test::Click(Ctl(u"help.btn")));
  ASSERT_TRUE(PumpUntil([&] { return olvex::test::ReadFileBytes(record).find('\n') != std::string::npos; }, 5000));
  EXPECT_EQ(olvex::test::ReadFileBytes(record), "file://" + m_dir.path() + "/Help.pdf\n");
  std::filesystem::remove(record);
  ASSERT_TRUE(olvex::test::Click(Ctl(u"create.btn")));
  ASSERT_TRUE(PumpUntil([&] { return olvex::test::ReadFileBytes(record).find('\n') != std::string::npos; }, 5000));
  EXPECT_EQ(olvex::test::ReadFileBytes(record), "http://demo.olvex.example/#/create/room/9\n");
  EXPECT_TRUE(m_boxes.Calls().empty());

  ASSERT_TRUE(olvex::test::Click(Ctl(u"guest.join.btn")));
  HWND guest = Hwnd<GuestJoinWnd>();
  ASSERT_NE(guest, 0u);
  EXPECT_EQ(GetOwnerWindow(guest), List()->GetHWND());
  RECT list{}, rc{};
  GetWindowRect(List()->GetHWND(), list);
  GetWindowRect(guest, rc);
  EXPECT_EQ(rc.Width(), 348);
  EXPECT_EQ(rc.Height(), 350);
  EXPECT_EQ(rc.left, list.left + (list.Width() - 348) / 2);
  EXPECT_EQ(rc.top, list.top + (list.Height() - 350) / 2);
  EXPECT_TRUE(IsWindowVisible(guest));

  ASSERT_TRUE(olvex::test::Click(Ctl(u"min.btn")));
  ASSERT_TRUE(PumpUntil([] { return IsIconic(List()->GetHWND()); }, 3000));
}

}  // namespace
