// The guest window's rules, kept apart from the window so that they can be checked without one:
// what the two edits keep while the user types, when the join button is usable, the meeting
// number sent, and the synchronous can-join check's request and verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/HttpUtil.h"
#include "net/RequestContext.h"

namespace lobby {

// The display name as the name edit keeps it: the text before its first white-space character
// (white space as the C library's iswspace defines it in a UTF-8 locale: the ASCII blanks and
// controls, U+1680, U+2000-U+2006, U+2008-U+200A, U+2028, U+2029, U+205F, U+3000).
std::u16string CutAtWhitespace(std::u16string_view text);

// The join button is usable exactly with a meeting number of at least 9 characters and a name.
bool GuestJoinInputComplete(std::u16string_view meetingNumber, std::u16string_view displayName);

// The meeting number to send: ASCII digits read as a signed 64-bit decimal number. Nothing for
// an empty text, any other character, more than 19 digits, or a value above
// 9223372036854775807: the window refuses these as it refuses an empty one.
std::optional<int64_t> ParseGuestMeetingNumber(std::u16string_view text);

// The can-join check of a class: GET business gateway + "video/canJoin/" + busId + "/" +
// businessId (unsigned decimal), with "Authorization", "Remote-Host" and "User-Agent". The busId
// comes from the back end and goes into the path as one percent-encoded segment.
struct CanJoinRequest {
  std::string url;
  HttpHeaderMap headers;
  bool sendable = true;  // false when the session's domain is no host name: nothing is sent
};
CanJoinRequest MakeCanJoinRequest(const RequestContext& context, const std::string& busId, int32_t businessId);

// What the window does with a completed can-join exchange. Only the reply's "code" decides; its
// "data" is not read.
enum class CanJoinVerdict {
  kJoin,          // code 0: on to the class group
  kLoginExpired,  // code 211
  kRefused,       // another code: `message` holds the reply's "message" when it is a string
  kUnreadable,    // not a JSON object with an integer "code": the join ends, nothing shown
};
struct CanJoinAnswer {
  CanJoinVerdict verdict = CanJoinVerdict::kUnreadable;
  std::optional<std::string> message;  // UTF-8, as sent
};
CanJoinAnswer ReadCanJoinReply(std::string_view reply);

}  // namespace lobby
