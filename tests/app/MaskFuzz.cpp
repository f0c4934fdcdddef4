// libFuzzer target: a secret the reply parser accepts never survives masking.
// For every secret member the system masks: when the text parses, the masked text parses too,
// has the same shape, and every member of that name (however its key is escaped) reads "***";
// and for any text, a cut-off copy masks to a prefix of what the whole text masks to (but for
// the closing mark of a value cut off), so a reply cut off mid-way shows nothing that the whole
// reply would hide.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Log.h"
#include "net/Json.h"

namespace {

constexpr std::string_view kSecrets[] = {"data", "token", "userSig", "zoomEmail", "zoomPwd"};

void Check(bool ok) {
  if (!ok) std::abort();
}

// `masked` is `original` with every value of member `name` replaced by the string "***".
bool SameButMasked(const rapidjson::Value& original, const rapidjson::Value& masked, std::string_view name) {
  if (original.GetType() != masked.GetType()) return false;
  if (original.IsObject()) {
    if (original.MemberCount() != masked.MemberCount()) return false;
    for (auto o = original.MemberBegin(), m = masked.MemberBegin(); o != original.MemberEnd(); ++o, ++m) {
      if (o->name != m->name) return false;
      const std::string_view key(m->name.GetString(), m->name.GetStringLength());
      if (key == name) {
        if (!m->value.IsString() || std::string_view(m->value.GetString(), m->value.GetStringLength()) != "***") {
          return false;
        }
      } else if (!SameButMasked(o->value, m->value, name)) {
        return false;
      }
    }
    return true;
  }
  if (original.IsArray()) {
    if (original.Size() != masked.Size()) return false;
    for (rapidjson::SizeType i = 0; i < original.Size(); ++i) {
      if (!SameButMasked(original[i], masked[i], name)) return false;
    }
    return true;
  }
  return original == masked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rapidjson::Document parsed;
  const bool accepted = netjson::Parse(text, parsed);
  for (std::string_view name : kSecrets) {
    const std::string masked = MaskJsonMember(text, name);
    if (accepted) {
      rapidjson::Document again;
      Check(netjson::Parse(masked, again));
      Check(SameButMasked(parsed, again, name));
    }
    for (size_t cut : {size / 3, size / 2, size - size / 4, size > 0 ? size - 1 : 0}) {
      std::string part = MaskJsonMember(text.substr(0, cut), name);
      // A value cut off (or not yet begun) is masked where the whole text may still have blanks.
      if (part.ends_with("\"***\"")) part.resize(part.size() - 5);
      Check(masked.starts_with(part));
    }
  }
  return 0;
}
