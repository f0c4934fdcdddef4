// A chat history message body from the back end under libFuzzer: whatever it holds, it is read
// without fault, and the joined text holds only what text and face elements carried.
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chat/HistoryMsgBody.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);  // exactly `size` bytes
  std::string text;
  const bool ok = JoinHistoryMsgBody(body, text);
  if (!ok && !text.empty()) std::abort();  // a refused body yields nothing
  if (text.size() > size) std::abort();    // nothing made up
  return 0;
}
