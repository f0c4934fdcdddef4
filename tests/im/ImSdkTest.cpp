// Two IM clients through a real Mosquitto broker. Each client is its own copy of the library
// (loaded from its own file), as two programs would be.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/im/ImPeer.h"
#include "tests/support/Files.h"
#include "tests/support/LocalBroker.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace olvex::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Results are numbered through the whole test: 1 to 3 come from Enter, and for the teacher 4 and 5
// from the repeated join and create, so its 20 sends report as 6 to 25.
TEST(ImSdk, TwoClientsChatInOrderWithNicknamesAndNoEcho) {
  auto& broker = SharedBroker();
  TempDir dir("im");
  ImLib teacher(dir, "teacher"), student(dir, "student");
  const std::string group = FreshGroup();

  teacher.Enter(broker, kTeacher, group);
  // Index 1 is the second result, the one for creating the group; index 0 is the login.
  EXPECT_EQ(teacher.rec.results[1].first, TIM_SUCC);  // the teacher made the group
  student.Enter(broker, kStudent, group);
  EXPECT_EQ(student.rec.results[1].first, TIM_ERR_GROUP_EXISTS);
  // Callbacks come on another thread than the test's, which is why the recorder locks.
  EXPECT_NE(teacher.rec.callbackThread, std::this_thread::get_id());

  // Joining again: a member already. Creating again: the group exists.
  ASSERT_EQ(teacher.Join(group), TIM_SUCC);
  EXPECT_EQ(teacher.rec.Result(4), TIM_ERR_ALREADY_MEMBER);
  ASSERT_EQ(teacher.Create(group), TIM_SUCC);
  EXPECT_EQ(teacher.rec.Result(5), TIM_ERR_GROUP_EXISTS);

  const std::string face =
      R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":0},{"elem_type":0,"text_elem_content":"好"}]})";
  constexpr int kCount = 20;
  // The call's return value only says that the send was accepted; its outcome is the callback's
  // result, checked in the loop below.
  ASSERT_EQ(teacher.Send(group, face), TIM_SUCC);
  for (int i = 1; i < kCount; ++i) ASSERT_EQ(teacher.Send(group, Text("m" + std::to_string(i))), TIM_SUCC);
  for (size_t i = 6; i < 6 + kCount; ++i) EXPECT_EQ(teacher.rec.Result(i), TIM_SUCC);

  ASSERT_TRUE(student.rec.Messages(kCount));
  // The whole text is compared: the receiver gets an array with the conversation id and the
  // sender's nickname added, neither of which the sender wrote. The elements are unchanged and in
  // order.
  EXPECT_EQ(student.rec.messages[0],
            "[{\"message_conv_id\":\"" + group +
                R"(","message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":0},{"elem_type":0,"text_elem_content":"好"}],"message_sender_profile":{"user_profile_nick_name":"王老师"}}])");
  // Message i must be the one numbered i, which checks the order as well as the arrival. The
  // quotes in the pattern keep "m1" from matching "m10".
  for (int i = 1; i < kCount; ++i)
    EXPECT_NE(student.rec.messages[i].find("\"m" + std::to_string(i) + "\""), std::string::npos) << i;

  // The answer reaches the teacher, whose own messages never came back.
  ASSERT_EQ(student.Send(group, Text("收到")), TIM_SUCC);
  EXPECT_EQ(student.rec.Result(4), TIM_SUCC);
  ASSERT_TRUE(teacher.rec.Messages(1));
  // Gives an echo of the teacher's own messages time to arrive; without the wait the count of 1
  // could be read too early.
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(teacher.rec.MessageCount(), 1u);
  EXPECT_NE(teacher.rec.messages[0].find("\"user_profile_nick_name\":\"李同学\""), std::string::npos);
  EXPECT_NE(teacher.rec.messages[0].find("收到"), std::string::npos);

  // Every send completed exactly once.
  std::this_thread::sleep_for(100ms);
  // 3 from Enter, 2 from the repeated calls and 20 sends make 25; a send completed twice would
  // make it more. The student has 3 and its one answer.
  EXPECT_EQ(teacher.rec.ResultCount(), 5u + kCount);
  EXPECT_EQ(student.rec.ResultCount(), 4u);

  // The SDK keeps its log and configuration in the folder it was given.
  EXPECT_TRUE(std::filesystem::exists(teacher.folder + "/olvex-imsdk.log"));
  EXPECT_NE(ReadFileBytes(teacher.folder + "/olvex-imsdk-config.json").find(std::to_string(broker.port())),
            std::string::npos);
}

// Publishes past the library with mosquitto_pub, so the payload can claim a name that the
// library's own send would not have put there.
TEST(ImSdk, TheSendersNameIsTheBrokersNotThePayloads) {
  auto& broker = SharedBroker();
  TempDir dir("im");
  ImLib teacher(dir, "teacher");
  const std::string group = FreshGroup();
  teacher.Enter(broker, kTeacher, group);
  // The student's own client (the broker's tool) writes into its own topic, claiming the
  // teacher's name.
  const std::string forged =
      R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"下课"}],"message_sender_profile":{"user_profile_nick_name":"王老师"}})";
  // The shell runs this line, so signature and payload stand in single quotes and must contain
  // none. The payload's double quotes pass through unchanged. The last topic level is the sending
  // user's id, here the student's.
  const std::string command = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.port()) +
                              " -V 5 -q 1 -u " + kStudent + " -P '" + broker.Signature(kStudent) +
                              "' -t 'olvex-im/" + std::to_string(kAppId) + "/g/" + group + "/msg/" + kStudent +
                              "' -m '" + forged + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(teacher.rec.Messages(1));
  EXPECT_NE(teacher.rec.messages[0].find(R"("user_profile_nick_name":"李同学")"), std::string::npos)
      << teacher.rec.messages[0];
  EXPECT_EQ(teacher.rec.messages[0].find("王老师"), std::string::npos);
}

// Separates two ways of failing: what needs the broker or a login is reported through the
// callback, while malformed arguments are refused by the call's return value.
TEST(ImSdk, WrongSignatureIsRefused) {
  auto& broker = SharedBroker();
  TempDir dir("im");
  ImLib client(dir, "client");
  ASSERT_EQ(client.Init(), TIM_SUCC);
  // The signature is a real one, but another user's. The call is still accepted, and the refusal
  // arrives as result 1.
  ASSERT_EQ(client.Login(kTeacher, broker.Signature(kStudent)), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(1), TIM_ERR_LOGIN_REFUSED);
  // After a refusal the same client can log in without a new Init.
  ASSERT_EQ(client.Login(kTeacher, broker.Signature(kTeacher)), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(2), TIM_SUCC);
  // Sending needs a login: without one the call reports it (no broker involved).
  ASSERT_EQ(client.Logout(), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(3), TIM_SUCC);
  EXPECT_EQ(client.Send("g1", Text("x")), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(4), TIM_ERR_NOT_LOGGED_IN);
  // These two are refused although the client is logged out, so the arguments are checked first. A
  // slash would split the group id into two topic levels.
  EXPECT_EQ(client.Send("g1", R"({"message_elem_array":1})"), TIM_ERR_JSON);
  EXPECT_EQ(client.Send("g/1", Text("x")), TIM_ERR_PARAMETER);
}

TEST(ImSdk, NothingArrivesAfterTheReceiverIsRemovedOrAfterUninit) {
  auto& broker = SharedBroker();
  TempDir dir("im");
  ImLib teacher(dir, "teacher"), student(dir, "student");
  const std::string group = FreshGroup();
  teacher.Enter(broker, kTeacher, group);
  student.Enter(broker, kStudent, group);

  ASSERT_EQ(teacher.Send(group, Text("one")), TIM_SUCC);
  ASSERT_TRUE(student.rec.Messages(1));

  student.RemoveReceiver();
  ASSERT_EQ(teacher.Send(group, Text("two")), TIM_SUCC);
  // The send's completion comes first, then the wait: otherwise an unchanged count might only mean
  // that the message was still under way.
  EXPECT_EQ(teacher.rec.Result(5), TIM_SUCC);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(student.rec.MessageCount(), 1u);

  // The receiver is put back so that Uninit alone has to keep the third message away.
  student.AddReceiver();
  student.Uninit();
  // Taken after Uninit: from here on neither a message nor a late completion may be recorded.
  const size_t results = student.rec.ResultCount();
  ASSERT_EQ(teacher.Send(group, Text("three")), TIM_SUCC);
  EXPECT_EQ(teacher.rec.Result(6), TIM_SUCC);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(student.rec.MessageCount(), 1u);
  EXPECT_EQ(student.rec.ResultCount(), results);
}

TEST(ImSdk, LogoutStopsReceivingAtOnce) {
  auto& broker = SharedBroker();
  TempDir dir("im");
  ImLib teacher(dir, "teacher"), student(dir, "student");
  const std::string group = FreshGroup();
  teacher.Enter(broker, kTeacher, group);
  student.Enter(broker, kStudent, group);
  ASSERT_EQ(student.Logout(), TIM_SUCC);
  // Sent without waiting for the logout to complete, since receiving must end with the Logout call
  // itself.
  ASSERT_EQ(teacher.Send(group, Text("after")), TIM_SUCC);
  EXPECT_EQ(teacher.rec.Result(4), TIM_SUCC);
  EXPECT_EQ(student.rec.Result(4), TIM_SUCC);  // the logout's own completion
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(student.rec.MessageCount(), 0u);
}

// Results 1 to 3 come from Enter, 4 to 203 from the 200 sends, and 204 from the send made after
// the broker stopped.
TEST(ImSdk, BrokerStoppedMidSendFailsEverySendOnceWithinItsBound) {
  LocalBroker broker;  // its own, to stop
  // Set before the client logs in, so that it connects to this broker and not to the shared one.
  ScopedEnv at("OLVEX_IM_BROKER", broker.address());
  TempDir dir("im");
  ImLib client(dir, "client");
  const std::string group = FreshGroup();
  client.Enter(broker, kTeacher, group);

  constexpr int kSends = 200;
  for (int i = 0; i < kSends; ++i) ASSERT_EQ(client.Send(group, Text("s" + std::to_string(i))), TIM_SUCC);
  const auto stopped = Clock::now();
  broker.Stop();
  // Only the arrival of result 203 is checked, not its code: some sends may have completed before
  // the broker stopped.
  ASSERT_NE(client.rec.Result(3 + kSends, 11s), 99999);
  EXPECT_LT(Clock::now() - stopped, 11s);
  ASSERT_EQ(client.Send(group, Text("later")), TIM_SUCC);  // the connection is gone: fails at once
  EXPECT_EQ(client.rec.Result(4 + kSends, 11s), TIM_ERR_CONNECTION);
  // Leaves time for a surplus completion, which would push the count past 204.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client.rec.ResultCount(), 4u + kSends);  // exactly once each
}

}  // namespace
}  // namespace olvex::test
