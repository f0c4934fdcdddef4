// Reading the back end's JSON replies safely: bounded size and nesting, and every member taken
// only after its type test, so no reply can make the parser or a reader misbehave.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace netjson {

using Value = rapidjson::Value;

inline constexpr size_t kMaxReplyBytes = 4u << 20;  // larger replies are refused unread
inline constexpr int kMaxDepth = 32;                // deeper nesting is refused

// One JSON value from `text`; false when it is too large, nested too deeply or malformed.
bool Parse(std::string_view text, rapidjson::Document& doc);
// Parse, and the root must be an object.
bool ParseObject(std::string_view text, rapidjson::Document& doc);

// Member `name` of `object` (which may be any value) or null when absent or not an object.
const Value* Find(const Value& object, const char* name);
const Value* FindObject(const Value& object, const char* name);
const Value* FindArray(const Value& object, const char* name);

// Each sets `out` and returns true only when the member exists with the named type.
bool GetInt32(const Value& object, const char* name, int32_t& out);
bool GetInt64(const Value& object, const char* name, int64_t& out);
bool GetUint32(const Value& object, const char* name, uint32_t& out);  // 0 .. 2^32-1
bool GetUint64(const Value& object, const char* name, uint64_t& out);  // 0 .. 2^64-1
bool GetBool(const Value& object, const char* name, bool& out);
bool GetString(const Value& object, const char* name, std::string& out);

}  // namespace netjson
