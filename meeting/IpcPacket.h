// The one message format between the client and the live console, in both directions
// (little-endian): int32 capacity, int32 message id, int32 length, the text (single-byte
// characters, no terminator), then 16 zero bytes. Capacity equals length in every packet the
// client sends; a received packet is accepted only when its length lies in 0..kIpcMaxTextLength
// and the message holds the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Ids of the packets the client sends.
inline constexpr int32_t IPC_MSG_SHOW = 100;
inline constexpr int32_t IPC_MSG_QUIT = 101;
inline constexpr int32_t IPC_MSG_PAUSE = 105;
inline constexpr int32_t IPC_MSG_TEST = 106;

inline constexpr int32_t kIpcMaxTextLength = 1024;
inline constexpr std::size_t kIpcHeaderSize = 12;
inline constexpr std::size_t kIpcTrailerSize = 16;

// The header; the text and the trailer follow it in the same allocation (malloc'ed, freed with
// ipc_pkt_free). The capacity is the number of text bytes the allocation holds.
struct IpcPacket {
  int32_t capacity;
  int32_t id;
  int32_t length;

  char* text() { return reinterpret_cast<char*>(this) + kIpcHeaderSize; }
  const char* text() const { return reinterpret_cast<const char*>(this) + kIpcHeaderSize; }
};
static_assert(sizeof(IpcPacket) == kIpcHeaderSize);

// Copies a received message of `size` bytes into *packet. The packet passed in is reused when
// its capacity holds the text, else freed and a new one allocated (length + 28 bytes). -1 with
// *packet null (and the old packet freed) when the message is shorter than its header, shorter
// than its length says, or its length lies outside 0..1024 (printed), or memory runs out; a null
// argument returns -1 and leaves everything as it is.
int ipc_msg_copy(const void* message, std::size_t size, IpcPacket** packet);
void ipc_pkt_free(IpcPacket* packet);

// A packet to send: allocated with length + 28 bytes, capacity = length, the id, the text, 16
// zero bytes; null when memory runs out (printed) or the text is longer than 1024 bytes.
// Its size on the wire is IpcPacketSize(*packet).
IpcPacket* ipc_pkt_make(int32_t id, std::string_view text);
inline std::size_t IpcPacketSize(const IpcPacket& packet) {
  return kIpcHeaderSize + static_cast<std::size_t>(packet.length) + kIpcTrailerSize;
}

// The packet's text: its length bytes, cut at a zero byte if one occurs.
std::string IpcPacketText(const IpcPacket& packet);

// The texts the console sends, compared without regard to case; any other text is kNone.
enum class ConsoleText { kNone, kLiveStart, kLivePause, kLiveStop, kBestScale };
ConsoleText ParseConsoleText(std::string_view text);
