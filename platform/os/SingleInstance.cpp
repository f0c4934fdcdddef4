#include "platform/os/SingleInstance.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/os/Folders.h"
#include "platform/os/LockFile.h"
#include "platform/toolkit/WindowRegistry.h"

namespace platform::os {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kActivateMessage = WM_USER + 1;
constexpr const char* kInstanceLock = "instance";
constexpr int kReadTimeoutMs = 2000;      // a client must send its request within this
constexpr int kHandlerTimeoutMs = 4000;   // the UI thread must have run the handler within this

// One request handed from the listener to the UI thread; shared, as either side may give up.
struct PendingActivation {
  std::mutex mutex;
  std::condition_variable ran;
  bool done = false;
};

struct ActivationRecord {
  std::shared_ptr<PendingActivation> pending;
};

class ChannelTarget final : public IMessageTarget {
 public:
  void DeliverMessage(Message& message) override;
};

struct Channel {
  std::mutex mutex;  // guards the fields below
  std::function<void()> handler;
  HWND target = 0;
  ChannelTarget targetObject;
  int listenFd = -1;
  int stopFd = -1;
  std::thread thread;
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  std::atomic<bool> stopping{false};
  LockFile lock;  // the instance lock, once this process has claimed it
};

// Never destroyed: the process may end (exit) with the listener still running.
Channel& channel() {
  static Channel* c = new Channel();
  return *c;
}

std::atomic<HWND> g_runningCopyMark{0};
std::atomic<HWND> g_meetingMark{0};
// Set by the first non-zero mark: a 0 mark before it means "still starting", after it "ending".
std::atomic<bool> g_everMarked{false};

void ChannelTarget::DeliverMessage(Message& message) {
  if (message.id != kActivateMessage) return;
  std::unique_ptr<ActivationRecord> record = message.Take<ActivationRecord>();
  if (!record) return;
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lock(channel().mutex);
    handler = channel().handler;
  }
  if (handler) handler();
  {
    std::lock_guard<std::mutex> lock(record->pending->mutex);
    record->pending->done = true;
  }
  record->pending->ran.notify_all();
}

bool PeerIsThisUser(int fd) {
  ucred cred {};
  socklen_t len = sizeof(cred);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads one line ending in '\n' (not kept); empty on time-out, end of stream or an overlong line.
std::string ReadLine(int fd, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  char buf[64];
  while (line.size() < 256) {
    pollfd p{fd, POLLIN, 0};
    const int rc = poll(&p, 1, RemainingMs(deadline));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return {};
    const ssize_t n = recv(fd, buf, sizeof(buf), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    line.append(buf, static_cast<size_t>(n));
    if (const size_t nl = line.find('\n'); nl != std::string::npos) return line.substr(0, nl);
  }
  return {};
}

bool SendText(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Listener side of one "activate" request: the reply to send.
std::string Activate(HWND target) {
  const HWND mark = g_runningCopyMark.load();
  // A copy still starting has no mark yet: the request waits for its message loop instead.
  if (mark == 0 ? g_everMarked.load() : !IsWindow(mark)) return "none\n";
  auto pending = std::make_shared<PendingActivation>();
  if (!PostRecord(target, kActivateMessage, std::make_unique<ActivationRecord>(ActivationRecord{pending}))) {
    return "none\n";  // the channel's window is gone: the copy is ending
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHandlerTimeoutMs);
  std::unique_lock<std::mutex> lock(pending->mutex);
  // Short slices, so that closing the channel on the UI thread never waits for this.
  while (!pending->done && Clock::now() < deadline && !channel().stopping.load()) {
    pending->ran.wait_for(lock, std::chrono::milliseconds(50));
  }
  return pending->done ? "done\n" : "busy\n";
}

void ServeOne(int fd, HWND target) {
  if (!PeerIsThisUser(fd)) return;
  const std::string request = ReadLine(fd, kReadTimeoutMs);
  if (request == "activate") {
    SendText(fd, Activate(target));
  } else if (request == "marks") {
    char reply[80];
    std::snprintf(reply, sizeof(reply), "marks %llx %llx\n", static_cast<unsigned long long>(g_runningCopyMark.load()),
                  static_cast<unsigned long long>(g_meetingMark.load()));
    SendText(fd, reply);
  }
}

void Serve(int listenFd, int stopFd, HWND target) {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int rc = poll(fds, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || (fds[1].revents & POLLIN) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServeOne(fd, target);
    close(fd);
  }
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  if (path.empty() || path.size() >= sizeof(addr->sun_path)) return false;
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

enum class Opened { kListening, kLiveCopy, kFailed };

// What is at the socket's path: nothing, a stale socket (removed here), or a live copy.
Opened ClearStaleSocket(const sockaddr_un& addr) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return Opened::kFailed;
  const int rc = connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  const int error = errno;
  close(probe);
  if (rc == 0) return Opened::kLiveCopy;
  if (error == ENOENT) return Opened::kListening;
  if (error == ECONNREFUSED && unlink(addr.sun_path) == 0) return Opened::kListening;
  return Opened::kFailed;
}

// Caller holds the channel's mutex.
Opened OpenChannelLocked(Channel& c) {
  if (c.listenFd >= 0) return Opened::kListening;
  if (c.target == 0) c.target = RegisterWindow(&c.targetObject, u"OlvexInstanceChannel");
  const std::string path = InstanceSocketPath();
  sockaddr_un addr {};
  if (!MakeAddress(path, &addr)) return Opened::kFailed;
  // Only a socket that refuses connections is replaced: one that answers is a live copy's.
  if (const Opened there = ClearStaleSocket(addr); there != Opened::kListening) return there;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Opened::kFailed;
  struct stat st {};
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    // Another copy bound it between the probe and here: it is live.
    const bool taken = errno == EADDRINUSE;
    close(fd);
    return taken ? Opened::kLiveCopy : Opened::kFailed;
  }
  if (listen(fd, 8) != 0 || stat(path.c_str(), &st) != 0) {
    close(fd);
    unlink(path.c_str());
    return Opened::kFailed;
  }
  const int stopFd = eventfd(0, EFD_CLOEXEC);
  if (stopFd < 0) {
    close(fd);
    unlink(path.c_str());
    return Opened::kFailed;
  }
  c.listenFd = fd;
  c.stopFd = stopFd;
  c.path = path;
  c.dev = st.st_dev;
  c.ino = st.st_ino;
  c.stopping = false;
  c.thread = std::thread(Serve, fd, stopFd, c.target);
  return Opened::kListening;
}

struct Exchange {
  bool connected = false;
  std::string reply;  // empty when the copy did not answer
};

Exchange Ask(const char* request, int timeoutMs) {
  Exchange result;
  sockaddr_un addr {};
  if (!MakeAddress(InstanceSocketPath(), &addr)) return result;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return result;
  // ENOENT: no copy ever listened; ECONNREFUSED: the copy that made the socket is gone.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || !PeerIsThisUser(fd)) {
    close(fd);
    return result;
  }
  result.connected = true;
  if (SendText(fd, std::string(request) + "\n")) result.reply = ReadLine(fd, timeoutMs);
  close(fd);
  return result;
}

}  // namespace

std::string InstanceSocketPath() {
  const std::string dir = GetRuntimeDir();
  return dir.empty() ? std::string() : dir + "/instance.sock";
}

void SetActivationHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(channel().mutex);
  channel().handler = std::move(handler);
}

InstanceClaim ClaimInstance() {
  Channel& c = channel();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!c.lock.IsHeld()) {
    if (LockFilePath(kInstanceLock).empty()) return InstanceClaim::kUnavailable;
    if (!c.lock.Acquire(kInstanceLock)) {
      return errno == EWOULDBLOCK ? InstanceClaim::kHeldByAnother : InstanceClaim::kUnavailable;
    }
  }
  switch (OpenChannelLocked(c)) {
    case Opened::kListening:
      return InstanceClaim::kTaken;
    case Opened::kLiveCopy:
      // A copy that does not use the lock (an older build) answers: it is the running one.
      c.lock.Release();
      return InstanceClaim::kHeldByAnother;
    case Opened::kFailed:
      break;
  }
  // The lock still makes this the only copy; later starts just cannot reach it.
  return InstanceClaim::kTaken;
}

bool SetRunningCopyMark(HWND window) {
  g_runningCopyMark.store(window);
  if (window == 0) return true;
  g_everMarked.store(true);
  Channel& c = channel();
  std::lock_guard<std::mutex> lock(c.mutex);
  return OpenChannelLocked(c) == Opened::kListening;
}

HWND ReadRunningCopyMark() { return g_runningCopyMark.load(); }

void SetMeetingMark(HWND window) { g_meetingMark.store(window); }

HWND ReadMeetingMark() { return g_meetingMark.load(); }

void CloseInstanceChannel() {
  Channel& c = channel();
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    g_everMarked.store(false);
    if (c.listenFd < 0) {
      c.lock.Release();
      return;
    }
    c.stopping = true;
    const uint64_t one = 1;
    if (write(c.stopFd, &one, sizeof(one)) < 0) {
      // An eventfd write only fails when the counter is full, which means a stop is pending anyway.
    }
    thread = std::move(c.thread);
  }
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(c.mutex);
  struct stat st {};
  // A later copy may have replaced the socket with its own: leave that one alone.
  if (stat(c.path.c_str(), &st) == 0 && st.st_dev == c.dev && st.st_ino == c.ino) unlink(c.path.c_str());
  close(c.listenFd);
  close(c.stopFd);
  c.listenFd = -1;
  c.stopFd = -1;
  if (c.target != 0) UnregisterWindow(c.target);
  c.target = 0;
  // Last: a copy that takes the lock over must not find this copy's socket still answering.
  c.lock.Release();
}

RunningCopy AskRunningCopyToActivate(int timeoutMs) {
  const Exchange e = Ask("activate", timeoutMs);
  if (!e.connected || e.reply == "none") return RunningCopy::kNone;
  return e.reply == "done" ? RunningCopy::kActivated : RunningCopy::kUnresponsive;
}

std::optional<RunningCopyMarks> QueryRunningCopyMarks(int timeoutMs) {
  const Exchange e = Ask("marks", timeoutMs);
  unsigned long long running = 0;
  unsigned long long meeting = 0;
  if (!e.connected || std::sscanf(e.reply.c_str(), "marks %llx %llx", &running, &meeting) != 2) return std::nullopt;
  return RunningCopyMarks{static_cast<HWND>(running), static_cast<HWND>(meeting)};
}

}  // namespace platform::os
