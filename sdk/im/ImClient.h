// One IM session over an MQTT 5 broker (libmosquitto), run on the library's own thread.
//
// Every call of the C interface becomes a task for that thread; the thread alone touches the
// connection and the open requests, and it alone calls the caller's callbacks, outside any
// libmosquitto callback. The topics (under "olvex-im/<app id>/"):
//   u/<user>/profile        retained nickname, written by the back end
//   u/<user>/sync           markers the session sends itself to know it has seen what the
//                           broker holds (retained messages arrive before a later marker)
//   g/<group>/info          retained: the group exists
//   g/<group>/member/<user> retained: the user is a member
//   g/<group>/msg/<user>    the group's messages; the broker lets a user write only its own
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <atomic>

#include "sdk/im/ImWire.h"
#include "sdk/im/TimSdk.h"

struct mosquitto;
struct mosquitto_message;
typedef struct mqtt5__property mosquitto_property;

namespace olvex::im {

class ImClient {
 public:
  struct Options {
    uint64_t appId = 0;
    SdkFolders folders;
    std::string host;
    int port = 0;
    std::chrono::milliseconds requestBound{10000};  // every request completes within it
  };

  explicit ImClient(Options options);
  ~ImClient();  // Stop() when not done yet
  ImClient(const ImClient&) = delete;
  ImClient& operator=(const ImClient&) = delete;

  bool Start();      // the thread and the SDK's files; false when the folders cannot be written
  void Stop();       // every open request fails, then the thread ends; not from the thread
  bool OnOwnThread() const;

  int Login(std::string userId, std::string userSig, TIMCommCallback cb, const void* ud);
  int Logout(TIMCommCallback cb, const void* ud);
  int CreateGroup(std::string groupId, TIMCommCallback cb, const void* ud);
  int JoinGroup(std::string groupId, TIMCommCallback cb, const void* ud);
  int Conversation(bool create, std::string groupId, TIMCommCallback cb, const void* ud);
  // The message JSON as the caller gives it; TIM_ERR_JSON when it is not a message.
  int Send(std::string groupId, const std::string& messageJson, TIMCommCallback cb, const void* ud);

  void SetReceiver(TIMRecvNewMsgCallback cb, const void* ud);
  void RemoveReceiver(TIMRecvNewMsgCallback cb);

  void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

 private:
  using Clock = std::chrono::steady_clock;
  struct Op {
    TIMCommCallback cb = nullptr;
    const void* ud = nullptr;
    Clock::time_point deadline;
    const char* what = "";
  };
  enum class Link { None, Connecting, Up, Lost };

  bool Post(std::function<void()> task);  // false once stopping
  void Run();
  void RunTasks();
  void PumpNetwork(int timeoutMs);
  void CheckDeadlines();

  // On the thread only.
  int64_t OpenOp(TIMCommCallback cb, const void* ud, const char* what);
  void Finish(int64_t op, int code, const char* desc);
  void FailAll(int code, const char* desc);
  bool Connect();
  void DropConnection();
  void Subscribe(const std::string& topic, bool noLocal);
  void AfterSync(std::function<void()> then);
  void PublishRetained(const std::string& topic, const std::string& body, int64_t op);
  void Reconnect();
  std::string Topic(const std::string& rest) const;

  static void OnConnect(mosquitto*, void* self, int rc, int flags, const mosquitto_property*);
  static void OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message*, const mosquitto_property*);
  static void OnPublish(mosquitto*, void* self, int mid, int reason, const mosquitto_property*);
  void HandleMessage(const std::string& topic, std::string payload, bool retained);
  void Connected(int rc);

  Options opt_;
  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  int wakeFd_ = -1;

  std::mutex taskMutex_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;

  // The receive callback: set and removed from any thread; called on the thread with the
  // lock held, so a removal waits for a call in progress (a recursive lock lets the callback
  // remove itself). `receiving_` goes false at logout, before its task runs.
  std::recursive_mutex recvMutex_;
  TIMRecvNewMsgCallback recvCb_ = nullptr;
  const void* recvUd_ = nullptr;
  bool receiving_ = false;

  std::mutex logMutex_;
  std::FILE* log_ = nullptr;

  // Thread state.
  mosquitto* mosq_ = nullptr;
  Link link_ = Link::None;
  bool wanted_ = false;  // logged in: a lost connection is made again
  Clock::time_point nextReconnect_;
  std::string userId_, userSig_;
  std::mutex nickMutex_;  // the nickname is read by Send on the caller's thread
  std::string nickName_;
  int64_t loginOp_ = 0;
  int64_t nextOp_ = 1;
  std::map<int64_t, Op> ops_;
  std::map<int, int64_t> publishes_;  // message id -> op waiting for its acknowledgement
  std::map<int, std::function<void()>> syncWaiters_;
  // Work of libmosquitto's callbacks that calls libmosquitto again: run after its loop call.
  std::deque<std::function<void()>> later_;
  int nextMarker_ = 1;
  std::map<std::string, std::string> retained_;  // topic -> what the broker holds for it
  std::map<std::string, bool> subscriptions_;   // topic -> no local, made again after a reconnect
};

}  // namespace olvex::im
