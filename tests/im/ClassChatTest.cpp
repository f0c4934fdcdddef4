// The chat of a class end to end on the offscreen platform: the program's own windows, a password
// login against the local back end (whose "usersig" signature is the broker's credential), a
// class entered from its card; a student's client (a second copy of the IM library, as another
// program) in the same class group. What the student said before is the pane's history, what it
// says now arrives in the pane, what the teacher types into the input bar reaches the student,
// and nothing arrives once the class is left.
#include <gtest/gtest.h>

#include <string>
#include <optional>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "chat/ChatBubbleUI.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantsWnd.h"
#include "meeting/MeetingWindows.h"
#include "platform/os/Network.h"
#include "platform/os/SingleInstance.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/VerticalLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/im/ImPeer.h"
#include "tests/lobby/LobbyTestUtil.h"
#include "tests/meeting/MeetingTestUtil.h"
#include "tests/meeting/SampleLogin.h"
#include "tests/support/EventPump.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using namespace olvex::test;

namespace {

constexpr uint64_t kMaths = 8123456703;            // its class group:
constexpr const char* kGroup = "200000000000003003";  // the sample's, with ten earlier messages

template <class W>
HWND Hwnd() {
  return meeting_test::WindowOf<W>();
}

std::u16string Bubble(int index) {
  auto* column = Singleton<CLiveMsgWnd>::Peek()->MsgLayout();
  auto* bubble = dynamic_cast<CChatBubbleUI*>(column->GetItemAt(index));
  CRichEditUI* edit = bubble != nullptr ? bubble->Edit() : nullptr;
  std::u16string text = edit != nullptr ? edit->GetText() : u"";
  std::erase_if(text, [](char16_t c) { return c == u'\n' || c == u'\r'; });  // the bubble's wrapping
  return text;
}
int Bubbles() {
  CLiveMsgWnd* pane = Singleton<CLiveMsgWnd>::Peek();
  return pane != nullptr && pane->MsgLayout() != nullptr ? pane->MsgLayout()->GetCount() : 0;
}

class ClassChat : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpToolkit("skin");
    os::SetOnlineForTesting(true);
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
  }
  void TearDown() override {
    for (HWND h : {Hwnd<CMeetingListWnd>(), Hwnd<CTenantsWnd>(), Hwnd<CStartWnd>()})
      if (h != 0) DestroyWindow(h);
    PumpUntil([] { return Singleton<CStartWnd>::Peek() == nullptr && Singleton<CTenantsWnd>::Peek() == nullptr; }, 10000);
    Singleton<CMeetingListWnd>::DestroyInstance();
    meeting_test::DestroyOverlays();
    zhumu_standin::Reset();
    ResetMeetingWindowsForTesting();
    os::SetMeetingMark(0);
    os::SetOnlineForTesting(std::nullopt);
  }

  LocalBackend& backend = SharedBackend();
  LocalBroker broker{backend.stateDir()};  // the back end's signatures are its credentials
  ScopedEnv at{"OLVEX_IM_BROKER", broker.address()};
  lobby_test::ScratchModuleDir dir;
  ScopedMessageBoxAnswers boxes;
};

TEST_F(ClassChat, TheProgramChatsWithAnotherClientThroughTheBroker) {
  ASSERT_TRUE(backend.RecordChatOf(broker.port(), broker.stateDir()));

  // The student is in the class first, and says something before the teacher comes.
  TempDir scratch("classchat");
  ImLib student(scratch, "student");
  student.Enter(broker, kStudent, kGroup);
  ASSERT_EQ(student.Send(kGroup, Text("老师，我先到了")), TIM_SUCC);
  ASSERT_EQ(student.rec.Result(4), TIM_SUCC);

  ASSERT_TRUE(meeting_test::LogInAsTheSampleUser(kMaths));
  ASSERT_TRUE(Click(meeting_test::ClassCard(kMaths)));
  // The history: the sample's messages and the student's, the newest at the bottom.
  ASSERT_TRUE(PumpUntil([] { return Bubbles() > 1 && Bubble(Bubbles() - 1) == u"李同学  老师，我先到了"; }))
      << Bubbles() << " " << WideToUtf8(Bubble(Bubbles() - 1));
  const int history = Bubbles();
  EXPECT_EQ(Singleton<CGlobalData>::Peek()->m_strImGroupId, kGroup);

  // Once the wrapper receives, what the student says now arrives in the pane.
  ASSERT_TRUE(PumpUntil([] { return Singleton<CTim>::Peek() != nullptr && Singleton<CTim>::Peek()->InClass(); }));
  int sent = 0;
  ASSERT_TRUE(PumpUntil([&] {
    // Until the chain reached receiving, a message may come too early: send until one arrives.
    if (Bubbles() > history) return true;
    if (student.rec.ResultCount() == static_cast<size_t>(4 + sent)) {
      ++sent;
      EXPECT_EQ(student.Send(kGroup, Text("大家好")), TIM_SUCC);
    }
    return false;
  }));
  EXPECT_EQ(Bubble(history), u"李同学  大家好");

  // The teacher types into the input bar and presses Enter: the student gets it, with the
  // teacher's name and the face as its code; the teacher's own bubble is added by the bar.
  CLiveMsgControlWnd* bar = Singleton<CLiveMsgControlWnd>::Peek();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(Type(bar->SendEdit(), u"同学们好[微笑]"));
  ASSERT_TRUE(PressKey(bar->SendEdit(), Qt::Key_Return));
  ASSERT_TRUE(student.rec.Messages(1));
  EXPECT_NE(student.rec.messages[0].find(R"("text_elem_content":"同学们好"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":14})"),
            std::string::npos)
      << student.rec.messages[0];
  EXPECT_NE(student.rec.messages[0].find(R"("user_profile_nick_name":"王老师")"), std::string::npos);
  ASSERT_TRUE(PumpUntil([&] { return bar->SendEdit()->GetText().empty(); })) << "the sent text leaves the edit";
  const int withOwn = Bubbles();
  EXPECT_GE(withOwn, history + 2);

  // The teacher leaves the class: the student's next message goes nowhere.
  ASSERT_TRUE(ClickButtonIn(g_hMeetingToolbarWnd, u"离开会议"));
  ASSERT_TRUE(PumpUntil([] { return !Singleton<CTim>::Peek()->InClass(); }));
  const size_t results = student.rec.ResultCount();
  ASSERT_EQ(student.Send(kGroup, Text("老师再见")), TIM_SUCC);
  ASSERT_EQ(student.rec.Result(results + 1), TIM_SUCC);
  PumpFor(400);
  EXPECT_TRUE(Bubbles() == 0 || Bubbles() == withOwn);
  EXPECT_TRUE(boxes.Calls().empty()) << WideToUtf8(boxes.Calls()[0].text);
}

}  // namespace
