// Fuzz target: whatever a peer publishes into a group is read without a crash, what is handed
// to the receiver is again a payload of the same form, and the wrapper reads that (and any
// other text given as received) into messages of the class group only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chat/TIM.h"
#include "sdk/im/ImWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto got = olvex::im::BuildReceived(text, "g1", "n");
  if (got && got->front() != '[') std::abort();
  if (got && CTim::ParseRecvMsgs(*got, "g2").size() != 0) std::abort();  // another group's
  if (got) (void)CTim::ParseRecvMsgs(*got, "g1");
  (void)CTim::ParseRecvMsgs(text, "g1");
  (void)olvex::im::BuildPayload(text, "n");
  (void)olvex::im::ParseSdkConfig(text);
  (void)olvex::im::CreateParamGroupId(text);
  return 0;
}
