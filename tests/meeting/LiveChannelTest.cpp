// The IPC thread for real: against a bare PAIR socket of the test's own (what a console may send
// and when it binds), and against the stand-in console in a second process.
#include <gtest/gtest.h>

#include <nanomsg/nn.h>
#include <nanomsg/pair.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GlobalData.h"
#include "meeting/IpcPacket.h"
#include "meeting/LiveIpcChannel.h"
#include "platform/os/LiveConsole.h"
#include "platform/os/Process.h"
#include "platform/toolkit/ThreadMessageQueue.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using olvex::test::PumpFor;
using olvex::test::PumpUntil;
using Clock = std::chrono::steady_clock;

// The go-live window's part: what the IPC thread posts.
struct Receiver {
  olvex::test::RecordingWindow window;
  platform::HWND handle = 0;
  int connected = 0;
  std::vector<std::string> texts;

  Receiver() {
    window.onMessage = [this](platform::Message& m) {
      if (m.id == WM_OBS_CONNECTED) ++connected;
      if (m.id == WM_OBS_EVENT) {
        auto text = m.Take<std::string>();
        texts.push_back(text ? *text : "<no record>");
      }
    };
    handle = window.Create(0, u"", 0);
  }
  bool Has(const std::string& text) const {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }
};

// Plays timer 1: a "test" every `intervalMs` until the console answers. The number posted.
int ProbeUntilConnected(LiveIpcChannel& channel, Receiver& receiver, int intervalMs, int timeoutMs) {
  int posted = 0;
  auto next = Clock::now();
  PumpUntil(
      [&] {
        if (receiver.connected > 0) return true;
        if (Clock::now() >= next) {
          platform::PostThreadMessage(channel.ThreadId(), WM_TEST_OBS);
          ++posted;
          next += std::chrono::milliseconds(intervalMs);
        }
        return false;
      },
      timeoutMs);
  return posted;
}

std::string Raw(int32_t id, int32_t length, const std::string& text) {
  std::string bytes(12, '\0');
  std::memcpy(&bytes[0], &length, 4);
  std::memcpy(&bytes[4], &id, 4);
  std::memcpy(&bytes[8], &length, 4);
  return bytes + text;
}

// The texts of the packets a bare socket receives until "quit" or `ms` pass (on a thread of its
// own: what is still unread when the peer closes is lost, as on a real console).
std::vector<std::string> ReceiveUntilQuit(int socket, int ms) {
  std::vector<std::string> texts;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end && (texts.empty() || texts.back() != "quit")) {
    void* message = nullptr;
    const int size = nn_recv(socket, &message, NN_MSG, NN_DONTWAIT);
    if (size < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    IpcPacket* packet = nullptr;
    if (ipc_msg_copy(message, static_cast<size_t>(size), &packet) == 0) texts.push_back(IpcPacketText(*packet));
    ipc_pkt_free(packet);
    nn_freemsg(message);
  }
  return texts;
}

class LiveChannelTest : public olvex::test::ToolkitTest {
 protected:
  LiveChannelTest() : ToolkitTest(olvex::test::kSampleSkins) {}
  olvex::test::TempDir dir_{"live_channel"};
  olvex::test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path()};
  std::string address_ = "ipc://" + dir_.path() + "/console.ipc";
};

TEST_F(LiveChannelTest, TestsFailUntilTheConsoleBindsThenTextsFlowBothWaysAndQuitArrivesLast) {
  Singleton<CGlobalData>::GetInstance()->m_nLiveState = 1;
  Receiver receiver;
  LiveIpcChannel channel;
  ASSERT_TRUE(channel.Start(address_, receiver.handle));

  // Nobody bound: the probes fail without waiting.
  ASSERT_GE(ProbeUntilConnected(channel, receiver, 50, 400), 4);
  EXPECT_EQ(receiver.connected, 0);

  const int console = nn_socket(AF_SP, NN_PAIR);
  ASSERT_GE(console, 0);
  ASSERT_GE(nn_bind(console, address_.c_str()), 0);
  ProbeUntilConnected(channel, receiver, 50, 5000);
  ASSERT_GE(receiver.connected, 1);

  // What the console sends: refused packets are dropped, the rest reach the window in order.
  const std::vector<std::string> sent = {
      Raw(1, 4, "").substr(0, 11),        // shorter than a header
      Raw(1, 10, "short"),                // shorter than its length
      Raw(1, 1025, std::string(1025, 'x')),
      Raw(102, 10, "LIVE_START"),
      Raw(103, 11, std::string("live_pause\0x", 12).substr(0, 11)),
      Raw(107, 10, "best_scale"),
  };
  for (const std::string& s : sent) ASSERT_EQ(nn_send(console, s.data(), s.size(), 0), static_cast<int>(s.size()));
  ASSERT_TRUE(PumpUntil([&] { return receiver.texts.size() >= 3; }));
  PumpFor(100);
  EXPECT_EQ(receiver.texts, (std::vector<std::string>{"LIVE_START", "live_pause", "best_scale"}));
  EXPECT_EQ(ParseConsoleText(receiver.texts[0]), ConsoleText::kLiveStart);

  std::vector<std::string> received;
  std::thread reader([&] { received = ReceiveUntilQuit(console, 10000); });
  ASSERT_TRUE(platform::PostThreadMessage(channel.ThreadId(), WM_SHOW_OBS));
  ASSERT_TRUE(platform::PostThreadMessage(channel.ThreadId(), WM_PAUSE_OBS));
  ASSERT_TRUE(platform::PostThreadMessage(channel.ThreadId(), platform::WM_USER + 55));  // not ours: dropped
  EXPECT_TRUE(channel.Stop());
  EXPECT_EQ(channel.ExitCode(), 0);
  EXPECT_EQ(Singleton<CGlobalData>::GetInstance()->m_nLiveState, 2);

  // "quit" left before the socket closed, after everything posted before it.
  reader.join();
  std::erase(received, "test");
  EXPECT_EQ(received, (std::vector<std::string>{"show", "pause", "quit"}));
  nn_close(console);
}

TEST_F(LiveChannelTest, AnAddressThatCannotBeConnectedEndsTheThreadAndLosesThePosts) {
  Receiver receiver;
  LiveIpcChannel channel;
  ASSERT_TRUE(channel.Start("nosuch://address", receiver.handle));
  ASSERT_TRUE(PumpUntil([&] { return channel.ExitCode().has_value(); }, 5000));
  EXPECT_EQ(channel.ExitCode(), -1);
  EXPECT_FALSE(channel.Start(address_, receiver.handle));  // once per channel
  platform::PostThreadMessage(channel.ThreadId(), WM_TEST_OBS);
  PumpFor(100);
  EXPECT_EQ(receiver.connected, 0);
  EXPECT_TRUE(channel.Stop());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the record that start with `prefix`, in order.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

TEST_F(LiveChannelTest, TheStandInConsoleBindingTwoSecondsLateIsReachedAndQuits) {
  const std::string record = dir_ / "record.txt";
  // The console is a helper here; the threads under test are this process's.
  olvex::test::ScopedEnv tsan("TSAN_OPTIONS", "report_bugs=0");
  olvex::test::ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");
  olvex::test::ScopedEnv delay("OLVEX_CONSOLE_BIND_DELAY_MS", "2000");
  olvex::test::ScopedEnv script("OLVEX_CONSOLE_SCRIPT", "0:LIVE_START;0:live_start2;0:best_scale");
  olvex::test::ScopedEnv recordEnv("OLVEX_CONSOLE_RECORD", record);

  Receiver receiver;
  LiveIpcChannel channel;
  ASSERT_TRUE(channel.Start(address_, receiver.handle));
  const auto start = Clock::now();
  // A copy under a name of its own: other tests end any "OlvexLiveConsole" of this user.
  const std::string program = dir_ / "console-under-test";
  std::filesystem::copy_file(OLVEX_LIVE_CONSOLE, program);
  const pid_t pid = platform::os::SpawnProcess(
      program, {"--zhumuMainWin", "0", "--zhumuMainWinFromSecondScreen", "0", "--domain", "demo.olvex.example",
                           "--token", "secret-token", "--busId", "", "--ipcName", address_, "--meetingId", "123456789",
                           "--olvexVersion", "1.0.5.0"});
  ASSERT_GT(pid, 0);

  const int probes = ProbeUntilConnected(channel, receiver, 500, 15000);
  ASSERT_GE(receiver.connected, 1) << "the console's record:\n" << olvex::test::ReadFileBytes(record);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_GE(probes, 4);  // those of the first two seconds failed
  EXPECT_TRUE(platform::os::IsLiveConsoleRunning());

  ASSERT_TRUE(PumpUntil([&] { return receiver.Has("best_scale"); }));
  platform::PostThreadMessage(channel.ThreadId(), WM_SHOW_OBS);
  platform::PostThreadMessage(channel.ThreadId(), WM_PAUSE_OBS);
  // The console answers "pause" with "live_pause".
  ASSERT_TRUE(PumpUntil([&] { return receiver.Has("live_pause"); }));
  EXPECT_EQ(receiver.texts, (std::vector<std::string>{"LIVE_START", "live_start2", "best_scale", "live_pause"}));

  EXPECT_TRUE(channel.Stop());
  const auto status = platform::os::WaitForChild(pid, 10000);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(platform::os::IsLiveConsoleRunning());

  const std::vector<std::string> lines = Lines(olvex::test::ReadFileBytes(record));
  std::vector<std::string> received = Starting(lines, "received ");
  std::erase(received, "received 106 test");
  EXPECT_EQ(received, (std::vector<std::string>{"received 100 show", "received 105 pause", "received 101 quit"}));
  EXPECT_EQ(Starting(lines, "bound "), (std::vector<std::string>{"bound " + address_}));
  EXPECT_EQ(Starting(lines, "shown"), (std::vector<std::string>{"shown"}));
  EXPECT_EQ(lines.back(), "exit 0");
  EXPECT_EQ(olvex::test::ReadFileBytes(record).find("secret-token"), std::string::npos);
}

}  // namespace
