/*
 * Loads a private copy of the IM library and turns its asynchronous callbacks into results a test
 * can wait for. Each call looks its function up in that copy and passes the client's own recorder
 * as user data, so two clients never mix their reports. The callbacks append under the recorder's
 * mutex and wake waiting tests, which ask for the n-th result or for at least n messages. Results
 * are counted over the client's whole life, so a test must know how many calls came before.
 */
#include "tests/im/ImPeer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace olvex::test {

void Recorder::OnResult(int32_t code, const char* desc, const char*, const void* ud) {
  auto* r = static_cast<Recorder*>(const_cast<void*>(ud));
  std::lock_guard<std::mutex> lock(r->m);
  // A null description is stored as an empty string, since std::string can't be built from null.
  r->results.emplace_back(code, desc != nullptr ? desc : "");
  r->callbackThread = std::this_thread::get_id();
  r->cv.notify_all();
}

void Recorder::OnMessage(const char* json, const void* ud) {
  auto* r = static_cast<Recorder*>(const_cast<void*>(ud));
  std::lock_guard<std::mutex> lock(r->m);
  r->messages.emplace_back(json);
  r->cv.notify_all();
}

// Counts from 1: Result(4) waits until four results exist and returns the code of results[3]. On
// time-out it returns 99999; n must not be 0.
int Recorder::Result(size_t n, std::chrono::milliseconds within) {
  std::unique_lock<std::mutex> lock(m);
  if (!cv.wait_for(lock, within, [&] { return results.size() >= n; })) return 99999;
  return results[n - 1].first;
}

bool Recorder::Messages(size_t n, std::chrono::milliseconds within) {
  std::unique_lock<std::mutex> lock(m);
  return cv.wait_for(lock, within, [&] { return messages.size() >= n; });
}

size_t Recorder::MessageCount() {
  std::lock_guard<std::mutex> lock(m);
  return messages.size();
}

size_t Recorder::ResultCount() {
  std::lock_guard<std::mutex> lock(m);
  return results.size();
}

ImLib::ImLib(const TempDir& dir, const std::string& name) {
  const std::string copy = dir / (name + ".so");
  // dlopen returns the existing handle for a file already loaded, so separate state needs a
  // separate file. The copy throws if the target exists: clients sharing a folder need different
  // names.
  std::filesystem::copy_file(OLVEX_IMSDK_PATH, copy);
  handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(dlerror());
  folder = dir / name;
  std::filesystem::create_directories(folder);
}

ImLib::~ImLib() {
  // The library is shut down before its code is unmapped. A test may have called Uninit already;
  // then this is a second call.
  Uninit();
  dlclose(handle_);
}

template <typename F>
F* ImLib::Fn(const char* symbol) {
  return reinterpret_cast<F*>(dlsym(handle_, symbol));
}

int ImLib::Init() {
  const std::string config = "{\"sdk_config_log_file_path\":\"" + folder + "\",\"sdk_config_config_file_path\":\"" +
                             folder + "\"}";
  return Fn<decltype(TIMInit)>("TIMInit")(kAppId, config.c_str());
}

void ImLib::Uninit() { Fn<decltype(TIMUninit)>("TIMUninit")(); }

int ImLib::Login(const std::string& user, const std::string& sig) {
  return Fn<decltype(TIMLogin)>("TIMLogin")(user.c_str(), sig.c_str(), &Recorder::OnResult, &rec);
}

int ImLib::Logout() { return Fn<decltype(TIMLogout)>("TIMLogout")(&Recorder::OnResult, &rec); }

int ImLib::Create(const std::string& group) {
  const std::string json = "{\"create_group_param_group_id\":\"" + group +
                           "\",\"create_group_param_group_type\":0,\"create_group_param_max_member_num\":2000}";
  return Fn<decltype(TIMGroupCreate)>("TIMGroupCreate")(json.c_str(), &Recorder::OnResult, &rec);
}

int ImLib::Join(const std::string& group) {
  return Fn<decltype(TIMGroupJoin)>("TIMGroupJoin")(group.c_str(), "", &Recorder::OnResult, &rec);
}

int ImLib::Send(const std::string& group, const std::string& json) {
  return Fn<decltype(TIMMsgSendNewMsg)>("TIMMsgSendNewMsg")(group.c_str(), kTIMConv_Group, json.c_str(),
                                                              &Recorder::OnResult, &rec);
}

void ImLib::AddReceiver() {
  Fn<decltype(TIMAddRecvNewMsgCallback)>("TIMAddRecvNewMsgCallback")(&Recorder::OnMessage, &rec);
}

void ImLib::RemoveReceiver() {
  Fn<decltype(TIMRemoveRecvNewMsgCallback)>("TIMRemoveRecvNewMsgCallback")(&Recorder::OnMessage);
}

// Adds three results: login, create, join. For a new client they are results 1 to 3, so the test's
// next call reports as result 4. A failed ASSERT returns from Enter only, not from the calling
// test.
void ImLib::Enter(LocalBroker& broker, const std::string& user, const std::string& group) {
  ASSERT_EQ(Init(), TIM_SUCC);
  const size_t n = rec.ResultCount();
  ASSERT_EQ(Login(user, broker.Signature(user)), TIM_SUCC);
  ASSERT_EQ(rec.Result(n + 1), TIM_SUCC);
  ASSERT_EQ(Create(group), TIM_SUCC);
  const int created = rec.Result(n + 2);
  // Whichever client comes second finds the group made, which is as good as making it.
  ASSERT_TRUE(created == TIM_SUCC || created == TIM_ERR_GROUP_EXISTS) << created;
  ASSERT_EQ(Join(group), TIM_SUCC);
  ASSERT_EQ(rec.Result(n + 3), TIM_SUCC);
  AddReceiver();
}

std::string FreshGroup() {
  std::random_device rd;
  return "t" + std::to_string(rd()) + std::to_string(rd());
}

std::string Text(const std::string& text) {
  // The text goes in unescaped, so it must hold no quote, backslash or control character.
  return R"({"message_elem_array":[{"elem_type":0,"text_elem_content":")" + text + R"("}]})";
}

}  // namespace olvex::test
