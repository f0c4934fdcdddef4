/*
 * Builds, copies and reads the console's packets, each in a single malloc'ed block. ipc_pkt_make
 * and ipc_msg_copy both go through Allocate and Fill, and their caller owns the packet until
 * ipc_pkt_free. A received message passes every size check before its text is copied.
 */
#include "meeting/IpcPacket.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The packet is read and written in place, so the machine's byte order must be the wire's.
static_assert(std::endian::native == std::endian::little, "IpcPacket is little-endian on the wire");

// Copied bytewise because a received buffer need not be aligned for an int32.
int32_t ReadInt32(const unsigned char* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Print(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// Sets no field, so the caller must store the capacity itself. The length must already be checked:
// a negative one would turn into a huge size.
IpcPacket* Allocate(int32_t length) {
  void* memory = std::malloc(kIpcHeaderSize + static_cast<std::size_t>(length) + kIpcTrailerSize);
  if (memory == nullptr) Print("Failed to allocate memory\r\n");
  return static_cast<IpcPacket*>(memory);
}

// Fills a packet whose allocation holds `length` text bytes and the trailer.
void Fill(IpcPacket* packet, int32_t id, const char* text, int32_t length) {
  packet->id = id;
  packet->length = length;
  if (length > 0) std::memcpy(packet->text(), text, static_cast<std::size_t>(length));
  // The zeros follow the new text directly, which also ends it as a C string. A packet of capacity
  // 10 reused for 4 bytes gets zeros at text bytes 4 to 19, within the 26 it holds.
  std::memset(packet->text() + length, 0, kIpcTrailerSize);
}

}  // namespace

int ipc_msg_copy(const void* message, std::size_t size, IpcPacket** packet) {
  if (message == nullptr || packet == nullptr) return -1;
  const auto* bytes = static_cast<const unsigned char*>(message);
  const auto drop = [packet] {
    ipc_pkt_free(*packet);
    *packet = nullptr;
    return -1;
  };
  // Nothing is read of a message shorter than its header.
  if (size < kIpcHeaderSize) return drop();
  // The sender's capacity at offset 0 is skipped, since the field must describe our own
  // allocation.
  const int32_t id = ReadInt32(bytes + 4);
  const int32_t length = ReadInt32(bytes + 8);
  if (length < 0 || length > kIpcMaxTextLength) {
    std::printf("The msg size(%d) is over the limitation: [0,%d]\r\n", length, kIpcMaxTextLength);
    std::fflush(stdout);
    return drop();
  }
  // The subtraction cannot wrap after the header check. A 20-byte message carries at most 8 text
  // bytes, so a length of 9 is dropped; the trailer is not required.
  if (size - kIpcHeaderSize < static_cast<std::size_t>(length)) return drop();

  IpcPacket* target = *packet;
  // A packet that is large enough keeps its capacity, which may then exceed the new length.
  if (target != nullptr && target->capacity < length) {
    ipc_pkt_free(target);
    target = nullptr;
  }
  if (target == nullptr) {
    target = Allocate(length);
    if (target == nullptr) {
      *packet = nullptr;
      return -1;
    }
    target->capacity = length;
  }
  Fill(target, id, reinterpret_cast<const char*>(bytes) + kIpcHeaderSize, length);
  *packet = target;
  return 0;
}

void ipc_pkt_free(IpcPacket* packet) { std::free(packet); }

IpcPacket* ipc_pkt_make(int32_t id, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kIpcMaxTextLength)) return nullptr;
  const auto length = static_cast<int32_t>(text.size());
  IpcPacket* packet = Allocate(length);
  if (packet == nullptr) return nullptr;
  packet->capacity = length;
  Fill(packet, id, text.data(), length);
  return packet;
}

std::string IpcPacketText(const IpcPacket& packet) {
  const auto length = static_cast<std::size_t>(packet.length < 0 ? 0 : packet.length);
  return std::string(packet.text(), strnlen(packet.text(), length));
}

ConsoleText ParseConsoleText(std::string_view text) {
  // Only the received text is lowered, so the words below must be lower case. "Live_Stop" matches,
  // "live_stop" with a trailing space does not.
  const auto is = [text](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (is("live_start")) return ConsoleText::kLiveStart;
  if (is("live_pause")) return ConsoleText::kLivePause;
  if (is("live_stop")) return ConsoleText::kLiveStop;
  if (is("best_scale")) return ConsoleText::kBestScale;
  return ConsoleText::kNone;
}
