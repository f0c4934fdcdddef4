// The live console's channel: how long a packet takes each way through the IPC thread, and what
// the thread costs while nothing happens, on the offscreen platform.
//   - thread message → console: the UI thread posts WM_SHOW_OBS to the IPC thread; the console
//     (a bare PAIR socket bound on a thread of its own, blocking in nn_recv) stamps its arrival;
//   - console text → WM_OBS_EVENT: the console sends a packet; the go-live window's stand-in (a
//     window of ours on the UI thread, in the toolkit's message loop) stamps the event's handling;
//   - the floor: the same packets between two bare PAIR sockets, one thread blocking in nn_recv;
//   - idle: the process's CPU over windows of kIdleWindowMs while the channel is connected and
//     nothing is sent.
// kExchanges exchanges one after the other each way, with a pseudo-random gap of 0..7 ms after
// each so that they meet the 10 ms poll at every phase; they are cut into pairs + 1 batches, the
// first discarded as the warm-up. Prints JSON lines for bench/run.sh's table: per batch the
// median and the 99th percentile against the goals (12 ms = 1.2 x the poll, 25 ms), and a note
// with the whole distribution.
// Usage: bench_live [pairs]   (default 11)
#include <QCoreApplication>
#include <unistd.h>

#include <nanomsg/nn.h>
#include <nanomsg/pair.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/TextUtil.h"
#include "meeting/IpcPacket.h"
#include "meeting/LiveIpcChannel.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ThreadMessageQueue.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/WindowRegistry.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kExchanges = 2000;
constexpr int kIdleWindowMs = 2000;
// The goals: the median within 1.2 x the poll, the 99th percentile under 25 ms.
constexpr double kPollMs = 10.0, kP99GoalMs = 25.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// One-shot hand-over between two threads: the stamp of an arrival.
struct Arrival {
  std::mutex mutex;
  std::condition_variable cv;
  bool arrived = false;
  Clock::time_point at;

  void Set(Clock::time_point t) {
    {
      std::lock_guard lock(mutex);
      at = t;
      arrived = true;
    }
    cv.notify_one();
  }
  Clock::time_point Take() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [this] { return arrived; });
    arrived = false;
    return at;
  }
};

// Where the IPC thread posts: it stamps each text's handling and, after the last, ends the loop.
class Receiver : public WindowImplBase {
 public:
  std::u16string GetWindowClassName() const override { return u"LiveBenchReceiver"; }
  std::u16string GetSkinFile() override { return u"live_status_wnd.xml"; }
  LRESULT HandleCustomMessage(Message& msg, bool& handled) override {
    if (msg.id == WM_OBS_EVENT) {
      const auto now = Clock::now();
      if (auto text = msg.Take<std::string>(); text && *text == "end") {
        PostQuitMessage(0);
      } else {
        handled_.Set(now);
      }
      handled = true;
      return 0;
    }
    if (msg.id == WM_OBS_CONNECTED) connected = true;
    return WindowImplBase::HandleCustomMessage(msg, handled);
  }
  Arrival handled_;
  bool connected = false;
};

bool SendText(int socket, const std::string& text) {
  IpcPacket* packet = ipc_pkt_make(106, text);
  const int rc = nn_send(socket, packet, IpcPacketSize(*packet), 0);
  ipc_pkt_free(packet);
  return rc >= 0;
}

// Blocks until one packet arrives (or the socket closes): true with its arrival stamped.
bool ReceiveOne(int socket, Clock::time_point& at) {
  void* message = nullptr;
  const int size = nn_recv(socket, &message, NN_MSG, 0);
  at = Clock::now();
  if (size < 0) return false;
  nn_freemsg(message);
  return true;
}

void Gap(std::mt19937& random) { std::this_thread::sleep_for(std::chrono::microseconds(random() % 7000)); }

// `goals`: false for the floor, which is shown beside the others, not held to them.
void PrintRows(const char* figure, const std::vector<double>& all, int pairs, bool goals = true) {
  const std::size_t batch = all.size() / static_cast<std::size_t>(pairs + 1);
  std::string medians, p99s;
  for (int b = 1; b <= pairs; ++b) {
    const std::vector<double> part(all.begin() + static_cast<long>(batch * static_cast<std::size_t>(b)),
                                   all.begin() + static_cast<long>(batch * static_cast<std::size_t>(b + 1)));
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s[%.3f,null,%.1f,null]", b == 1 ? "" : ",", Quantile(part, 0.5), kPollMs);
    medians += buf;
    std::snprintf(buf, sizeof buf, "%s[%.3f,null,%.1f,null]", b == 1 ? "" : ",", Quantile(part, 0.99), kP99GoalMs);
    p99s += buf;
  }
  std::printf("{\"figure\": \"%s, median of %zu\", \"reference\": \"the 10 ms poll\", \"kind\": \"time\", "
              "\"goal\": %s, \"pairs\": [%s]}\n",
              figure, batch, goals ? "1.2" : "null", medians.c_str());
  std::printf("{\"figure\": \"%s, 99th percentile of %zu\", \"reference\": \"the 25 ms bound\", \"kind\": \"time\", "
              "\"goal\": %s, \"pairs\": [%s]}\n",
              figure, batch, goals ? "1.0" : "null", p99s.c_str());
}

std::string Distribution(const char* what, const std::vector<double>& v) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s over %zu exchanges: min %.3f, p10 %.3f, median %.3f, p90 %.3f, p99 %.3f, max %.3f ms",
                what, v.size(), Quantile(v, 0), Quantile(v, 0.1), Quantile(v, 0.5), Quantile(v, 0.9), Quantile(v, 0.99),
                Quantile(v, 1));
  return buf;
}

void Turn() {
  QCoreApplication::processEvents();
  DispatchPostedMessages();
}

// Drops whatever waits on the socket.
void Drain(int socket) {
  void* message = nullptr;
  while (nn_recv(socket, &message, NN_MSG, NN_DONTWAIT) >= 0) nn_freemsg(message);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("olvex_bench_live_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string address = "ipc://" + (folder / "console.ipc").string();
  const std::string floorAddress = "ipc://" + (folder / "floor.ipc").string();

  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(OLVEX_SOURCE_DIR "/skin"));
  Receiver receiver;
  const int console = nn_socket(AF_SP, NN_PAIR);
  if (receiver.Create(0, u"", WS_POPUP) == 0 || console < 0 || nn_bind(console, address.c_str()) < 0) {
    std::fprintf(stderr, "bench_live: no receiver window or no console socket\n");
    return 1;
  }
  LiveIpcChannel channel;
  if (!channel.Start(address, receiver.GetHWND())) return 1;
  for (int i = 0; i < 250 && !receiver.connected; ++i) {
    PostThreadMessage(channel.ThreadId(), WM_TEST_OBS);
    const auto until = Clock::now() + std::chrono::milliseconds(20);
    while (Clock::now() < until) Turn();
  }
  if (!receiver.connected) {
    std::fprintf(stderr, "bench_live: the channel never connected\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Drain(console);
  std::mt19937 random(4711);

  // Thread message → console.
  std::vector<double> toConsole;
  {
    Arrival arrival;
    std::thread reader([&] {
      Clock::time_point at;
      for (int i = 0; i < kExchanges && ReceiveOne(console, at); ++i) arrival.Set(at);
    });
    for (int i = 0; i < kExchanges; ++i) {
      const auto sent = Clock::now();
      PostThreadMessage(channel.ThreadId(), WM_SHOW_OBS);
      toConsole.push_back(Ms(arrival.Take() - sent));
      Gap(random);
    }
    reader.join();
  }

  // Console text → WM_OBS_EVENT handled on the UI thread, in the toolkit's own loop.
  std::vector<double> toWindow;
  {
    std::thread sender([&] {
      for (int i = 0; i < kExchanges; ++i) {
        const auto sent = Clock::now();
        SendText(console, "live_start");
        toWindow.push_back(Ms(receiver.handled_.Take() - sent));
        Gap(random);
      }
      SendText(console, "end");
    });
    app.RunMessageLoop();
    sender.join();
  }

  // The floor: two bare PAIR sockets, the same packets, a thread blocking in nn_recv.
  std::vector<double> floor;
  {
    const int a = nn_socket(AF_SP, NN_PAIR), b = nn_socket(AF_SP, NN_PAIR);
    if (a < 0 || b < 0 || nn_bind(a, floorAddress.c_str()) < 0 || nn_connect(b, floorAddress.c_str()) < 0) return 1;
    while (!SendText(b, "test")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Drain(a);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Drain(a);
    Arrival arrival;
    std::thread reader([&] {
      Clock::time_point at;
      for (int i = 0; i < kExchanges && ReceiveOne(a, at); ++i) arrival.Set(at);
    });
    for (int i = 0; i < kExchanges; ++i) {
      const auto sent = Clock::now();
      SendText(b, "show");
      floor.push_back(Ms(arrival.Take() - sent));
      Gap(random);
    }
    reader.join();
    nn_close(a);
    nn_close(b);
  }

  // Idle: connected, nothing sent; the UI thread sleeps, so the process's CPU is the IPC thread's
  // and nanomsg's.
  std::string idle;
  double idleTotal = 0;
  for (int w = 0; w <= pairs; ++w) {
    const double cpu0 = CpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWindowMs));
    const double used = CpuMs() - cpu0;
    if (w == 0) continue;
    idleTotal += used;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s[%.3f,%.3f,%.1f,%.1f]", w == 1 ? "" : ",", used, used, kIdleWindowMs * 0.01,
                  kIdleWindowMs * 0.01);
    idle += buf;
  }

  nn_close(console);  // "quit" then fails at once instead of waiting for a console to go
  channel.Stop();

  PrintRows("thread message to the console's socket", toConsole, pairs);
  PrintRows("console text to WM_OBS_EVENT handled", toWindow, pairs);
  PrintRows("bare PAIR sockets, the floor", floor, pairs, false);
  std::printf("{\"figure\": \"idle IPC thread, CPU per %d s\", \"reference\": \"1%% of one core\", \"kind\": \"time\", "
              "\"goal\": 1.0, \"pairs\": [%s]}\n",
              kIdleWindowMs / 1000, idle.c_str());
  for (const std::string& line :
       {Distribution("thread message to the console", toConsole), Distribution("console text to WM_OBS_EVENT", toWindow),
        Distribution("bare PAIR sockets", floor)}) {
    std::printf("{\"note\": \"live channel: %s\"}\n", line.c_str());
  }
  std::printf("{\"note\": \"live channel: idle IPC thread %.1f ms CPU over %d s (%.3f%% of one core; measured over "
              "%d s, not 60)\"}\n",
              idleTotal, pairs * kIdleWindowMs / 1000, idleTotal / (pairs * kIdleWindowMs) * 100.0,
              pairs * kIdleWindowMs / 1000);
  std::filesystem::remove_all(folder);
  return 0;
}
