// libFuzzer target for the code that reads untrusted text: back-end replies (masking, UTF-8)
// and settings files. Checks properties, not just the absence of crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/IniDocument.h"
#include "app/Log.h"
#include "app/TextUtil.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The value as IniDocument::Get gives it back after Set: line breaks become blanks.
std::string OneLine(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    out.push_back(value[i] == '\r' || value[i] == '\n' ? ' ' : value[i]);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Decoding never grows beyond one unit per byte, and its re-encoding is a fixed point.
  const std::u16string wide = Utf8ToWide(text);
  Check(wide.size() <= text.size());
  const std::string utf8 = WideToUtf8(wide);
  Check(Utf8ToWide(utf8) == wide);

  // Masking twice changes nothing more, and a member we wrap around the input is masked.
  const std::string masked = MaskJsonMember(text, "token");
  Check(MaskJsonMember(masked, "token") == masked);
  const std::string wrapped = "{\"token\":" + std::string(text.substr(0, text.find_first_of(",}] \t\r\n"))) + "}";
  Check(MaskJsonMember(wrapped, "token").rfind("{\"token\":\"***\"", 0) == 0);

  // A value written into any file reads back, adds at most a section and a key, and the file
  // written reads back as the same document.
  const size_t half = size / 2;
  IniDocument doc;
  doc.LoadText(std::string(text.substr(0, half)));
  const std::string value(text.substr(half));
  const auto countLines = [](const std::string& s) {
    size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
  };
  const size_t before = countLines(doc.Serialize());
  Check(doc.Set("setting", "phone.number", value));
  const std::string serialized = doc.Serialize();
  Check(countLines(serialized) <= before + 2);
  IniDocument again;
  again.LoadText(serialized);
  const auto back = again.Get("setting", "phone.number");
  Check(back.has_value() && *back == OneLine(value));
  Check(again.Serialize() == serialized);
  return 0;
}
