#include "meeting/LiveIpcChannel.h"

#include <nanomsg/nn.h>
#include <nanomsg/pair.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "meeting/IpcPacket.h"
#include "platform/toolkit/ThreadMessageQueue.h"

namespace {

constexpr const char* kSource = "LivePlatform";
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// "quit" waits this long for a packet still on its way to leave first, and then for the console
// to take it and go: a connection closed at once loses a packet its peer has not read yet.
constexpr int kQuitSendWaitMs = 100;
constexpr int kQuitDeliveryWaitMs = 2000;

void Print(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// True when a packet can be sent now: the one before it has been handed to the connection.
bool WaitWritable(int socket, int timeoutMs) {
  nn_pollfd fd{socket, NN_POLLOUT, 0};
  return nn_poll(&fd, 1, timeoutMs) == 1 && (fd.revents & NN_POLLOUT) != 0;
}

// Waits until no peer is connected any more (the socket stops being writable), at most
// `timeoutMs`: a console that has read "quit" closes its end.
void WaitForPeerToLeave(int socket, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end && WaitWritable(socket, 0)) std::this_thread::sleep_for(kPollInterval);
}

}  // namespace

int ipc_client_init(int* socket, const char* address) {
  if (socket == nullptr) return -1;
  *socket = nn_socket(AF_SP, NN_PAIR);
  if (*socket < 0) {
    Print("create client sock failed\r\n");
    *socket = -1;
    return -1;
  }
  if (address == nullptr || nn_connect(*socket, address) < 0) {
    nn_close(*socket);
    *socket = -1;
    Print("connect server sock failed\r\n");
    return -1;
  }
  Print("client socket init success...\r\n");
  return 0;
}

struct LiveIpcChannel::Shared {
  platform::ThreadMessageQueue queue;
  std::string address;
  std::atomic<platform::HWND> receiver{0};
  std::atomic<bool> quit{false};

  std::mutex mutex;
  std::condition_variable ended;
  std::optional<int> exitCode;

  void Finish(int code) {
    {
      std::lock_guard lock(mutex);
      exitCode = code;
    }
    ended.notify_all();
  }
};

namespace {

using Shared = LiveIpcChannel::Shared;

// One packet out without waiting. `what` names it in the failure line ("" or "test ").
bool SendPacket(int socket, int32_t id, std::string_view text, const char* what) {
  IpcPacket* packet = ipc_pkt_make(id, text);
  if (packet == nullptr) {
    Print("Invalid pkt\r\n");
    return false;
  }
  const int rc = nn_send(socket, packet, IpcPacketSize(*packet), NN_DONTWAIT);
  ipc_pkt_free(packet);
  if (rc < 0) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "Client Send: %serror: %d", what, nn_errno());
    return false;
  }
  return true;
}

void HandleThreadMessage(Shared& shared, int socket, const platform::ThreadMessage& message) {
  switch (message.id) {
    case WM_SHOW_OBS:
      SendPacket(socket, IPC_MSG_SHOW, "show", "");
      break;
    case WM_PAUSE_OBS:
      SendPacket(socket, IPC_MSG_PAUSE, "pause", "");
      break;
    case WM_TEST_OBS:
      if (SendPacket(socket, IPC_MSG_TEST, "test", "test ")) platform::PostMessage(shared.receiver, WM_OBS_CONNECTED);
      break;
    case WM_QUIT_OBS:
      WaitWritable(socket, kQuitSendWaitMs);
      if (SendPacket(socket, IPC_MSG_QUIT, "quit", "")) WaitForPeerToLeave(socket, kQuitDeliveryWaitMs);
      shared.quit = true;
      // Other threads never create the record; the UI thread made it long before a meeting.
      if (CGlobalData* global = Singleton<CGlobalData>::Peek()) global->m_nLiveState = 2;
      WriteLog(kLogModule, kSource, __LINE__, 4, "Client Send: WM_QUIT_OBS");
      break;
    default:
      break;  // not ours: dropped
  }
}

// One received message, if any: its text goes to the receiver.
void ReceiveOne(Shared& shared, int socket, IpcPacket*& packet) {
  void* message = nullptr;
  const int size = nn_recv(socket, &message, NN_MSG, NN_DONTWAIT);
  if (size < 0) {
    const int error = nn_errno();
    if (error != EAGAIN) WriteLog(kLogModule, kSource, __LINE__, 4, "Client Received: error: %d, %s", error, nn_strerror(error));
    return;
  }
  const int rc = ipc_msg_copy(message, static_cast<std::size_t>(size), &packet);
  nn_freemsg(message);
  if (rc != 0) return;
  std::string text = IpcPacketText(*packet);
  WriteLog(kLogModule, kSource, __LINE__, 4, "Client Received: msg_id(%d), msg: %s", packet->id, text.c_str());
  // A receiver that is gone takes the text with it.
  platform::PostRecord(shared.receiver, WM_OBS_EVENT, std::make_unique<std::string>(std::move(text)));
}

int IpcThreadProc(Shared& shared) {
  int socket = -1;
  if (ipc_client_init(&socket, shared.address.c_str()) != 0) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CLivePlatform::CLivePlatform, error for ipc_client_init failed!");
    return -1;
  }
  IpcPacket* packet = nullptr;  // reused from one received message to the next
  while (!shared.quit) {
    std::this_thread::sleep_for(kPollInterval);
    platform::ThreadMessage message;
    if (shared.queue.Peek(message)) {
      HandleThreadMessage(shared, socket, message);
      continue;
    }
    ReceiveOne(shared, socket, packet);
  }
  ipc_pkt_free(packet);
  if (nn_close(socket) < 0) {
    const int error = nn_errno();
    std::printf("Client failed to close sock: error: %d, %s\r\n", error, nn_strerror(error));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

LiveIpcChannel::LiveIpcChannel() : shared_(std::make_shared<Shared>()) {}

LiveIpcChannel::~LiveIpcChannel() { Stop(); }

std::uint32_t LiveIpcChannel::ThreadId() const { return shared_->queue.Id(); }

bool LiveIpcChannel::Start(std::string address, platform::HWND receiver) {
  if (thread_.joinable() || shared_->exitCode) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "LiveIpcChannel::Start, the IPC thread was started before");
    return false;
  }
  shared_->address = std::move(address);
  shared_->receiver = receiver;
  try {
    // The thread holds the shared state, so one that outlives a bounded Stop stays safe.
    thread_ = std::thread([shared = shared_] { shared->Finish(IpcThreadProc(*shared)); });
  } catch (const std::system_error& e) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "CLivePlatform::CLivePlatform, error for m_hThreadIPC = NULL! errCode = %d",
             e.code().value());
    return false;
  }
  return true;
}

void LiveIpcChannel::SetReceiver(platform::HWND receiver) { shared_->receiver = receiver; }

bool LiveIpcChannel::Stop(int timeoutMs) {
  if (!thread_.joinable()) return true;
  // A full queue cannot take the quit: then the thread ends without sending it.
  if (!shared_->queue.Post(WM_QUIT_OBS)) shared_->quit = true;
  bool endedInTime;
  {
    std::unique_lock lock(shared_->mutex);
    endedInTime = shared_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                          [this] { return shared_->exitCode.has_value(); });
  }
  if (endedInTime) {
    thread_.join();
  } else {
    shared_->quit = true;
    thread_.detach();
    WriteLog(kLogModule, kSource, __LINE__, 2, "LiveIpcChannel::Stop, the IPC thread did not end within %d ms", timeoutMs);
  }
  return endedInTime;
}

std::optional<int> LiveIpcChannel::ExitCode() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->exitCode;
}
