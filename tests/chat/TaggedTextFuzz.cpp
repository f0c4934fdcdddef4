// Pasted tagged text under libFuzzer: whatever is pasted, it is decoded without fault, nothing is
// made up (the runs are never longer than the paste), and every face or picture has a name.
#include <cstddef>
#include <cstdlib>
#include <string>

#include "chat/TaggedText.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  std::size_t runs = 0;
  DecodeTaggedText(
      text,
      [&](const std::u16string& run) {
        if (run.empty() || run.find(u'\n') != std::u16string::npos) std::abort();
        runs += run.size();
      },
      [&](const TaggedPicture& p) {
        if (p.file.empty()) std::abort();
        if ((p.faceId < 0) != (p.imageIndex < 0)) std::abort();  // a face has both, a picture neither
      });
  if (runs > text.size()) std::abort();
  return 0;
}
