// Fuzz target: whatever a peer publishes into a group is read without a crash, and what is
// handed to the receiver is again a payload of the same form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sdk/im/ImWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto got = olvex::im::BuildReceived(text, "g1");
  if (got && got->front() != '[') std::abort();
  (void)olvex::im::BuildPayload(text, "n");
  (void)olvex::im::ParseSdkConfig(text);
  (void)olvex::im::CreateParamGroupId(text);
  return 0;
}
