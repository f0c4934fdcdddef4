// Two IM clients through a real Mosquitto broker. Each client is its own copy of the library
// (loaded from its own file), as two programs would be.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sdk/im/TimSdk.h"
#include "tests/support/Files.h"
#include "tests/support/LocalBroker.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace olvex::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The first test expects messages from these two accounts to carry the nicknames 王老师 and 李同学.
constexpr const char* kTeacher = "u-100001";
constexpr const char* kStudent = "u-100002";
constexpr uint64_t kAppId = 1400000001;

// What one client's callbacks reported, in order, from the library's thread.
struct Recorder {
  // Guards the fields below, which the library's thread fills while the test thread waits on cv.
  std::mutex m;
  std::condition_variable cv;
  // Never cleared, so positions count from the client's first call. Enter on a new client uses
  // three (login, create, join), and the next call a test makes is result 4.
  std::vector<std::pair<int, std::string>> results;  // code, description
  std::vector<std::string> messages;                  // JSON arrays received
  std::thread::id callbackThread;

  // ud is the Recorder given with the call. The API passes it as const, hence the cast, and it has
  // to outlive every pending call.
  static void OnResult(int32_t code, const char* desc, const char*, const void* ud) {
    auto* r = static_cast<Recorder*>(const_cast<void*>(ud));
    std::lock_guard<std::mutex> lock(r->m);
    r->results.emplace_back(code, desc != nullptr ? desc : "");
    r->callbackThread = std::this_thread::get_id();
    r->cv.notify_all();
  }
  static void OnMessage(const char* json, const void* ud) {
    auto* r = static_cast<Recorder*>(const_cast<void*>(ud));
    std::lock_guard<std::mutex> lock(r->m);
    // Stores a copy of the text, so the test can read it after the callback has returned.
    r->messages.emplace_back(json);
    r->cv.notify_all();
  }
  // Waits for the n-th result and returns its code (or a value no code has on time-out).
  int Result(size_t n, std::chrono::milliseconds within = 10s) {
    // n counts from 1. The predicate looks at the total, so a result that came before the call is
    // returned without waiting.
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, within, [&] { return results.size() >= n; })) return 99999;
    return results[n - 1].first;
  }
  // True once at least n messages are there. It says nothing about surplus ones, so tests that
  // rule those out pause and then check MessageCount.
  bool Messages(size_t n, std::chrono::milliseconds within = 10s) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, within, [&] { return messages.size() >= n; });
  }
  size_t MessageCount() {
    std::lock_guard<std::mutex> lock(m);
    return messages.size();
  }
  size_t ResultCount() {
    std::lock_guard<std::mutex> lock(m);
    return results.size();
  }
};

// One loaded copy of the library.
class ImLib {
 public:
  ImLib(const TempDir& dir, const std::string& name) {
    // Loading one file twice would give the same handle and shared globals. A copy under its own
    // name gives each client separate state, and RTLD_LOCAL keeps the copies' symbols apart.
    const std::string copy = dir / (name + ".so");
    std::filesystem::copy_file(OLVEX_IMSDK_PATH, copy);
    handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    folder = dir / name;
    std::filesystem::create_directories(folder);
  }
  ~ImLib() {
    // Uninit comes before dlclose so that the library is shut down before its code is unmapped;
    // rec, being a member, is still alive for callbacks until then. A test may have called Uninit
    // already, so this can be the second call.
    Uninit();
    dlclose(handle_);
  }
  // F is the function type taken by decltype from the header, so arguments are checked at compile
  // time. The symbol string is not checked and must name the same function.
  template <typename F>
  F* Fn(const char* symbol) {
    return reinterpret_cast<F*>(dlsym(handle_, symbol));
  }

  int Init() {
    // The folder goes into the JSON unescaped, so its path must hold no quotes or backslashes.
    const std::string config = "{\"sdk_config_log_file_path\":\"" + folder +
                               "\",\"sdk_config_config_file_path\":\"" + folder + "\"}";
    return Fn<decltype(TIMInit)>("TIMInit")(kAppId, config.c_str());
  }
  void Uninit() { Fn<decltype(TIMUninit)>("TIMUninit")(); }
  // As with the other calls that pass OnResult, the return value only tells whether the request
  // was accepted. The outcome arrives later as an entry in rec.results.
  int Login(const std::string& user, const std::string& sig) {
    return Fn<decltype(TIMLogin)>("TIMLogin")(user.c_str(), sig.c_str(), &Recorder::OnResult, &rec);
  }
  int Logout() { return Fn<decltype(TIMLogout)>("TIMLogout")(&Recorder::OnResult, &rec); }
  int Create(const std::string& group) {
    const std::string json = "{\"create_group_param_group_id\":\"" + group +
                             "\",\"create_group_param_group_type\":0,\"create_group_param_max_member_num\":2000}";
    return Fn<decltype(TIMGroupCreate)>("TIMGroupCreate")(json.c_str(), &Recorder::OnResult, &rec);
  }
  int Join(const std::string& group) {
    return Fn<decltype(TIMGroupJoin)>("TIMGroupJoin")(group.c_str(), "", &Recorder::OnResult, &rec);
  }
  int Send(const std::string& group, const std::string& json) {
    return Fn<decltype(TIMMsgSendNewMsg)>("TIMMsgSendNewMsg")(group.c_str(), kTIMConv_Group, json.c_str(),
                                                                &Recorder::OnResult, &rec);
  }
  void AddReceiver() { Fn<decltype(TIMAddRecvNewMsgCallback)>("TIMAddRecvNewMsgCallback")(&Recorder::OnMessage, &rec); }
  // Takes no user data: the receiver is identified by its function alone.
  void RemoveReceiver() { Fn<decltype(TIMRemoveRecvNewMsgCallback)>("TIMRemoveRecvNewMsgCallback")(&Recorder::OnMessage); }

  // Init, login, and (with a group) create and join it; results counted from `rec`.
  void Enter(LocalBroker& broker, const std::string& user, const std::string& group) {
    // Each step waits for its result before the next starts, so the order is fixed: login is n +
    // 1, create n + 2, join n + 3. The ASSERT macros return from the function on failure, which is
    // why it is void.
    ASSERT_EQ(Init(), TIM_SUCC);
    const size_t n = rec.ResultCount();
    ASSERT_EQ(Login(user, broker.Signature(user)), TIM_SUCC);
    ASSERT_EQ(rec.Result(n + 1), TIM_SUCC);
    ASSERT_EQ(Create(group), TIM_SUCC);
    const int created = rec.Result(n + 2);
    // The second client to enter a group finds it already made, and that is fine here.
    ASSERT_TRUE(created == TIM_SUCC || created == TIM_ERR_GROUP_EXISTS) << created;
    // Creating a group does not make its creator a member, so the first client has to join as
    // well.
    ASSERT_EQ(Join(group), TIM_SUCC);
    ASSERT_EQ(rec.Result(n + 3), TIM_SUCC);
    AddReceiver();
  }

  Recorder rec;
  std::string folder;

 private:
  void* handle_ = nullptr;
};

// Tests share a broker, so a random name keeps groups of other tests out of the way and lets the
// first Create succeed.
std::string FreshGroup() {
  std::random_device rd;
  return "t" + std::to_string(rd()) + std::to_string(rd());
}

// The text is inserted without JSON escaping; pass nothing that needs it.
std::string Text(const std::string& text) {
  return R"({"message_elem_array":[{"elem_type":0,"text_elem_content":")" + text + R"("}]})";
}

TEST(ImSdk, TwoClientsChatInOrderWithNicknamesAndNoEcho) {
  auto& broker = SharedBroker();
  // Declared before the clients so that it is destroyed after them: both libraries are shut down
  // and unloaded before their folders go.
  TempDir dir("im");
  ImLib teacher(dir, "teacher"), student(dir, "student");
  const std::string group = FreshGroup();

  teacher.Enter(broker, kTeacher, group);
  // Index 1 is the second result, that of Create inside Enter.
  EXPECT_EQ(teacher.rec.results[1].first, TIM_SUCC);  // the teacher made the group
  student.Enter(broker, kStudent, group);
  EXPECT_EQ(student.rec.results[1].first, TIM_ERR_GROUP_EXISTS);
  // Callbacks come from a thread of the library, not from inside the calls made here.
  EXPECT_NE(teacher.rec.callbackThread, std::this_thread::get_id());

  // Joining again: a member already. Creating again: the group exists.
  ASSERT_EQ(teacher.Join(group), TIM_SUCC);
  // Results 1 to 3 came from Enter, so this join is the fourth and the create below the fifth.
  EXPECT_EQ(teacher.rec.Result(4), TIM_ERR_ALREADY_MEMBER);
  ASSERT_EQ(teacher.Create(group), TIM_SUCC);
  EXPECT_EQ(teacher.rec.Result(5), TIM_ERR_GROUP_EXISTS);

  const std::string face =
      R"({"message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":0},{"elem_type":0,"text_elem_content":"好"}]})";
  constexpr int kCount = 20;
  ASSERT_EQ(teacher.Send(group, face), TIM_SUCC);
  for (int i = 1; i < kCount; ++i) ASSERT_EQ(teacher.Send(group, Text("m" + std::to_string(i))), TIM_SUCC);
  // One face message and m1 to m19 make 20 sends, whose completions are results 6 to 25.
  for (size_t i = 6; i < 6 + kCount; ++i) EXPECT_EQ(teacher.rec.Result(i), TIM_SUCC);

  ASSERT_TRUE(student.rec.Messages(kCount));
  // The whole string is compared: the receiver gets an array of one message, with the group id put
  // in front and the sender's nickname added at the end.
  EXPECT_EQ(student.rec.messages[0],
            "[{\"message_conv_id\":\"" + group +
                R"(","message_elem_array":[{"elem_type":0,"text_elem_content":"早"},{"elem_type":6,"face_elem_buf":"[微笑]","face_elem_index":0},{"elem_type":0,"text_elem_content":"好"}],"message_sender_profile":{"user_profile_nick_name":"王老师"}}])");
  // Message i must sit at index i, which proves the order. The quotes in the search keep "m1" from
  // matching "m10".
  for (int i = 1; i < kCount; ++i)
    EXPECT_NE(student.rec.messages[i].find("\"m" + std::to_string(i) + "\""), std::string::npos) << i;

  // The answer reaches the teacher, whose own messages never came back.
  ASSERT_EQ(student.Send(group, Text("收到")), TIM_SUCC);
  EXPECT_EQ(student.rec.Result(4), TIM_SUCC);
  ASSERT_TRUE(teacher.rec.Messages(1));
  // An echo that never comes gives nothing to wait for, so allow it time to show up before
  // counting.
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(teacher.rec.MessageCount(), 1u);
  EXPECT_NE(teacher.rec.messages[0].find("\"user_profile_nick_name\":\"李同学\""), std::string::npos);
  EXPECT_NE(teacher.rec.messages[0].find("收到"), std::string::npos);

  // Every send completed exactly once.
  std::this_thread::sleep_for(100ms);
  // The teacher has 3 results from Enter, 2 from the repeated join and create, and 20 sends; the
  // student has 3 and one send.
  EXPECT_EQ(teacher.rec.ResultCount(), 5u + kCount);
  EXPECT_EQ(student.rec.ResultCount(), 4u);

  // The SDK keeps its log and configuration in the folder it was given.
  EXPECT_TRUE(std::filesystem::exists(teacher.folder + "/olvex-imsdk.log"));
  // The port in the saved configuration shows that the library recorded the broker it really used.
  EXPECT_NE(ReadFileBytes(teacher.folder + "/olvex-imsdk-config.json").find(std::to_string(broker.port())),
            std::string::npos);
}

TEST(ImSdk, WrongSignatureIsRefused) {
  auto& broker = SharedBroker();
  TempDir dir("im");
  ImLib client(dir, "client");
  ASSERT_EQ(client.Init(), TIM_SUCC);
  // The signature belongs to the other user. The call is still accepted, and the refusal arrives
  // as a result.
  ASSERT_EQ(client.Login(kTeacher, broker.Signature(kStudent)), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(1), TIM_ERR_LOGIN_REFUSED);
  // A refused login leaves the client usable: it can try again without another Init.
  ASSERT_EQ(client.Login(kTeacher, broker.Signature(kTeacher)), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(2), TIM_SUCC);
  // Sending needs a login: without one the call reports it (no broker involved).
  ASSERT_EQ(client.Logout(), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(3), TIM_SUCC);
  // A missing login is reported through the callback, while malformed JSON and a group id with a
  // slash are reported by the return value.
  EXPECT_EQ(client.Send("g1", Text("x")), TIM_SUCC);
  EXPECT_EQ(client.rec.Result(4), TIM_ERR_NOT_LOGGED_IN);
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
  // Result 4 was "one" and this is "two". Waiting for it makes sure the message was sent before
  // the silence is measured.
  EXPECT_EQ(teacher.rec.Result(5), TIM_SUCC);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(student.rec.MessageCount(), 1u);

  // Registered again on purpose, so that silence after Uninit cannot be put down to a missing
  // receiver.
  student.AddReceiver();
  student.Uninit();
  // Taken after Uninit has returned, so a completion delivered later would change the count.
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
  // Sent without waiting for the logout's result, since receiving has to stop as soon as the
  // Logout call returns.
  ASSERT_EQ(teacher.Send(group, Text("after")), TIM_SUCC);
  EXPECT_EQ(teacher.rec.Result(4), TIM_SUCC);
  EXPECT_EQ(student.rec.Result(4), TIM_SUCC);  // the logout's own completion
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(student.rec.MessageCount(), 0u);
}

TEST(ImSdk, BrokerStoppedMidSendFailsEverySendOnceWithinItsBound) {
  LocalBroker broker;  // its own, to stop
  // Set before the client starts, so that it connects to this broker and not to the shared one.
  ScopedEnv at("OLVEX_IM_BROKER", broker.address());
  TempDir dir("im");
  ImLib client(dir, "client");
  const std::string group = FreshGroup();
  client.Enter(broker, kTeacher, group);

  constexpr int kSends = 200;
  // No waiting between sends, so that some can still be in flight when the broker stops.
  for (int i = 0; i < kSends; ++i) ASSERT_EQ(client.Send(group, Text("s" + std::to_string(i))), TIM_SUCC);
  const auto stopped = Clock::now();
  broker.Stop();
  // 3 results from Enter and 200 sends make 203. Only their arrival is checked, not their codes,
  // because a send may have finished before the stop.
  ASSERT_NE(client.rec.Result(3 + kSends, 11s), 99999);
  EXPECT_LT(Clock::now() - stopped, 11s);
  ASSERT_EQ(client.Send(group, Text("later")), TIM_SUCC);  // the connection is gone: fails at once
  EXPECT_EQ(client.rec.Result(4 + kSends, 11s), TIM_ERR_CONNECTION);
  // Leaves time for a duplicate completion to appear; the total must stay at 204.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client.rec.ResultCount(), 4u + kSends);  // exactly once each
}

}  // namespace
}  // namespace olvex::test
