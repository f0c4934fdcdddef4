/*
 * Drives a group chat session by queueing calls as closures and running them, with the
 * libmosquitto connection, from one poll loop. A request opens an entry in ops_ with a deadline;
 * it ends through a check, an acknowledgement, a timeout or a lost connection, and Finish then
 * queues the caller's callback as one more task. Steps that depend on what the broker holds
 * subscribe first and go on when a marker published afterwards comes back. Start comes first, then
 * a login before the group calls, and Stop drains the queue before the thread ends.
 */
#include "sdk/im/ImClient.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>
#include <vector>
#include <optional>

namespace olvex::im {
namespace {

constexpr int kKeepAliveSeconds = 5;
// Also the pause after a failed attempt, so an unreachable broker is not tried in a tight loop.
constexpr auto kReconnectPause = std::chrono::seconds(1);
constexpr int kIdleWakeMs = 1000;
constexpr const char* kLogFile = "olvex-imsdk.log";
constexpr const char* kConfigFile = "olvex-imsdk-config.json";

// Two lower-case digits per byte: a byte of 0xa7 gives "a7", so RandomHex(6) is 12 characters
// long.
std::string RandomHex(size_t bytes) {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned v = rd() & 0xff;
    out += kHex[v >> 4];
    out += kHex[v & 0xf];
  }
  return out;
}

// The folder and its missing parents (the caller's log folder may not exist yet).
bool MakeFolders(const std::string& dir) {
  // The search starts at 1 to pass over a leading slash. For "/a/b" the rounds make "/a", then
  // "/a/b", where no further slash is found and the loop ends. A folder that exists already is no
  // failure.
  for (size_t at = dir.find('/', 1); ; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) return true;
  }
}

// Gives a quoted JSON string: quotes and backslashes are escaped and control characters left out,
// so a"b becomes "a\"b".
std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

}  // namespace

ImClient::ImClient(Options options) : opt_(std::move(options)) {}

ImClient::~ImClient() { Stop(); }

bool ImClient::Start() {
  for (const std::string* dir : {&opt_.folders.logDir, &opt_.folders.configDir}) {
    if (!MakeFolders(*dir)) return false;
  }
  // Opened for appending, so earlier sessions' lines stay; the "e" keeps the descriptor from child
  // processes.
  log_ = std::fopen((opt_.folders.logDir + "/" + kLogFile).c_str(), "ae");
  if (log_ == nullptr) return false;
  // The SDK's configuration: what this session was set up with, for whoever reads its log.
  const std::string configPath = opt_.folders.configDir + "/" + kConfigFile;
  if (std::FILE* f = std::fopen(configPath.c_str(), "we")) {
    std::fprintf(f, "{\"sdk_app_id\":%llu,\"broker_host\":%s,\"broker_port\":%d}\n",
                 static_cast<unsigned long long>(opt_.appId), JsonText(opt_.host).c_str(), opt_.port);
    std::fclose(f);
  } else {
    // Only a note in the log: the session runs without this file, so a failed write does not stop
    // Start.
    Log("cannot write %s: %s", configPath.c_str(), std::strerror(errno));
  }
  // Non-blocking, so neither a wake-up nor the read that clears it can hold up a thread.
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) return false;
  Log("init: app id %llu, broker %s:%d", static_cast<unsigned long long>(opt_.appId), opt_.host.c_str(), opt_.port);
  // Started last, because the thread uses the log and the wake descriptor from its first round.
  // When an earlier step fails there is no thread, and Stop just closes what was opened.
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ImClient::Stop() {
  if (thread_.joinable()) {
    {
      // Taking this lock waits for a receive callback in progress; after it no further message is
      // delivered.
      std::lock_guard<std::recursive_mutex> lock(recvMutex_);
      receiving_ = false;
      recvCb_ = nullptr;
    }
    {
      // From here Post refuses new tasks, while those already queued are still run by the thread.
      std::lock_guard<std::mutex> lock(taskMutex_);
      stopping_ = true;
    }
    const uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    // The descriptor and the log are closed only after the join, since the thread uses both until
    // its end.
    thread_.join();
  }
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
  if (log_ != nullptr) {
    Log("uninit");
    std::fclose(log_);
    log_ = nullptr;
  }
}

bool ImClient::OnOwnThread() const { return std::this_thread::get_id() == threadId_; }

void ImClient::Log(const char* fmt, ...) {
  // Called from callers' threads and the session's own, so the lock keeps each line whole. Without
  // an open log the line is dropped.
  std::lock_guard<std::mutex> lock(logMutex_);
  if (log_ == nullptr) return;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::fprintf(log_, "%s ", stamp);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(log_, fmt, ap);
  va_end(ap);
  std::fputc('\n', log_);
  std::fflush(log_);
}

// --- calls, from any thread ------------------------------------------------------------------

int ImClient::Login(std::string userId, std::string userSig, TIMCommCallback cb, const void* ud) {
  const bool posted = Post([this, userId = std::move(userId), userSig = std::move(userSig), cb, ud]() mutable {
    // loginOp_ covers a login under way and wanted_ one that succeeded. The refusal gets an
    // operation of its own, so its callback takes the same queued path as any other result and the
    // first login is left alone.
    if (loginOp_ != 0 || wanted_) {
      const int64_t op = OpenOp(cb, ud, "login");
      Finish(op, TIM_ERR_BUSY, "logged in already");
      return;
    }
    {
      std::lock_guard<std::recursive_mutex> lock(recvMutex_);
      receiving_ = true;
    }
    userId_ = std::move(userId);
    userSig_ = std::move(userSig);
    {
      // Cleared so that a message sent before the new profile arrives does not carry an earlier
      // user's name.
      std::lock_guard<std::mutex> lock(nickMutex_);
      nickName_.clear();
    }
    // Stays open after this task: Connected finishes it once the profile has been looked up, or
    // when the server refuses.
    loginOp_ = OpenOp(cb, ud, "login");
    Log("login %s", userId_.c_str());
    if (!Connect()) {
      Finish(loginOp_, TIM_ERR_CONNECTION, "cannot reach the server");
      loginOp_ = 0;
    }
  });
  return posted ? TIM_SUCC : TIM_ERR_NOT_INITIALISED;
}

int ImClient::Logout(TIMCommCallback cb, const void* ud) {
  {
    // Done on the caller's thread, so messages already queued for delivery are held back before
    // the logout task gets its turn.
    std::lock_guard<std::recursive_mutex> lock(recvMutex_);
    receiving_ = false;
  }
  const bool posted = Post([this, cb, ud] {
    // Must come before the logout's own operation is opened, or that one would be cancelled with
    // the rest. A login still under way is cancelled here too.
    FailAll(TIM_ERR_CANCELLED, "logged out");
    // Read before DropConnection, which clears mosq_; it decides between success and "not logged
    // in".
    const bool was = wanted_ || mosq_ != nullptr;
    DropConnection();
    wanted_ = false;
    loginOp_ = 0;
    // Forgotten with the user, so that the next login neither restores these subscriptions nor
    // judges groups by old state.
    subscriptions_.clear();
    retained_.clear();
    const int64_t op = OpenOp(cb, ud, "logout");
    Log("logout%s", was ? "" : " without a login");
    if (was) Finish(op, TIM_SUCC, "");
    else Finish(op, TIM_ERR_NOT_LOGGED_IN, "not logged in");
  });
  return posted ? TIM_SUCC : TIM_ERR_NOT_INITIALISED;
}

int ImClient::CreateGroup(std::string groupId, TIMCommCallback cb, const void* ud) {
  const bool posted = Post([this, groupId = std::move(groupId), cb, ud] {
    const int64_t op = OpenOp(cb, ud, "create group");
    // A session that is logged in but between connections answers a connection error; without a
    // login the answer is "not logged in".
    if (link_ != Link::Up) return Finish(op, wanted_ ? TIM_ERR_CONNECTION : TIM_ERR_NOT_LOGGED_IN, "not connected");
    const std::string info = Topic("g/" + groupId + "/info");
    // The subscription makes the broker send the group's retained info, if there is one. It
    // arrives ahead of the marker, so an entry missing after the sync means the group does not
    // exist.
    Subscribe(info, false);
    AfterSync([this, op, info, groupId] {
      if (ops_.count(op) == 0) return;  // timed out meanwhile
      if (retained_.count(info) != 0) return Finish(op, TIM_ERR_GROUP_EXISTS, "group exists already");
      Log("group %s created", groupId.c_str());
      // The operation stays open until the broker acknowledges this publish. For app id 7 and
      // group "a" the topic is "olvex-im/7/g/a/info".
      PublishRetained(info, "{\"create_group_param_group_id\":" + JsonText(groupId) + "}", op);
    });
  });
  return posted ? TIM_SUCC : TIM_ERR_NOT_INITIALISED;
}

int ImClient::JoinGroup(std::string groupId, TIMCommCallback cb, const void* ud) {
  const bool posted = Post([this, groupId = std::move(groupId), cb, ud] {
    const int64_t op = OpenOp(cb, ud, "join group");
    if (link_ != Link::Up) return Finish(op, wanted_ ? TIM_ERR_CONNECTION : TIM_ERR_NOT_LOGGED_IN, "not connected");
    const std::string member = Topic("g/" + groupId + "/member/" + userId_);
    // The subscriptions come before the membership check, so a user who is a member already gets
    // that error and still receives the group's messages from here on.
    Subscribe(member, false);
    Subscribe(Topic("u/+/profile"), false);  // the senders' names, as the broker holds them
    Subscribe(Topic("g/" + groupId + "/msg/+"), true);  // "no local": own messages stay away
    AfterSync([this, op, member] {
      if (ops_.count(op) == 0) return;  // timed out meanwhile
      if (retained_.count(member) != 0) return Finish(op, TIM_ERR_ALREADY_MEMBER, "member already");
      PublishRetained(member, "1", op);
    });
  });
  return posted ? TIM_SUCC : TIM_ERR_NOT_INITIALISED;
}

// Answered locally, with nothing sent to the broker. It asks for wanted_ and not for a live link,
// so it also succeeds while a lost connection is being made again.
int ImClient::Conversation(bool create, std::string groupId, TIMCommCallback cb, const void* ud) {
  const bool posted = Post([this, create, groupId = std::move(groupId), cb, ud] {
    const int64_t op = OpenOp(cb, ud, create ? "create conversation" : "delete conversation");
    if (!wanted_) return Finish(op, TIM_ERR_NOT_LOGGED_IN, "not logged in");
    Log("%s conversation %s", create ? "create" : "delete", groupId.c_str());
    Finish(op, TIM_SUCC, "");
  });
  return posted ? TIM_SUCC : TIM_ERR_NOT_INITIALISED;
}

int ImClient::Send(std::string groupId, const std::string& messageJson, TIMCommCallback cb, const void* ud) {
  // Built on the caller's thread, so a malformed message is reported by the return value at once;
  // in that case no operation is opened and the callback is not called.
  std::optional<std::string> built;
  {
    std::lock_guard<std::mutex> lock(nickMutex_);
    built = BuildPayload(messageJson, nickName_);
  }
  if (!built) return TIM_ERR_JSON;
  const bool posted = Post([this, groupId = std::move(groupId), payload = std::move(*built), cb, ud] {
    const int64_t op = OpenOp(cb, ud, "send");
    if (link_ != Link::Up) return Finish(op, wanted_ ? TIM_ERR_CONNECTION : TIM_ERR_NOT_LOGGED_IN, "not connected");
    int mid = 0;
    const std::string topic = Topic("g/" + groupId + "/msg/" + userId_);
    // Quality of service 1 asks the broker for an acknowledgement, which names the message by mid;
    // not retained, so later subscribers do not get it.
    const int rc = mosquitto_publish_v5(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                        payload.data(), 1, false, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      Log("send to %s failed: %s", groupId.c_str(), mosquitto_strerror(rc));
      return Finish(op, TIM_ERR_CONNECTION, mosquitto_strerror(rc));
    }
    // Stored in time: the acknowledgement is read only by a later loop call on this same thread.
    publishes_[mid] = op;
  });
  return posted ? TIM_SUCC : TIM_ERR_NOT_INITIALISED;
}

void ImClient::SetReceiver(TIMRecvNewMsgCallback cb, const void* ud) {
  // Callback and user data change together under the lock, so a delivery cannot pair one with the
  // other's predecessor.
  std::lock_guard<std::recursive_mutex> lock(recvMutex_);
  recvCb_ = cb;
  recvUd_ = ud;
}

void ImClient::RemoveReceiver(TIMRecvNewMsgCallback cb) {
  std::lock_guard<std::recursive_mutex> lock(recvMutex_);
  // A receiver set meanwhile with another function stays in place; the user data is not compared.
  if (recvCb_ == cb) {
    recvCb_ = nullptr;
    recvUd_ = nullptr;
  }
}

// --- the thread ------------------------------------------------------------------------------

bool ImClient::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(taskMutex_);
    if (stopping_) return false;
    tasks_.push_back(std::move(task));
  }
  // Written after the task is queued, so the thread finds it when it wakes. The descriptor keeps a
  // count, so a wake-up sent before the thread sleeps is not lost.
  const uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof one);
  return true;
}

void ImClient::Run() {
  threadId_ = std::this_thread::get_id();
  for (;;) {
    RunTasks();
    bool stop = false;
    {
      // Checked after the tasks and before the sleep; a stop requested just afterwards still ends
      // the poll through the wake descriptor.
      std::lock_guard<std::mutex> lock(taskMutex_);
      stop = stopping_;
    }
    if (stop) break;
    // Asleep until the socket or a posted call wakes the thread, or until the next thing due: an
    // operation's deadline, a reconnect, at the latest the keep-alive's second (its ping goes at
    // most that late, well inside the broker's one and a half keep-alives).
    int timeoutMs = kIdleWakeMs;
    const auto now = Clock::now();
    auto dueAt = [&](Clock::time_point at) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
      // The cast cuts off fractions, so one millisecond is added to avoid waking just short of the
      // deadline: 250 left gives 251, and a time already past gives 0.
      if (left < timeoutMs) timeoutMs = left < 0 ? 0 : static_cast<int>(left) + 1;
    };
    for (const auto& [id, op] : ops_) dueAt(op.deadline);
    if (wanted_ && mosq_ == nullptr) dueAt(nextReconnect_);
    PumpNetwork(timeoutMs);
    CheckDeadlines();
    // Tested again after the network step, which may have lost the connection and set a new time.
    if (wanted_ && mosq_ == nullptr && Clock::now() >= nextReconnect_) Reconnect();
  }
  RunTasks();  // the calls accepted before the stop, so that they too complete
  FailAll(TIM_ERR_CANCELLED, "uninitialised");
  DropConnection();
  wanted_ = false;
  RunTasks();  // the failures just queued reach their callers before Stop returns
}

void ImClient::RunTasks() {
  for (;;) {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(taskMutex_);
      // The whole queue is taken out under the lock and run without it, so a task or callback may
      // post further calls. The loop repeats until nothing is left, so callbacks queued by this
      // batch run in the same call.
      batch.swap(tasks_);
    }
    if (batch.empty()) return;
    for (auto& t : batch) t();
  }
}

void ImClient::PumpNetwork(int timeoutMs) {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, 0, 0}};
  const int sock = mosq_ != nullptr ? mosquitto_socket(mosq_) : -1;
  // POLLOUT is asked for only when there is something to send; a socket is nearly always writable,
  // and poll would otherwise return at once every time.
  if (sock >= 0) fds[1] = {sock, static_cast<short>(POLLIN | (mosquitto_want_write(mosq_) ? POLLOUT : 0)), 0};
  const int n = poll(fds, sock >= 0 ? 2 : 1, timeoutMs);
  if (n < 0 && errno != EINTR) return;
  // One read resets the counter, however many posts raised it.
  if (fds[0].revents & POLLIN) {
    uint64_t count = 0;
    (void)!read(wakeFd_, &count, sizeof count);
  }
  // Without a connection this method serves only as the sleep between tasks.
  if (mosq_ == nullptr) return;
  int rc = MOSQ_ERR_SUCCESS;
  if (sock >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) rc = mosquitto_loop_read(mosq_, 16);
  // Tried whether or not poll reported room, so output produced by the read just above leaves in
  // the same round.
  if (rc == MOSQ_ERR_SUCCESS && mosq_ != nullptr && mosquitto_want_write(mosq_)) rc = mosquitto_loop_write(mosq_, 16);
  // Sends the keep-alive pings and notices a broker that stopped answering, so it must run even
  // when the socket is quiet.
  if (rc == MOSQ_ERR_SUCCESS && mosq_ != nullptr) rc = mosquitto_loop_misc(mosq_);
  // What libmosquitto's callbacks left to do, now outside them (they hold its locks).
  while (!later_.empty()) {
    auto task = std::move(later_.front());
    later_.pop_front();
    task();
  }
  if (rc != MOSQ_ERR_SUCCESS && link_ != Link::None) link_ = Link::Lost;
  // Reached through a failed loop call, OnDisconnect or a refused login. In the last case
  // Connected has already finished the login and cleared loginOp_, so the caller keeps the more
  // exact error.
  if (link_ == Link::Lost) {
    Log("connection lost: %s", mosquitto_strerror(rc));
    DropConnection();
    if (loginOp_ != 0) {
      Finish(loginOp_, TIM_ERR_CONNECTION, "connection lost");
      loginOp_ = 0;
    }
    FailAll(TIM_ERR_CONNECTION, "connection lost");
    // Used only when wanted_ is set: a login that never completed is not tried again.
    nextReconnect_ = Clock::now() + kReconnectPause;
  }
}

void ImClient::CheckDeadlines() {
  const auto now = Clock::now();
  std::vector<int64_t> late;
  // The ids are collected first because Finish erases from ops_, which would upset this loop.
  for (const auto& [id, op] : ops_)
    if (op.deadline <= now) late.push_back(id);
  for (int64_t id : late) {
    Log("%s: no answer in time", ops_[id].what);
    // The connection goes with the login; otherwise a late answer from the server could still
    // bring up a session whose caller was told it had failed.
    if (id == loginOp_) {
      DropConnection();
      loginOp_ = 0;
    }
    Finish(id, TIM_ERR_TIMEOUT, "no answer in time");
  }
}

// Ids start at 1, so a loginOp_ of 0 means that no login is open. The text is kept as a bare
// pointer, so pass a literal.
int64_t ImClient::OpenOp(TIMCommCallback cb, const void* ud, const char* what) {
  const int64_t id = nextOp_++;
  ops_[id] = Op{cb, ud, Clock::now() + opt_.requestBound, what};
  return id;
}

void ImClient::Finish(int64_t id, int code, const char* desc) {
  auto it = ops_.find(id);
  if (it == ops_.end()) return;  // finished already: every request completes once
  const Op op = it->second;
  ops_.erase(it);
  // Drops the pending acknowledgement as well, so one that arrives after a timeout finds nothing
  // to complete.
  for (auto p = publishes_.begin(); p != publishes_.end();) p = p->second == id ? publishes_.erase(p) : std::next(p);
  if (code != TIM_SUCC) Log("%s failed: %d %s", op.what, code, desc);
  if (op.cb == nullptr) return;
  // Copied because the callback runs later, when the caller's text may be gone.
  std::string text = desc;
  std::lock_guard<std::mutex> lock(taskMutex_);
  // Queued directly and not through Post, which refuses tasks once stopping; the cancellations at
  // shutdown must still reach their callers. No wake-up is needed, as the thread itself is here
  // and runs the queue before it sleeps again.
  tasks_.push_back([op, code, text = std::move(text)] { op.cb(code, text.c_str(), "", op.ud); });
}

void ImClient::FailAll(int code, const char* desc) {
  // Works on a copy of the ids, since each Finish removes an entry from ops_.
  std::vector<int64_t> open;
  for (const auto& [id, op] : ops_) open.push_back(id);
  for (int64_t id : open) Finish(id, code, desc);
  publishes_.clear();
  syncWaiters_.clear();
}

std::string ImClient::Topic(const std::string& rest) const {
  // With app id 7 and "g/a/info" this gives "olvex-im/7/g/a/info"; an empty rest gives the bare
  // prefix that HandleMessage strips.
  return "olvex-im/" + std::to_string(opt_.appId) + "/" + rest;
}

bool ImClient::Connect() {
  // A broker closes an existing connection when another arrives with the same client id, so the
  // random part lets one user have several sessions.
  const std::string clientId = "olvex-" + userId_ + "-" + RandomHex(6);
  mosq_ = mosquitto_new(clientId.c_str(), true, this);
  if (mosq_ == nullptr) return false;
  // Needed for the "no local" option and the reason codes used below.
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  // Chat messages are small and answered at once: no waiting to fill a segment.
  mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
  mosquitto_username_pw_set(mosq_, userId_.c_str(), userSig_.c_str());
  mosquitto_connect_v5_callback_set(mosq_, &ImClient::OnConnect);
  mosquitto_disconnect_v5_callback_set(mosq_, &ImClient::OnDisconnect);
  mosquitto_message_v5_callback_set(mosq_, &ImClient::OnMessage);
  mosquitto_publish_v5_callback_set(mosq_, &ImClient::OnPublish);
  // Success means only that the connection was opened and the request made; the server's verdict
  // comes later through OnConnect.
  const int rc = mosquitto_connect_bind_v5(mosq_, opt_.host.c_str(), opt_.port, kKeepAliveSeconds, nullptr, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) {
    Log("connect to %s:%d: %s", opt_.host.c_str(), opt_.port, rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    return false;
  }
  link_ = Link::Connecting;
  return true;
}

void ImClient::DropConnection() {
  if (mosq_ != nullptr) {
    // Only an established session says goodbye, and the one write pushes that packet out before
    // the client is destroyed.
    if (link_ == Link::Up) {
      mosquitto_disconnect_v5(mosq_, 0, nullptr);
      mosquitto_loop_write(mosq_, 1);
    }
    // A new session after a loss: what the old one had in flight is failed, never sent again.
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
  }
  link_ = Link::None;
  // Markers, message ids and deferred work belong to the connection just destroyed. The operations
  // in ops_ are left for the caller to finish.
  syncWaiters_.clear();
  publishes_.clear();
  later_.clear();
}

void ImClient::Reconnect() {
  Log("reconnecting");
  if (!Connect()) nextReconnect_ = Clock::now() + kReconnectPause;
}

void ImClient::Subscribe(const std::string& topic, bool noLocal) {
  // Remembered by topic so that Connected can restore it. Subscribing again to a known topic adds
  // no second entry and makes the broker send its retained message anew.
  subscriptions_[topic] = noLocal;
  mosquitto_subscribe_v5(mosq_, nullptr, topic.c_str(), 1, noLocal ? MQTT_SUB_OPT_NO_LOCAL : 0, nullptr);
}

// Runs the step once the broker has echoed a marker: marker 3 is sent as "3" to the user's own
// sync topic, and HandleMessage looks up waiter 3. The session must be subscribed to that topic,
// which Connected sees to at login. If the connection drops first, the step is discarded.
void ImClient::AfterSync(std::function<void()> then) {
  const int marker = nextMarker_++;
  syncWaiters_[marker] = std::move(then);
  const std::string body = std::to_string(marker);
  mosquitto_publish_v5(mosq_, nullptr, Topic("u/" + userId_ + "/sync").c_str(), static_cast<int>(body.size()),
                       body.data(), 1, false, nullptr);
}

// The broker keeps the body for later subscribers. The operation ends at once if the publish
// cannot be made, otherwise in OnPublish.
void ImClient::PublishRetained(const std::string& topic, const std::string& body, int64_t op) {
  int mid = 0;
  const int rc = mosquitto_publish_v5(mosq_, &mid, topic.c_str(), static_cast<int>(body.size()), body.data(), 1,
                                      true, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) return Finish(op, TIM_ERR_CONNECTION, mosquitto_strerror(rc));
  publishes_[mid] = op;
}

// --- libmosquitto's callbacks (inside mosquitto_loop_*, on the thread) ----------------------

void ImClient::OnConnect(mosquitto*, void* self, int rc, int, const mosquitto_property*) {
  auto* c = static_cast<ImClient*>(self);
  // Deferred because Connected subscribes and publishes, which must wait until the loop call has
  // returned.
  c->later_.push_back([c, rc] { c->Connected(rc); });
}

void ImClient::Connected(int rc) {
  ImClient* c = this;
  if (rc != 0) {
    c->Log("server refused the login of %s: %s", c->userId_.c_str(), mosquitto_reason_string(rc));
    c->link_ = Link::None;
    if (c->loginOp_ != 0) {
      c->Finish(c->loginOp_, TIM_ERR_LOGIN_REFUSED, "the server refused the user id or signature");
      c->loginOp_ = 0;
      // After a refused login nothing is retried. A refused reconnect has no login open, so
      // wanted_ stays set and another attempt follows the pause.
      c->wanted_ = false;
    }
    // Dropped after the loop call returns (not inside libmosquitto's own callback).
    c->nextReconnect_ = Clock::now() + kReconnectPause;
    c->link_ = Link::Lost;
    return;
  }
  c->link_ = Link::Up;
  c->Log("connected as %s", c->userId_.c_str());
  // A copy, because Subscribe writes to the map being walked.
  const auto subs = c->subscriptions_;
  for (const auto& [topic, noLocal] : subs) c->Subscribe(topic, noLocal);
  // After a loss the loop above has restored the profile and sync topics too, and the nickname is
  // still known.
  if (c->loginOp_ == 0) return;  // made again after a loss
  const std::string profile = c->Topic("u/" + c->userId_ + "/profile");
  c->Subscribe(profile, false);
  c->Subscribe(c->Topic("u/" + c->userId_ + "/sync"), false);
  c->AfterSync([c, profile] {
    // The marker follows the retained profile, so a missing entry means that the broker holds
    // none, and the nickname stays empty.
    auto it = c->retained_.find(profile);
    {
      std::lock_guard<std::mutex> lock(c->nickMutex_);
      c->nickName_ = it != c->retained_.end() ? it->second : std::string();
    }
    // Set only now, so a login that fails earlier is not followed by reconnects.
    c->wanted_ = true;
    c->Finish(c->loginOp_, TIM_SUCC, "");
    c->loginOp_ = 0;
  });
}

void ImClient::OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*) {
  auto* c = static_cast<ImClient*>(self);
  // A reason of 0 belongs to a disconnect this side asked for and is not a loss. The flag is only
  // set here; PumpNetwork does the dropping after the loop call.
  if (rc != 0 && c->link_ != Link::None) c->link_ = Link::Lost;
}

void ImClient::OnPublish(mosquitto*, void* self, int mid, int reason, const mosquitto_property*) {
  auto* c = static_cast<ImClient*>(self);
  auto it = c->publishes_.find(mid);
  // Unknown ids are normal: sync markers are not tracked, and an operation that timed out has
  // removed its entry.
  if (it == c->publishes_.end()) return;
  const int64_t op = it->second;
  c->publishes_.erase(it);
  // In MQTT 5 reason codes from 0x80 are failures. 0x10, "no matching subscribers", is below that
  // and counts as sent.
  if (reason >= 0x80) c->Finish(op, TIM_ERR_PARAMETER, mosquitto_reason_string(reason));
  else c->Finish(op, TIM_SUCC, "");
}

void ImClient::OnMessage(mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property*) {
  auto* c = static_cast<ImClient*>(self);
  if (m->topic == nullptr) return;
  c->HandleMessage(m->topic, std::string(static_cast<const char*>(m->payload), m->payload != nullptr ? m->payloadlen : 0),
                   m->retain);
}

void ImClient::HandleMessage(const std::string& topic, std::string payload, bool) {
  const std::string prefix = Topic("");
  if (topic.compare(0, prefix.size(), prefix) != 0) return;
  const std::string rest = topic.substr(prefix.size());
  if (rest == "u/" + userId_ + "/sync") {
    // Text that is not a number reads as 0, which matches no waiter because markers start at 1.
    auto it = syncWaiters_.find(std::atoi(payload.c_str()));
    if (it == syncWaiters_.end()) return;
    // The waiter publishes or finishes requests, so it runs from later_ once the loop call is
    // over.
    later_.push_back(std::move(it->second));
    syncWaiters_.erase(it);
    return;
  }
  // g/<group>/msg/<user>: a group message; anything else is state the broker holds.
  const size_t msgAt = rest.find("/msg/");
  if (rest.compare(0, 2, "g/") == 0 && msgAt != std::string::npos) {
    // For "g/abc/msg/bob" the separator is at 5, so the group is the 3 characters from 2, "abc",
    // and the user starts at 10, "bob".
    const std::string groupId = rest.substr(2, msgAt - 2);
    // The sender's name is the one the broker holds for the user of the topic, never the
    // payload's claim (a user writes only its own topic, but any text into it).
    const auto profile = retained_.find(Topic("u/" + rest.substr(msgAt + 5) + "/profile"));
    auto json = BuildReceived(payload, groupId, profile != retained_.end() ? profile->second : std::string());
    if (!json) {
      Log("ignored a message of group %s that is not a chat message", groupId.c_str());
      return;
    }
    // Queued so that the callback runs outside libmosquitto. The receiver is looked up at
    // delivery, so a logout or removal in between drops the message.
    Post([this, json = std::move(*json)] {
      std::lock_guard<std::recursive_mutex> lock(recvMutex_);
      if (receiving_ && recvCb_ != nullptr) recvCb_(json.c_str(), recvUd_);
    });
    return;
  }
  // An empty retained message is how MQTT deletes the stored one, so the entry goes and later
  // checks see it as absent.
  if (payload.empty()) retained_.erase(topic);
  else retained_[topic] = std::move(payload);
}

}  // namespace olvex::im
