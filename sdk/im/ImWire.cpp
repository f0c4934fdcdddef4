/*
 * Translates between the caller's JSON, the message payload on the wire and the JSON handed to the
 * receiver, and checks ids that become part of a topic. Input is parsed into one document and the
 * output built afresh in another, with only the known fields copied across, so unknown ones do not
 * travel on. Input that does not fit yields an empty optional or false.
 */
#include "sdk/im/ImWire.h"

#include <initializer_list>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace olvex::im {
namespace {

// Chat payloads are small; a larger text is not one of ours.
constexpr size_t kMaxJson = 64 * 1024;
// Peers' strings must be valid UTF-8 (they end up in UTF-16 conversions); no recursion on depth.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// The size is checked first, so an oversized text is refused without being parsed.
bool Parse(std::string_view json, rapidjson::Document& doc) {
  if (json.size() > kMaxJson) return false;
  doc.Parse<kParseFlags>(json.data(), json.size());
  return !doc.HasParseError();
}

// Null for a missing key and also for a value that is not an object, so callers can test array
// elements without checking their kind first. The pointer lives as long as the document.
const rapidjson::Value* Member(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

rapidjson::Value Text(std::string_view s, rapidjson::Document::AllocatorType& a) {
  // The characters are copied into the allocator, so the view may end before the value does. An
  // empty view may have a null pointer, which is replaced by "".
  return rapidjson::Value(s.empty() ? "" : s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
}

std::string Write(const rapidjson::Value& v) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  v.Accept(w);
  return std::string(buf.GetString(), buf.GetSize());
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, and 0 marks a byte that cannot start a character. For 0xC3
    // 0xA9, 0xC3 >> 5 is 6, so n is 2, and 0xA9 passes as a continuation byte.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The elements of a message as the receiver reads them; anything else in them is dropped.
rapidjson::Value Elements(const rapidjson::Value& elems, rapidjson::Document::AllocatorType& a) {
  rapidjson::Value list(rapidjson::kArrayType);
  for (const auto& e : elems.GetArray()) {
    const auto* type = Member(e, "elem_type");
    // An element without an integer type is skipped and the rest are kept, so the list may end up
    // empty.
    if (type == nullptr || !type->IsInt()) continue;
    rapidjson::Value elem(rapidjson::kObjectType);
    elem.AddMember("elem_type", type->GetInt(), a);
    for (const char* key : {"text_elem_content", "face_elem_buf"}) {
      const auto* v = Member(e, key);
      // The value is copied into the new document's allocator, as the source document is gone
      // before the result is. The key is only referenced, which suits a literal.
      if (v != nullptr && v->IsString()) elem.AddMember(rapidjson::StringRef(key), rapidjson::Value(*v, a), a);
    }
    const auto* index = Member(e, "face_elem_index");
    if (index != nullptr && index->IsInt()) elem.AddMember("face_elem_index", index->GetInt(), a);
    list.PushBack(elem, a);
  }
  return list;
}

rapidjson::Value Profile(std::string_view nickName, rapidjson::Document::AllocatorType& a) {
  rapidjson::Value profile(rapidjson::kObjectType);
  profile.AddMember("user_profile_nick_name", Text(nickName, a), a);
  return profile;
}

}  // namespace

std::optional<SdkFolders> ParseSdkConfig(std::string_view json) {
  rapidjson::Document doc;
  if (!Parse(json, doc) || !doc.IsObject()) return std::nullopt;
  const auto* log = Member(doc, "sdk_config_log_file_path");
  const auto* cfg = Member(doc, "sdk_config_config_file_path");
  if (log == nullptr || cfg == nullptr || !log->IsString() || !cfg->IsString()) return std::nullopt;
  SdkFolders f{std::string(log->GetString(), log->GetStringLength()),
               std::string(cfg->GetString(), cfg->GetStringLength())};
  // Both folders must be named: an empty path would put the files at the root of the file system.
  if (f.logDir.empty() || f.configDir.empty()) return std::nullopt;
  return f;
}

// The limit counts bytes, not characters, so a letter of two bytes uses up two of the 128.
bool IsTopicSegment(std::string_view id) {
  if (id.empty() || id.size() > 128 || !ValidUtf8(id)) return false;
  for (char ch : id) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // A slash would add a topic level, and + and # are MQTT wildcards; an id holding one could
    // reach other topics than its own.
    if (c < 0x20 || c == 0x7f || c == '/' || c == '+' || c == '#') return false;
  }
  return true;
}

std::optional<std::string> CreateParamGroupId(std::string_view json) {
  rapidjson::Document doc;
  if (!Parse(json, doc) || !doc.IsObject()) return std::nullopt;
  const auto* id = Member(doc, "create_group_param_group_id");
  if (id == nullptr || !id->IsString()) return std::nullopt;
  std::string s(id->GetString(), id->GetStringLength());
  if (!IsTopicSegment(s)) return std::nullopt;
  return s;
}

std::optional<std::string> BuildPayload(std::string_view messageJson, std::string_view nickName) {
  rapidjson::Document in;
  if (!Parse(messageJson, in) || !in.IsObject()) return std::nullopt;
  const auto* elems = Member(in, "message_elem_array");
  if (elems == nullptr || !elems->IsArray()) return std::nullopt;
  rapidjson::Document out(rapidjson::kObjectType);
  auto& a = out.GetAllocator();
  // A sender profile in the caller's message is not copied; the one added below holds the
  // session's nickname.
  out.AddMember("message_elem_array", Elements(*elems, a), a);
  out.AddMember("message_sender_profile", Profile(nickName, a), a);
  return Write(out);
}

std::optional<std::string> BuildReceived(std::string_view payload, std::string_view groupId,
                                         std::string_view senderNick) {
  rapidjson::Document in;
  if (!Parse(payload, in) || !in.IsObject()) return std::nullopt;
  const auto* elems = Member(in, "message_elem_array");
  if (elems == nullptr || !elems->IsArray()) return std::nullopt;
  // A malformed nickname is replaced by an empty one, so the message itself still gets through.
  const std::string_view nickName = ValidUtf8(senderNick) ? senderNick : std::string_view();
  // The receiver is given an array, here always with a single message in it.
  rapidjson::Document out(rapidjson::kArrayType);
  auto& a = out.GetAllocator();
  rapidjson::Value msg(rapidjson::kObjectType);
  msg.AddMember("message_conv_id", Text(groupId, a), a);
  msg.AddMember("message_elem_array", Elements(*elems, a), a);
  msg.AddMember("message_sender_profile", Profile(nickName, a), a);
  out.PushBack(msg, a);
  return Write(out);
}

}  // namespace olvex::im
