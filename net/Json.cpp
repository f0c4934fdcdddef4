/*
 * Turns reply text into a rapidjson document and reads members out of it by name. Parse checks the
 * text against the limits before the parser sees it. Find then locates a member, and the typed
 * getters build on it, copying a value out after its type test. Pointers returned by the Find
 * functions point into the document, so they must not outlive it.
 */
#include "net/Json.h"

namespace netjson {

namespace {

// Nesting depth of the brackets outside strings, stopping as soon as it passes the limit. A raw
// NUL byte is never valid JSON; the parser would take it for the end of the text.
bool WithinLimits(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (c == '\0') return false;
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return false;
    } else if (c == '}' || c == ']') {
      // Unbalanced brackets pass here, even with depth below zero; the parser rejects them.
      --depth;
    }
  }
  return true;
}

}  // namespace

bool Parse(std::string_view text, rapidjson::Document& doc) {
  if (text.empty() || text.size() > kMaxReplyBytes || !WithinLimits(text)) return false;
  // The iterative flag keeps nesting state off the call stack. The explicit length means the text
  // needs no terminating NUL.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  return !doc.HasParseError();
}

bool ParseObject(std::string_view text, rapidjson::Document& doc) { return Parse(text, doc) && doc.IsObject(); }

const Value* Find(const Value& object, const char* name) {
  // FindMember may be called on objects only, hence the test first.
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

const Value* FindObject(const Value& object, const char* name) {
  const Value* v = Find(object, name);
  return v != nullptr && v->IsObject() ? v : nullptr;
}

const Value* FindArray(const Value& object, const char* name) {
  const Value* v = Find(object, name);
  return v != nullptr && v->IsArray() ? v : nullptr;
}

namespace {

// The member as a T when `is` accepts its type.
template <class T, class Is, class As>
bool GetTyped(const Value& object, const char* name, T& out, Is is, As as) {
  const Value* v = Find(object, name);
  // The test includes the range: 3000000000 fails IsInt, so `out` keeps its earlier value instead
  // of a truncated one.
  if (v == nullptr || !(v->*is)()) return false;
  out = (v->*as)();
  return true;
}

}  // namespace

bool GetInt32(const Value& object, const char* name, int32_t& out) {
  return GetTyped(object, name, out, &Value::IsInt, &Value::GetInt);
}

bool GetInt64(const Value& object, const char* name, int64_t& out) {
  return GetTyped(object, name, out, &Value::IsInt64, &Value::GetInt64);
}

bool GetUint32(const Value& object, const char* name, uint32_t& out) {
  return GetTyped(object, name, out, &Value::IsUint, &Value::GetUint);
}

bool GetUint64(const Value& object, const char* name, uint64_t& out) {
  return GetTyped(object, name, out, &Value::IsUint64, &Value::GetUint64);
}

bool GetBool(const Value& object, const char* name, bool& out) {
  return GetTyped(object, name, out, &Value::IsBool, &Value::GetBool);
}

bool GetString(const Value& object, const char* name, std::string& out) {
  const Value* v = Find(object, name);
  if (v == nullptr || !v->IsString()) return false;
  out.assign(v->GetString(), v->GetStringLength());
  return true;
}

}  // namespace netjson
