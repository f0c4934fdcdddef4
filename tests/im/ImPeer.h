// A peer of the IM tests: one loaded copy of the IM library (loaded from its own file, so two
// copies in one process are two programs' clients) with a recorder of what its callbacks
// reported, and small helpers for groups and messages.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/im/TimSdk.h"
#include "tests/support/LocalBroker.h"
#include "tests/support/TempDir.h"

namespace olvex::test {

inline constexpr const char* kTeacher = "u-100001";
inline constexpr const char* kStudent = "u-100002";
inline constexpr uint64_t kAppId = 1400000001;

// What one client's callbacks reported, in order, from the library's thread.
struct Recorder {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<int, std::string>> results;  // code, description
  std::vector<std::string> messages;                  // JSON arrays received
  std::thread::id callbackThread;

  static void OnResult(int32_t code, const char* desc, const char*, const void* ud);
  static void OnMessage(const char* json, const void* ud);
  // Waits for the n-th result and returns its code (or a value no code has on time-out).
  int Result(size_t n, std::chrono::milliseconds within = std::chrono::seconds(10));
  bool Messages(size_t n, std::chrono::milliseconds within = std::chrono::seconds(10));
  size_t MessageCount();
  size_t ResultCount();
};

// One loaded copy of the library.
class ImLib {
 public:
  ImLib(const TempDir& dir, const std::string& name);
  ~ImLib();
  ImLib(const ImLib&) = delete;
  ImLib& operator=(const ImLib&) = delete;

  int Init();
  void Uninit();
  int Login(const std::string& user, const std::string& sig);
  int Logout();
  int Create(const std::string& group);
  int Join(const std::string& group);
  int Send(const std::string& group, const std::string& json);
  void AddReceiver();
  void RemoveReceiver();
  // Init, login, and (with a group) create and join it; results counted from `rec`.
  void Enter(LocalBroker& broker, const std::string& user, const std::string& group);

  Recorder rec;
  std::string folder;

 private:
  template <typename F>
  F* Fn(const char* symbol);
  void* handle_ = nullptr;
};

// A group no earlier run used.
std::string FreshGroup();
// The message JSON of one text element.
std::string Text(const std::string& text);

}  // namespace olvex::test
