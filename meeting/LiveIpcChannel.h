// The client's end of the live console's channel: one nanomsg PAIR socket (ipc transport) that
// connects to the address the console binds, and the IPC thread that serves it.
//
// Other code gives the thread work by posting thread messages to ThreadId(); each one sends its
// packet ("show", "quit", "pause", "test"). Every text the console sends is posted to the
// receiver window as WM_OBS_EVENT with the text as a std::string record; a "test" that went out
// brings WM_OBS_CONNECTED. The thread never touches a window: the receiver acts on the UI thread.
// The go-live window owns one channel for a meeting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/toolkit/WindowMessage.h"

// Thread messages of the IPC thread (wParam and lParam 0).
inline constexpr unsigned WM_SHOW_OBS = platform::WM_USER + 100;
inline constexpr unsigned WM_QUIT_OBS = platform::WM_USER + 101;
inline constexpr unsigned WM_PAUSE_OBS = platform::WM_USER + 102;
inline constexpr unsigned WM_TEST_OBS = platform::WM_USER + 103;
// Posted to the receiver: a "test" went out (wParam 0); a text arrived (record: std::string).
inline constexpr unsigned WM_OBS_CONNECTED = platform::WM_USER + 104;
inline constexpr unsigned WM_OBS_EVENT = platform::WM_USER + 106;

// nn_socket(AF_SP, NN_PAIR) and nn_connect to `address`: 0, or -1 with *socket = -1 (printed).
// The connection itself is made, and remade, by nanomsg in the background, so this succeeds
// before the console runs.
int ipc_client_init(int* socket, const char* address);

class LiveIpcChannel {
 public:
  // How long the owner waits for the thread to send "quit" and end.
  static constexpr int kQuitWaitMs = 5000;

  // The thread's queue is made here, before the thread, so nothing posted after Start is lost.
  LiveIpcChannel();
  // Stop() when the thread still runs.
  ~LiveIpcChannel();
  LiveIpcChannel(const LiveIpcChannel&) = delete;
  LiveIpcChannel& operator=(const LiveIpcChannel&) = delete;

  // Starts the IPC thread, which connects to `address` (read here, once) and posts to
  // `receiver` (0: none yet). False (logged) when the thread cannot be started or was started before.
  bool Start(std::string address, platform::HWND receiver);

  // Where the thread posts from now on (the go-live window, which exists after its object and
  // so after the thread); posts to 0 go nowhere.
  void SetReceiver(platform::HWND receiver);

  // The target of the thread messages (m_nThreadIdIPC).
  std::uint32_t ThreadId() const;

  // Posts WM_QUIT_OBS and waits up to `timeoutMs` for the thread to send "quit" and end. True
  // when it ended (or never ran); a thread still busy after the wait finishes on its own.
  bool Stop(int timeoutMs = kQuitWaitMs);

  // The thread's result once it ended: 0 after the quit, -1 when it could not connect.
  std::optional<int> ExitCode() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
