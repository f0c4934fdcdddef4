// The IM wrapper CTim: the message JSON both ways (tables), the log lines of its chain, and a
// class for real through the broker, the wrapper on one side and a second copy of the IM library
// (another program's client) on the other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "app/WindowClasses.h"
#include "chat/FaceCode.h"
#include "chat/TIM.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/im/ImPeer.h"
#include "net/HttpRequst.h"
#include "net/Messages.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"

namespace olvex::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nettest::ReadLog;
using nettest::Receiver;

// The back end first: it points the build settings (read once, at the first CGlobalData) and
// the configuration folder at itself before anything reads them.
class BackendFirst : public ::testing::Environment {
 public:
  void SetUp() override { nettest::Backend(); }
};
const ::testing::Environment* const kBackendFirst = ::testing::AddGlobalTestEnvironment(new BackendFirst);

// The log written since the object was made.
class LogSince {
 public:
  LogSince() : from_(ReadLog().size()) {}
  std::string Text() const { return ReadLog().substr(from_); }
  bool Has(const std::string& s) const { return Text().find(s) != std::string::npos; }
  size_t Count(const std::string& s) const {
    const std::string t = Text();
    size_t n = 0;
    for (size_t at = t.find(s); at != std::string::npos; at = t.find(s, at + 1)) ++n;
    return n;
  }

 private:
  size_t from_;
};

class TimTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Singleton<CTim>::DestroyInstance();  // TIMUninit
    Singleton<CGlobalData>::DestroyInstance();
  }
};

// --- face codes and the message sent ------------------------------------------------------------

TEST(FaceCodes, FoundLeftToRightAsTheRegularExpressionFindsThem) {
  struct Case {
    std::u16string text;
    std::vector<std::pair<size_t, size_t>> found;  // pos, len
  };
  const Case cases[] = {
      {u"a[微笑]b", {{1, 4}}},
      {u"[x][yz][abc]", {{0, 3}, {3, 4}, {7, 5}}},
      {u"[abcd] [] [", {}},            // four characters, none, unclosed
      {u"[[微笑]]", {{1, 4}}},         // "[" is not an inner character
      {u"[a]b]", {{0, 3}}},
      {u"[😀]", {{0, 4}}},            // a character outside the BMP is two units
  };
  for (const Case& c : cases) {
    std::vector<std::pair<size_t, size_t>> got;
    for (const FaceCodeMatch& m : FindFaceCodes(c.text)) got.emplace_back(m.pos, m.len);
    EXPECT_EQ(got, c.found) << WideToUtf8(c.text);
  }
}

TEST_F(TimTest, MessageJsonSplitsTheTextAtFaceCodes) {
  struct Case {
    std::u16string text;
    std::string json;
  };
  const Case cases[] = {
      // A known code between two words: text, face with its IM face index, text.
      {u"早[微笑]好",
       R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":14},{"elem_type":0,"text_elem_content":"好"}]})"},
      // Two codes in a row: two faces, no text; "[可爱]" sends IM face index 19, not its image 21.
      {u"[微笑][可爱]",
       R"({"message_elem_array":[{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":14},{"elem_type":6,"face_elem_buf":"[可爱]","face_elem_index":19}]})"},
      // Unknown codes of one to three characters: text elements of their own.
      {u"a[x]b[xyz]",
       R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"a"},{"elem_type":0,"text_elem_content":"[x]"},{"elem_type":0,"text_elem_content":"b"},{"elem_type":0,"text_elem_content":"[xyz]"}]})"},
      // No code: the whole text; a four-character bracket is no code.
      {u"hello [abcd]", R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"hello [abcd]"}]})"},
      // Message text keeps "/" doubled; quotes and line feeds are escaped in the JSON.
      {u"a//b \"q\"\n", R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"a//b \"q\"\n"}]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(CTim::BuildMsgJson(c.text), c.json) << WideToUtf8(c.text);
}

// --- what is received -------------------------------------------------------------------------

TEST(TimReceive, ParsesTheMessagesOfTheClassGroupOnly) {
  struct Case {
    const char* name;
    std::string json;
    std::vector<std::pair<std::u16string, std::u16string>> got;  // nickname, text
  };
  const std::string nick = R"("message_sender_profile":{"user_profile_nick_name":"李同学"})";
  const Case cases[] = {
      {"a face between texts",
       R"([{"message_conv_id":"g1","message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]"},{"elem_type":0,"text_elem_content":"好"}],)" + nick + "}]",
       {{u"李同学", u"早[微笑]好"}}},
      {"another group", R"([{"message_conv_id":"g2","message_elem_array":[{"elem_type":0,"text_elem_content":"x"}],)" + nick + "}]", {}},
      {"a group id that only starts alike", R"([{"message_conv_id":"g1 ","message_elem_array":[{"elem_type":0,"text_elem_content":"x"}]}])", {}},
      {"type 1 only", R"([{"message_conv_id":"g1","message_elem_array":[{"elem_type":1,"text_elem_content":"x"}],)" + nick + "}]", {}},
      {"two messages in order, one without a profile",
       R"([{"message_conv_id":"g1","message_elem_array":[{"elem_type":0,"text_elem_content":"1"}]},{"message_conv_id":"g1","message_elem_array":[{"elem_type":0,"text_elem_content":"2"}],)" + nick + "}]",
       {{u"", u"1"}, {u"李同学", u"2"}}},
      // Missing keys and wrong types count as empty, a number as 0: an element without an integer
      // type is a text element, a face whose buffer is no string adds nothing.
      {"missing keys and wrong types",
       R"([{"message_conv_id":"g1","message_elem_array":[{"text_elem_content":"a"},{"elem_type":"6","text_elem_content":"b"},{"elem_type":6,"face_elem_buf":7},{"elem_type":0,"text_elem_content":null},5,{"elem_type":6.5,"text_elem_content":"c"}],"message_sender_profile":{"user_profile_nick_name":3}}])",
       {{u"", u"abc"}}},
      {"no element array", R"([{"message_conv_id":"g1","message_elem_array":{"elem_type":0}}])", {}},
      {"no conversation id", R"([{"message_elem_array":[{"elem_type":0,"text_elem_content":"x"}]}])", {}},
      {"not an array", R"({"message_conv_id":"g1","message_elem_array":[{"elem_type":0,"text_elem_content":"x"}]})", {}},
      {"not JSON", R"([{"message_conv_id":"g1","message_elem_array":[{"elem_type":0,"text_elem_con)", {}},
      {"invalid UTF-8", "[{\"message_conv_id\":\"g1\",\"message_elem_array\":[{\"elem_type\":0,\"text_elem_content\":\"\xff\"}]}]", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::u16string, std::u16string>> got;
    for (const ImNewMsg& m : CTim::ParseRecvMsgs(c.json, "g1")) got.emplace_back(m.nickName, m.text);
    EXPECT_EQ(got, c.got) << c.name;
  }
  EXPECT_TRUE(CTim::ParseRecvMsgs(R"([{"message_elem_array":[{"elem_type":0,"text_elem_content":"x"}]}])", "").empty())
      << "no class group: nothing is the class's";
}

// --- the chain's log lines --------------------------------------------------------------------

// Without TIMInit every call is refused at once (-1); a callback's code decides whether the
// chain goes on to the next call.
TEST_F(TimTest, ChainLogsEachStepAndStopsAtAFailure) {
  CTim* tim = Singleton<CTim>::GetInstance();
  tim->SetGroupId("g1");
  struct Case {
    const char* name;
    std::function<void()> step;
    std::string logged;
    std::string next;  // the next step's call, or "" when the chain ends here
    bool goesOn;
  };
  const Case cases[] = {
      {"login call", [&] { tim->Login(); }, "IM login error: code:-1", "", false},
      {"login refused", [] { CTim::onLogin(70001, "refused", "", nullptr); }, "IM login callback error: 70001:refused",
       "IM create group", false},
      {"logged in", [] { CTim::onLogin(0, "", "", nullptr); }, "IM login callback success", "IM create group error: code:-1", true},
      {"create call", [&] { tim->CreateGroup(); }, "IM create group error: code:-1", "", false},
      {"create failed", [] { CTim::onCreateGroup(70002, "lost", "", nullptr); }, "IM group callback failed: 70002:lost",
       "IM join group", false},
      {"group exists", [] { CTim::onCreateGroup(10021, "exists", "", nullptr); }, "IM create group callback success",
       "IM join group error: code:-1", true},
      {"join call", [&] { tim->JoinGroup(); }, "IM join group error: code:-1", "", false},
      {"join failed", [] { CTim::onJoinGroup(70003, "late", "", nullptr); }, "IM join group failed: 70003:late",
       "IM createConversation", false},
      {"a member already", [] { CTim::onJoinGroup(10013, "member", "", nullptr); }, "IM join group callback success",
       "IM createConversation error: code:-1", true},
      {"conversation call", [&] { tim->CreateConversation(); }, "IM createConversation error: code:-1", "", false},
      {"conversation failed", [] { CTim::onCreateConversation(-2, "no login", "", nullptr); },
       "IM onCreateConversation failed: -2:no login", "", false},
      {"conversation made", [] { CTim::onCreateConversation(0, "", "", nullptr); }, "IM onCreateConversation success", "", false},
      {"delete call", [&] { tim->DeleteConversation(); }, "IM deleteConversation code:-1", "", false},
      {"delete failed", [] { CTim::onDeleteConversation(70004, "ended", "", nullptr); }, "IM onDeleteConversation 70004:ended", "", false},
      {"deleted", [] { CTim::onDeleteConversation(0, "", "", nullptr); }, "IM onDeleteConversation", "", false},
      {"logout call", [&] { tim->Logout(); }, "IM logout error: code:-1", "", false},
      {"logout failed", [] { CTim::onLogout(70004, "ended", "", nullptr); }, "IM logout callback error: 70004:ended", "", false},
      {"logged out", [] { CTim::onLogout(0, "", "", nullptr); }, "IM logout callback success", "", false},
  };
  for (const Case& c : cases) {
    LogSince log;
    c.step();
    EXPECT_TRUE(log.Has("[TIM : ")) << c.name;
    EXPECT_TRUE(log.Has("] 4 " + c.logged)) << c.name << ": " << log.Text();
    if (!c.next.empty()) {
      EXPECT_EQ(log.Has(c.next), c.goesOn) << c.name << ": " << log.Text();
    }
  }
}

TEST_F(TimTest, InitFailureShowsItsBoxAndLogsTheCode) {
  // The SDK cannot write its log where it is told to.
  std::filesystem::create_directories(WideToUtf8(GetLogsInteractDir()) + "/olvex-imsdk.log");
  platform::ScopedMessageBoxAnswers boxes;
  LogSince log;
  EXPECT_FALSE(Singleton<CTim>::GetInstance()->Init());
  EXPECT_FALSE(Singleton<CTim>::GetInstance()->IsInitialized());
  EXPECT_TRUE(log.Has("IM TIMInit code:-4")) << log.Text();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, u"IM服务初始化失败");
  EXPECT_EQ(boxes.Calls()[0].caption, u"提示");
  std::filesystem::remove(WideToUtf8(GetLogsInteractDir()) + "/olvex-imsdk.log");
  LogSince again;
  EXPECT_TRUE(Singleton<CTim>::GetInstance()->Init());
  EXPECT_TRUE(again.Has("IM SDK Version :olvex-im")) << again.Text();
}

// --- a class for real -------------------------------------------------------------------------

// The wrapper as the teacher's program uses it, against a broker at `broker`.
void SetUpTeacher(LocalBroker& broker, const std::string& group) {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_nImSdkAppId = static_cast<uint32_t>(kAppId);
  g->m_strUserId = kTeacher;
  g->m_strUserSig = broker.Signature(kTeacher);
  g->m_strImGroupId = group;
  g->m_strNickName = u"王老师";
}

// Enters the class as the meeting driver does and waits for the chain to reach receiving.
void EnterClass(const std::string& group) {
  CTim* tim = Singleton<CTim>::GetInstance();
  tim->SetGroupId(group);
  LogSince log;
  tim->Login();
  ASSERT_TRUE(PumpUntil([&] { return log.Has("IM onCreateConversation success") || log.Has("failed"); })) << log.Text();
  ASSERT_TRUE(log.Has("IM onCreateConversation success")) << log.Text();
}

void LeaveClass() {
  CTim* tim = Singleton<CTim>::GetInstance();
  LogSince log;
  tim->RemoveRecvNewMsgCallback();
  tim->DeleteConversation();
  tim->Logout();
  ASSERT_TRUE(PumpUntil([&] { return log.Has("IM logout callback success"); })) << log.Text();
  EXPECT_TRUE(log.Has("IM deleteConversation success"));
  EXPECT_TRUE(log.Has("] 4 IM onDeleteConversation\r\n")) << log.Text();
  EXPECT_TRUE(log.Has("IM logout success"));
}

std::vector<std::pair<std::u16string, std::u16string>> Shown(Receiver& pane) {
  std::vector<std::pair<std::u16string, std::u16string>> out;
  for (auto& m : pane.messages) {
    EXPECT_EQ(m.id, WM_IM_NEW_MSG);
    auto* rec = static_cast<ImNewMsg*>(m.record.get());
    if (rec != nullptr) out.emplace_back(rec->nickName, rec->text);
  }
  return out;
}

// What the send callback reported; on the SDK's thread.
struct SendResults {
  std::mutex m;
  std::vector<int> codes;
  static void Done(int32_t code, const char*, const char*, const void* ud) {
    auto* self = static_cast<SendResults*>(const_cast<void*>(ud));
    std::lock_guard<std::mutex> lock(self->m);
    self->codes.push_back(code);
  }
  std::vector<int> Codes() {
    std::lock_guard<std::mutex> lock(m);
    return codes;
  }
};

const std::string kFaceMsg =
    R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":14},{"elem_type":0,"text_elem_content":"好"}]})";

TEST_F(TimTest, TwoUsersChatThroughTheBrokerAndTheChainRunsAgainInTheNextClass) {
  LocalBroker& broker = SharedBroker();
  const std::string group = FreshGroup();
  SetUpTeacher(broker, group);
  Receiver pane(kLiveMsgWndClass);
  TempDir dir("tim");
  ImLib student(dir, "student");

  LogSince chain;
  ASSERT_TRUE(Singleton<CTim>::GetInstance()->Init());
  EnterClass(group);
  // The whole chain, in order: the teacher made the group.
  const std::string text = chain.Text();
  size_t at = 0;
  for (const char* line : {"IM SDK Version :", "IM login success", "IM login callback success", "IM create group success",
                           "IM create group callback success", "IM join group success", "IM join group callback success",
                           "IM createConversation success", "IM onCreateConversation success"}) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after " << at << ":\n" << text;
    at = found;
  }
  student.Enter(broker, kStudent, group);
  EXPECT_EQ(student.rec.results[1].first, TIM_ERR_GROUP_EXISTS);

  // The student's messages reach the pane in order, with the nickname and the face as its code.
  ASSERT_EQ(student.Send(group, kFaceMsg), TIM_SUCC);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(student.Send(group, Text("m" + std::to_string(i))), TIM_SUCC);
  ASSERT_TRUE(PumpUntil([&] { return pane.messages.size() >= 6; }));
  const auto shown = Shown(pane);
  EXPECT_EQ(shown[0], std::make_pair(std::u16string(u"李同学"), std::u16string(u"早[微笑]好")));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(shown[i].second, u"m" + Utf8ToWide(std::to_string(i)));

  // The teacher's message: the face with its IM face index, the nickname; no echo to the pane.
  SendResults sent;
  ASSERT_EQ(Singleton<CTim>::GetInstance()->SendNewMsg(u"好[可爱]", &SendResults::Done, &sent), TIM_SUCC);
  ASSERT_TRUE(student.rec.Messages(1));
  EXPECT_EQ(student.rec.messages[0],
            "[{\"message_conv_id\":\"" + group +
                R"(","message_elem_array":[{"elem_type":0,"text_elem_content":"好"},{"elem_type":6,"face_elem_buf":"[可爱]","face_elem_index":19}],"message_sender_profile":{"user_profile_nick_name":"王老师"}}])");
  ASSERT_TRUE(PumpUntil([&] { return sent.Codes().size() == 1; }));
  EXPECT_EQ(sent.Codes(), std::vector<int>{TIM_SUCC});
  PumpFor(300);
  EXPECT_EQ(pane.messages.size(), 6u);

  // Leaving the class: nothing arrives any more.
  LeaveClass();
  ASSERT_EQ(student.Send(group, Text("after")), TIM_SUCC);
  ASSERT_EQ(student.rec.Result(10), TIM_SUCC);
  PumpFor(400);
  EXPECT_EQ(pane.messages.size(), 6u);

  // The next class in the same group: the group exists (10021), the teacher is a member (10013),
  // and the chain goes on to receiving.
  LogSince next;
  EnterClass(group);
  EXPECT_EQ(next.Count("IM create group callback success"), 1u);
  EXPECT_EQ(next.Count("IM join group callback success"), 1u);
  ASSERT_EQ(student.Send(group, Text("again")), TIM_SUCC);
  ASSERT_TRUE(PumpUntil([&] { return pane.messages.size() == 7; }));
  EXPECT_EQ(Shown(pane)[6].second, u"again");

  // No pane: the message is not shown, and no pane is made for it.
  pane.Close();
  ASSERT_EQ(student.Send(group, Text("unseen")), TIM_SUCC);
  ASSERT_EQ(student.rec.Result(12), TIM_SUCC);
  PumpFor(300);
  EXPECT_EQ(platform::FindWindowByClass(kLiveMsgWndClass), 0u);
  Receiver later(kLiveMsgWndClass);
  ASSERT_EQ(student.Send(group, Text("seen")), TIM_SUCC);
  ASSERT_TRUE(PumpUntil([&] { return !later.messages.empty(); }));
  EXPECT_EQ(Shown(later), (std::vector<std::pair<std::u16string, std::u16string>>{{u"李同学", u"seen"}}));

  // After TIMUninit (the login window's end) nothing more arrives.
  Singleton<CTim>::DestroyInstance();
  ASSERT_EQ(student.Send(group, Text("gone")), TIM_SUCC);
  ASSERT_EQ(student.rec.Result(14), TIM_SUCC);
  PumpFor(300);
  EXPECT_EQ(later.messages.size(), 1u);
}

// What is said in a class is the class group's chat history on the back end: a user who enters
// later gets it with the history request, newest first, faces as the history's face elements.
TEST_F(TimTest, TheBackEndServesWhatWasSaidAsTheGroupsHistory) {
  LocalBroker& broker = SharedBroker();
  ASSERT_TRUE(nettest::Backend().RecordChatOf(broker.port(), broker.stateDir()));
  const std::string group = FreshGroup();
  SetUpTeacher(broker, group);
  ASSERT_TRUE(Singleton<CTim>::GetInstance()->Init());
  EnterClass(group);
  TempDir dir("tim");
  ImLib student(dir, "student");
  student.Enter(broker, kStudent, group);

  ASSERT_EQ(student.Send(group, kFaceMsg), TIM_SUCC);
  ASSERT_EQ(student.rec.Result(4), TIM_SUCC);
  SendResults sent;
  ASSERT_EQ(Singleton<CTim>::GetInstance()->SendNewMsg(u"好[可爱]", &SendResults::Done, &sent), TIM_SUCC);
  ASSERT_TRUE(PumpUntil([&] { return sent.Codes().size() == 1; }));

  nettest::SetUpSession(nettest::Backend().LoginToken());
  std::unique_ptr<ImHistoryMsgResult> page;
  ASSERT_TRUE(PumpUntil([&] {
    Receiver pane(kLiveMsgWndClass);
    ImHistoryMsgReq(nettest::Session(), group, 1, 0).Act();
    platform::DispatchPostedMessages();
    if (pane.messages.size() != 1) return false;
    page = pane.messages[0].Take<ImHistoryMsgResult>();
    return page != nullptr && page->items.size() == 2;
  }));
  EXPECT_EQ(page->groupId, group);
  EXPECT_EQ(page->pageCount, 0);
  const ImHistoryMsgItem& newest = *page->items[0];
  EXPECT_EQ(newest.fromAccount, kTeacher);
  EXPECT_EQ(newest.nickName, "王老师");
  EXPECT_EQ(newest.groupId, group);
  EXPECT_EQ(newest.isDeleted, 0);
  EXPECT_FALSE(newest.msgTime.empty());
  EXPECT_EQ(newest.msgBody,
            R"([{"msgType":"TIMTextElem","msgContent":{"text":"好"}},{"msgType":"TIMFaceElem","msgContent":{"index":19,"data":"[可爱]"}}])");
  const ImHistoryMsgItem& earlier = *page->items[1];
  EXPECT_EQ(earlier.fromAccount, kStudent);
  EXPECT_EQ(earlier.nickName, "李同学");
  EXPECT_EQ(earlier.msgBody,
            R"([{"msgType":"TIMTextElem","msgContent":{"text":"早"}},{"msgType":"TIMFaceElem","msgContent":{"index":14,"data":"[微笑]"}},{"msgType":"TIMTextElem","msgContent":{"text":"好"}}])");
}

// The completion of a send never stays away: a broker that stops answering (frozen), then one
// that is gone, fail the pending sends within their bound, and the SDK's log says why.
TEST_F(TimTest, PendingSendsFailWithinTheirBoundWhenTheBrokerStopsAnswering) {
  LocalBroker broker;  // its own, to freeze and stop
  ScopedEnv at("OLVEX_IM_BROKER", broker.address());
  const std::string group = FreshGroup();
  SetUpTeacher(broker, group);
  ASSERT_TRUE(Singleton<CTim>::GetInstance()->Init());
  EnterClass(group);
  CTim* tim = Singleton<CTim>::GetInstance();

  SendResults frozen;
  ASSERT_TRUE(broker.Freeze());
  const auto froze = Clock::now();
  ASSERT_EQ(tim->SendNewMsg(u"no answer", &SendResults::Done, &frozen), TIM_SUCC);
  ASSERT_TRUE(PumpUntil([&] { return !frozen.Codes().empty(); }, 12000));
  EXPECT_LE(Clock::now() - froze, 10500ms);
  EXPECT_NE(frozen.Codes()[0], TIM_SUCC);
  broker.Thaw();

  SendResults stopped;
  constexpr int kSends = 50;
  for (int i = 0; i < kSends; ++i) tim->SendNewMsg(u"s" + Utf8ToWide(std::to_string(i)), &SendResults::Done, &stopped);
  broker.Stop();
  const auto gone = Clock::now();
  ASSERT_TRUE(PumpUntil([&] { return stopped.Codes().size() == kSends; }, 12000));
  EXPECT_LE(Clock::now() - gone, 10500ms);
  PumpFor(200);
  EXPECT_EQ(stopped.Codes().size(), static_cast<size_t>(kSends));  // each exactly once
  const std::string sdkLog = ReadFileBytes(WideToUtf8(GetLogsInteractDir()) + "/olvex-imsdk.log");
  EXPECT_NE(sdkLog.find("send failed"), std::string::npos) << sdkLog;
}

}  // namespace
}  // namespace olvex::test
