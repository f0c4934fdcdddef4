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
#include "platform/toolkit/WindowRegistry.h"

namespace platform::os {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kActivateMessage = WM_USER + 1;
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
};

// Never destroyed: the process may end (exit) with the listener still running.
Channel& channel() {
  static Channel* c = new Channel();
  return *c;
}

std::atomic<HWND> g_runningCopyMark{0};
std::atomic<HWND> g_meetingMark{0};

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
  if (mark == 0 || !IsWindow(mark)) return "none\n";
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

// Caller holds the channel's mutex.
bool OpenChannelLocked(Channel& c) {
  if (c.listenFd >= 0) return true;
  if (c.target == 0) c.target = RegisterWindow(&c.targetObject, u"OlvexInstanceChannel");
  const std::string path = InstanceSocketPath();
  sockaddr_un addr {};
  if (!MakeAddress(path, &addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Whatever is left there is a socket nobody answers on (or an older copy's we take over).
  unlink(path.c_str());
  struct stat st {};
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 8) != 0 ||
      stat(path.c_str(), &st) != 0) {
    close(fd);
    return false;
  }
  const int stopFd = eventfd(0, EFD_CLOEXEC);
  if (stopFd < 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  c.listenFd = fd;
  c.stopFd = stopFd;
  c.path = path;
  c.dev = st.st_dev;
  c.ino = st.st_ino;
  c.stopping = false;
  c.thread = std::thread(Serve, fd, stopFd, c.target);
  return true;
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

bool SetRunningCopyMark(HWND window) {
  g_runningCopyMark.store(window);
  if (window == 0) return true;
  Channel& c = channel();
  std::lock_guard<std::mutex> lock(c.mutex);
  return OpenChannelLocked(c);
}

HWND ReadRunningCopyMark() { return g_runningCopyMark.load(); }

void SetMeetingMark(HWND window) { g_meetingMark.store(window); }

HWND ReadMeetingMark() { return g_meetingMark.load(); }

void CloseInstanceChannel() {
  Channel& c = channel();
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.listenFd < 0) return;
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
