// The received-packet path under libFuzzer: whatever arrives on the socket is copied into the
// one reused packet, its text taken and matched, and nothing is read beyond the message.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "meeting/IpcPacket.h"

namespace {
IpcPacket* g_packet = nullptr;  // reused from input to input, as the IPC thread does
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The refused lengths are printed; the fuzzer's own report goes to standard error.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  // A copy of exactly `size` bytes, so a read past the message is caught.
  void* message = std::malloc(size == 0 ? 1 : size);
  if (message == nullptr) return 0;
  if (size > 0) std::memcpy(message, data, size);
  const int rc = ipc_msg_copy(message, size, &g_packet);
  if (rc == 0) {
    if (g_packet == nullptr || g_packet->length < 0 || g_packet->length > kIpcMaxTextLength ||
        g_packet->capacity < g_packet->length || size < kIpcHeaderSize + static_cast<std::size_t>(g_packet->length) ||
        std::memcmp(g_packet->text(), data + kIpcHeaderSize, static_cast<std::size_t>(g_packet->length)) != 0) {
      std::abort();
    }
    const std::string text = IpcPacketText(*g_packet);
    if (text.size() > static_cast<std::size_t>(g_packet->length) || text.find('\0') != std::string::npos) std::abort();
    (void)ParseConsoleText(text);
  } else if (g_packet != nullptr) {
    std::abort();
  }
  std::free(message);
  return 0;
}
