// The road into a class and out again, end to end on the offscreen platform: the program's own
// windows made as start-up makes them, a password login against the local back end, then a
// class entered from a card of the class list as its host, or by number in the guest window, into
// the meeting SDK stand-in's meeting, and left with the meeting's own leave button or by closing
// its window, back to the reloaded class list. Every click and key is a real input event.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "lobby/GuestJoinWnd.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantsWnd.h"
#include "meeting/LivePlatform.h"
#include "meeting/LiveStatusWnd.h"
#include "meeting/MeetingWindows.h"
#include "platform/os/Network.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/lobby/LobbyTestUtil.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/meeting/SampleLogin.h"
#include "tests/support/EventPump.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::LocalBackend;
using olvex::test::PumpFor;
using olvex::test::PumpUntil;
using olvex::test::SampleData;

namespace {

LocalBackend& Backend() { return olvex::test::SharedBackend(); }

const std::string kClassListPath = "/kpr/ov-business-api/video/launch/list";

// Two classes of the demo tenant, with the names and the others in the meeting of the sample.
constexpr uint64_t kMaths = 8123456703;
constexpr const char16_t* kMathsName = u"高一数学：函数的单调性";
const std::vector<std::u16string> kMathsOthers = {u"张同学", u"王同学", u"刘同学", u"陈同学", u"赵同学"};
constexpr uint64_t kReading = 8123456701;

template <class W>
HWND Hwnd() {
  return meeting_test::WindowOf<W>();
}
bool Visible(HWND h) { return h != 0 && IsWindowVisible(h); }

class ClassRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Backend().Reset();
    Backend().ClearRequests();
    olvex::test::SetUpToolkit("skin");
    os::SetOnlineForTesting(true);
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
    ASSERT_TRUE(meeting_test::LogInAsTheSampleUser(kMaths));
  }

  void TearDown() override {
    for (HWND h : {Hwnd<GuestJoinWnd>(), Hwnd<CMeetingListWnd>(), Hwnd<CTenantsWnd>(), Hwnd<CStartWnd>()})
      if (h != 0) DestroyWindow(h);
    PumpUntil([] { return Singleton<CStartWnd>::Peek() == nullptr && Singleton<CTenantsWnd>::Peek() == nullptr; }, 10000);
    Singleton<GuestJoinWnd>::DestroyInstance();
    Singleton<CMeetingListWnd>::DestroyInstance();
    meeting_test::DestroyOverlays();
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
    os::SetMeetingMark(0);
    os::SetOnlineForTesting(std::nullopt);
  }

  static CMeetingListWnd* List() { return Singleton<CMeetingListWnd>::Peek(); }
  static CControlUI* Card(uint64_t number) { return meeting_test::ClassCard(number); }
  static size_t ClassListRequests() {
    size_t n = 0;
    for (const auto& r : Backend().Requests()) n += r.path == kClassListPath;
    return n;
  }
  static size_t SdkCalls(const std::string& name) {
    size_t n = 0;
    for (const auto& c : zhumu_standin::RecordedCalls()) n += c.name == name;
    return n;
  }
  // The meeting is on the screen with the overlays over it, the lobby's windows out of sight.
  static bool InMeeting() {
    return Visible(g_hZhuMuWnd) && Visible(Hwnd<CLiveMsgControlWnd>()) && Visible(Hwnd<CLiveMsgWnd>()) &&
           !Visible(Hwnd<CMeetingListWnd>());
  }
  // The input bar sits at the meeting window's left edge (+8) and 120 above its bottom while
  // the toolbar shows: where the layout puts it over a window that is not full screen.
  static bool OverlaysFollow() {
    RECT m{}, bar{};
    GetWindowRect(g_hZhuMuWnd, m);
    GetWindowRect(Hwnd<CLiveMsgControlWnd>(), bar);
    return bar.left == m.left + 8 && bar.top == m.bottom - 120;
  }
  // Back on the class list: the meeting's windows gone, the list shown with its cards.
  static bool BackOnTheList() {
    return g_hZhuMuWnd == 0 && FindWindow(u"ZPContentViewWndClass", nullptr) == 0 && Visible(Hwnd<CMeetingListWnd>()) &&
           Card(kMaths) != nullptr;
  }

  lobby_test::ScratchModuleDir m_dir;
  ScopedMessageBoxAnswers m_boxes;
};

// The host's road: a card's button, the meeting with its people and the overlays, a move that
// the overlays follow, the meeting's leave button, the class list reloaded with the account
// logged out; then a second class, left by closing the meeting window.
TEST_F(ClassRoad, HostEntersFromACardAndComesBackToTheReloadedList) {
  const size_t listsBefore = ClassListRequests();
  ASSERT_TRUE(olvex::test::Click(Card(kMaths)));
  ASSERT_TRUE(PumpUntil(InMeeting));
  const CGlobalData* g = Singleton<CGlobalData>::Peek();
  EXPECT_TRUE(g->m_bSdkLogin);
  EXPECT_NE(GetWindowText(g_hZhuMuWnd).find(kMathsName), std::u16string::npos) << WideToUtf8(GetWindowText(g_hZhuMuWnd));
  std::vector<std::u16string> tiles = kMathsOthers;
  tiles.push_back(Utf8ToWide(SampleData::kNickname));
  EXPECT_EQ(zhumu_standin::MeetingTileNames(), tiles);
  EXPECT_EQ(GetOwnerWindow(Hwnd<CLiveMsgControlWnd>()), g_hZhuMuWnd);
  ASSERT_NE(Hwnd<CLivePlatform>(), 0u) << "the host's go-live window";
  EXPECT_EQ(GetOwnerWindow(Hwnd<CLivePlatform>()), g_hMeetingToolbarWnd);
  EXPECT_FALSE(Visible(List()->m_joinLoadingWnd.GetHWND()));
  EXPECT_TRUE(Singleton<CStartWnd>::Peek()->HasTimer(CStartWnd::kTimerLayout));
  EXPECT_EQ(os::ReadMeetingMark(), Hwnd<CStartWnd>());
  ASSERT_TRUE(PumpUntil(OverlaysFollow));

  MoveWindow(g_hZhuMuWnd, 140, 70, 1000, 700, true);
  ASSERT_TRUE(PumpUntil(OverlaysFollow));

  ASSERT_TRUE(olvex::test::ClickButtonIn(g_hMeetingToolbarWnd, u"离开会议"));
  ASSERT_TRUE(PumpUntil(BackOnTheList));
  ASSERT_TRUE(PumpUntil([&] { return ClassListRequests() > listsBefore; })) << "the list asked for again";
  // The account goes out behind the back overlay, which the logout takes away.
  ASSERT_TRUE(PumpUntil([g] { return !g->m_bSdkLogin; }));
  EXPECT_EQ(SdkCalls("auth.5"), 1u);
  ASSERT_TRUE(PumpUntil([] { return !Visible(List()->m_backLoadingWnd.GetHWND()); }));
  EXPECT_FALSE(Singleton<CStartWnd>::Peek()->HasTimer(CStartWnd::kTimerLayout));
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
  EXPECT_FALSE(IsWindow(Hwnd<CLiveMsgControlWnd>())) << "gone with the meeting window";

  // Another class, left through the meeting window's close.
  ASSERT_TRUE(olvex::test::Click(Card(kReading)));
  ASSERT_TRUE(PumpUntil(InMeeting));
  EXPECT_EQ(zhumu_standin::MeetingTileNames().size(), 4u);
  ASSERT_TRUE(PumpUntil(OverlaysFollow));
  ASSERT_TRUE(olvex::test::CloseAsTheUserDoes(g_hZhuMuWnd));
  ASSERT_TRUE(PumpUntil(BackOnTheList));
  ASSERT_TRUE(PumpUntil([g] { return !g->m_bSdkLogin; }));
  EXPECT_EQ(SdkCalls("auth.5"), 2u);
  EXPECT_EQ(SdkCalls("auth.4"), 2u);
  EXPECT_TRUE(m_boxes.Calls().empty()) << WideToUtf8(m_boxes.Calls()[0].text);
}

// The guest's road: the class list's guest button, the number and the name typed, the join
// button; the meeting as a guest (no go-live window, the guest window out of sight); the leave
// button brings the reloaded list back and the guest window's join button on again.
TEST_F(ClassRoad, GuestJoinsByNumberAndComesBackToTheList) {
  ASSERT_TRUE(olvex::test::Click(List()->FindControl(u"guest.join.btn")));
  ASSERT_TRUE(PumpUntil([] { return Visible(Hwnd<GuestJoinWnd>()); }));
  GuestJoinWnd* guest = Singleton<GuestJoinWnd>::Peek();
  ASSERT_TRUE(olvex::test::Type(guest->FindControl(u"meeting.id.richedit"), Utf8ToWide(std::to_string(kMaths))));
  ASSERT_TRUE(olvex::test::Type(guest->FindControl(u"meeting.username.richedit"), u"王小明"));
  const size_t listsBefore = ClassListRequests();
  ASSERT_TRUE(olvex::test::Click(guest->FindControl(u"join.meeting.btn")));
  ASSERT_TRUE(PumpUntil(InMeeting));
  EXPECT_FALSE(Visible(Hwnd<GuestJoinWnd>()));
  EXPECT_FALSE(Singleton<CGlobalData>::Peek()->m_bSdkLogin);
  EXPECT_EQ(Hwnd<CLivePlatform>(), 0u) << "no go-live window for a guest";
  ASSERT_FALSE(zhumu_standin::MeetingTileNames().empty());
  EXPECT_EQ(zhumu_standin::MeetingTileNames().back(), u"王小明");
  EXPECT_EQ(os::ReadMeetingMark(), Hwnd<CStartWnd>());
  ASSERT_TRUE(PumpUntil(OverlaysFollow));

  ASSERT_TRUE(olvex::test::ClickButtonIn(g_hMeetingToolbarWnd, u"离开会议"));
  ASSERT_TRUE(PumpUntil(BackOnTheList));
  ASSERT_TRUE(PumpUntil([&] { return ClassListRequests() > listsBefore; })) << "the list asked for again";
  EXPECT_TRUE(guest->FindControl(u"join.meeting.btn")->IsEnabled());
  EXPECT_EQ(SdkCalls("auth.5"), 0u);
  EXPECT_EQ(SdkCalls("auth.4"), 0u);
  EXPECT_EQ(os::ReadMeetingMark(), 0u);
  PumpFor(200);
  EXPECT_FALSE(Visible(List()->m_backLoadingWnd.GetHWND()));
  EXPECT_TRUE(m_boxes.Calls().empty()) << WideToUtf8(m_boxes.Calls()[0].text);
}

}  // namespace
